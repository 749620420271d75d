# Stages one help project for the compiler:
#   cmake -DSOURCE=<folder> -DSTAGE=<folder> -DCSS=<file> -DICONV=<program> -P StageHelp.cmake
# Copies the sources and the shared style sheet, names the keyword index
# (index.hhk) where the folder has one, and writes the project in the Windows
# code page of its language, so that the title the compiler stores matches
# the language id beside it for every reader.
file(REMOVE_RECURSE ${STAGE})
file(COPY ${SOURCE}/ DESTINATION ${STAGE})
file(COPY ${CSS} DESTINATION ${STAGE})

file(READ ${SOURCE}/help.hhp hhp)
if(EXISTS ${SOURCE}/index.hhk AND NOT hhp MATCHES "\nIndex file=")
  string(REPLACE "\nContents file=" "\nIndex file=index.hhk\nContents file=" hhp "${hhp}")
endif()

set(codepage "")
if(hhp MATCHES "\nLanguage=0x([0-9a-fA-F]+)")
  math(EXPR primary "0x${CMAKE_MATCH_1} & 0x3ff")
  # Central European (Hungarian, Polish, Romanian ...), Turkish, Western.
  if(primary EQUAL 5 OR primary EQUAL 14 OR primary EQUAL 21 OR primary EQUAL 24 OR primary EQUAL 26
     OR primary EQUAL 27 OR primary EQUAL 36)
    set(codepage CP1250)
  elseif(primary EQUAL 31)
    set(codepage CP1254)
  else()
    set(codepage CP1252)
  endif()
endif()

if(codepage STREQUAL "")
  file(WRITE ${STAGE}/help.hhp "${hhp}")
else()
  file(WRITE ${STAGE}/help.utf8.hhp "${hhp}")
  execute_process(COMMAND ${ICONV} -f UTF-8 -t ${codepage} -o ${STAGE}/help.hhp ${STAGE}/help.utf8.hhp
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${SOURCE}/help.hhp cannot be written in ${codepage}")
  endif()
  file(REMOVE ${STAGE}/help.utf8.hhp)
endif()
