# Build settings shared by the game and the data builder. The passphrases
# protect the shipped data files: changing one makes the files built before
# unreadable, so the data builder reruns whenever this file changes.
set(TOVIK_FILE_VERSION "${PROJECT_VERSION}" CACHE STRING "Four-part file version shown by every window")

set(TOVIK_PASS_SETTINGS "kR7#vQ2m!Lx9@pW4zT6^nB1&hF8*sJ3(dG5)yC0-aE2+uM7=oN" CACHE STRING "Passphrase of Tovik.ini")
set(TOVIK_PASS_SETS     "Qw3$eR5%tY7^uI9&oP1*aS2(dF4)gH6-jK8+lZ0=xC2_vB4~nM" CACHE STRING "Passphrase of Sets.dll")
set(TOVIK_PASS_EASY     "Ea5!yL3@eV7#eL9$pU2%zZ4^lE6&sG8*aM1(eS3)bO5-xK7+qW" CACHE STRING "Passphrase of easy.dll")
set(TOVIK_PASS_EVIL     "Ev2!iL4@dA6#rK8$sI1%dE3^mO5&nS7*hA9(uN2)tT4-eD6+rX" CACHE STRING "Passphrase of evil.dll")
set(TOVIK_PASS_HARD     "Ha9!rD7@cO5#rE3$pU1%zZ2^lE4&sB6*rA8(iN0)tE2-aS4+eR" CACHE STRING "Passphrase of hard.dll")
set(TOVIK_PASS_MEDIUM   "Me4!dI6@uM8#lE1$vE3%lP5^uZ7&zL9*eS2(mI4)dD6-lE8+gM" CACHE STRING "Passphrase of medium.dll")

# Puzzles per level in the shipped data (the game ships 30000; tests build tiny sets).
set(TOVIK_DATA_PER_LEVEL 30000 CACHE STRING "Puzzles per level built into build/bin")
set(TOVIK_DATA_SEED 20261221 CACHE STRING "Seed of the puzzle data")
option(TOVIK_BUILD_DATA "Build the shipped puzzle data into build/bin" ON)

# The most a level database may unpack to, in MiB. The shipped ones are about
# 11.5 MiB at 30000 puzzles (the largest, Medium.mdb, 12005376 bytes) and some
# 40 MiB at the builder's most; an archive that declares or inflates to more is
# damaged.
set(TOVIK_LEVEL_DB_MAX_MB 64 CACHE STRING "Largest level database an archive may unpack to (MiB)")

# The largest settings file (Tovik.dat) the game reads, in KiB. Its own is
# under 1 KiB; every key is read from the file anew, so a larger one is
# damaged: it reads as the defaults and the next save writes a fresh file.
set(TOVIK_SETTINGS_MAX_KB 64 CACHE STRING "Largest settings file the game reads (KiB)")

# The update check. The description file lies at a fixed path on this server;
# an empty host means there is no server and the check finds nothing newer.
set(TOVIK_UPDATE_SCHEME "http" CACHE STRING "Scheme of the update server (http or https)")
set(TOVIK_UPDATE_HOST "" CACHE STRING "Host of the update server; empty: no update check")
set(TOVIK_UPDATE_PORT 80 CACHE STRING "Port of the update server")
# The maker's Ed25519 public key, base64 of its 32 raw bytes, as printed by
# "tovik-mkupdate keygen". Only its private half can sign an update; that
# half stays with the maker and never enters the repository. Empty: no
# update is ever accepted.
set(TOVIK_UPDATE_PUBLIC_KEY "" CACHE STRING "Public key that signs the updates (base64)")

# The maker's addresses that the About window links to: its web site, its
# mail address, the web site of the solver's author and the site the
# puzzles come from. Web addresses are written with their scheme.
set(TOVIK_MAKER_WEB "https://www.tovik-sudoku.example/" CACHE STRING "The maker's web site")
set(TOVIK_MAKER_MAIL "tovik@tovik-sudoku.example" CACHE STRING "The maker's mail address")
set(TOVIK_SOLVER_WEB "https://solver.tovik-sudoku.example/" CACHE STRING "Web site of the solver's author")
set(TOVIK_PUZZLES_WEB "https://puzzles.tovik-sudoku.example/" CACHE STRING "Web site the puzzles come from")
# The encyclopedia article on Sudoku in each interface language, 1 Portuguese
# .. 12 Turkish: the article window names it in its caption.
set(TOVIK_ARTICLE_ADDRESSES
    "https://pt.wikipedia.org/wiki/Sudoku;https://de.wikipedia.org/wiki/Sudoku;https://en.wikipedia.org/wiki/Sudoku;https://es.wikipedia.org/wiki/Sudoku;https://fr.wikipedia.org/wiki/Sudoku;https://it.wikipedia.org/wiki/Sudoku;https://hu.wikipedia.org/wiki/Sudoku;https://pl.wikipedia.org/wiki/Sudoku;https://ro.wikipedia.org/wiki/Sudoku;https://fi.wikipedia.org/wiki/Sudoku;https://sv.wikipedia.org/wiki/Sudoku;https://tr.wikipedia.org/wiki/Sudoku"
    CACHE STRING "Encyclopedia article per language, 12 web addresses separated by ';'")
foreach(address ${TOVIK_MAKER_WEB} ${TOVIK_SOLVER_WEB} ${TOVIK_PUZZLES_WEB} ${TOVIK_ARTICLE_ADDRESSES})
  if(NOT address MATCHES "^https?://[^\"\\\\ ]+$")
    message(FATAL_ERROR "Not a web address with its scheme: '${address}'")
  endif()
endforeach()
if(NOT TOVIK_MAKER_MAIL MATCHES "^[^\"\\\\ :@]+@[^\"\\\\ :@]+$")
  message(FATAL_ERROR "Not a mail address: '${TOVIK_MAKER_MAIL}'")
endif()
list(LENGTH TOVIK_ARTICLE_ADDRESSES _tovik_articles)
if(NOT _tovik_articles EQUAL 12)
  message(FATAL_ERROR "TOVIK_ARTICLE_ADDRESSES holds ${_tovik_articles} addresses, not 12")
endif()
# As C string literals for the generated header.
list(JOIN TOVIK_ARTICLE_ADDRESSES "\", \"" TOVIK_ARTICLE_ADDRESSES_C)
set(TOVIK_ARTICLE_ADDRESSES_C "\"${TOVIK_ARTICLE_ADDRESSES_C}\"")
