// tovik-mkdata: makes the game's shipped data files (the six protected files
// of the data folder) from a seed.

#include "files/CryptFile.h"
#include "files/Passphrases.h"
#include "game/PuzzleTable.h"
#include "tools/DataFiles.h"
#include "tools/PuzzleSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tovik;

namespace {

struct Options {
    QString out = QStringLiteral(".");
    int perLevel = 30000;
    std::uint64_t seed = 1;
    int jobs = 0;
};

void usage(FILE* to)
{
    std::fprintf(to,
                 "Usage: tovik-mkdata [--out DIR] [--per-level N] [--seed S] [--jobs J]\n"
                 "Makes Tovik.ini, Sets.dll, easy.dll, evil.dll, hard.dll and medium.dll in DIR.\n"
                 "  --out DIR        where the files go (default: the current folder)\n"
                 "  --per-level N    puzzles per level, 1..99999 (default 30000)\n"
                 "  --seed S         seed of the puzzles (default 1)\n"
                 "  --jobs J         worker threads (default: all cores)\n");
}

bool parseNumber(const char* text, unsigned long long max, unsigned long long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0' && text[0] != '-' && value <= max;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else if (arg == "--out" && value) {
            o.out = QString::fromLocal8Bit(value);
        } else if (arg == "--per-level" && parseNumber(value, 99999, n) && n >= 1) {
            o.perLevel = static_cast<int>(n);
        } else if (arg == "--seed" && parseNumber(value, ~0ULL, n)) {
            o.seed = n;
        } else if (arg == "--jobs" && parseNumber(value, 1024, n) && n >= 1) {
            o.jobs = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "tovik-mkdata: bad argument '%s'%s\n", arg.c_str(),
                         value || arg.rfind("--", 0) != 0 ? "" : " (value missing)");
            usage(stderr);
            return false;
        }
        ++i;
    }
    if (o.jobs == 0)
        o.jobs = std::max(1u, std::thread::hardware_concurrency());
    return true;
}

// A bar with count and rate; on a terminal it redraws one line, elsewhere it
// prints a line every tenth.
class ProgressBar {
public:
    ProgressBar() : tty_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}

    void show(long done, long total)
    {
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = secs > 0 ? done / secs : 0;
        const int width = 40;
        const int filled = total > 0 ? static_cast<int>(width * done / total) : width;
        if (!tty_) {
            const int tenth = total > 0 ? static_cast<int>(10 * done / total) : 10;
            if (tenth <= lastTenth_)
                return;
            lastTenth_ = tenth;
        }
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(width, '.');
        std::fprintf(stderr, "%s  puzzles [%s] %ld/%ld  %.0f/s  %.0fs%s", tty_ ? "\r" : "", bar.c_str(), done,
                     total, rate, secs, tty_ ? "" : "\n");
        std::fflush(stderr);
    }

    void finish()
    {
        if (tty_)
            std::fputc('\n', stderr);
    }

private:
    bool tty_;
    int lastTenth_ = -1;
    std::chrono::steady_clock::time_point start_;
};

void build(const Options& o)
{
    QDir out(o.out);
    if (!out.mkpath(QStringLiteral(".")))
        throw mkdata::BuildError("cannot create the folder " + o.out.toStdString());
    QTemporaryDir work(out.filePath(QStringLiteral(".tovik-mkdata-XXXXXX")));
    if (!work.isValid())
        throw mkdata::BuildError("cannot create a work folder in " + o.out.toStdString());

    std::fprintf(stderr, "tovik-mkdata: %d puzzles per level, seed %llu, %d jobs\n", o.perLevel,
                 static_cast<unsigned long long>(o.seed), o.jobs);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    ProgressBar bar;
    const mkdata::PuzzleSets sets =
        mkdata::MakePuzzleSets(o.perLevel, o.seed, o.jobs, [&bar](long done, long total) { bar.show(done, total); });
    bar.finish();
    const double made = seconds();

    // Clear files first, each protected file under a temporary name; the
    // real names appear only once all six are complete.
    std::vector<std::future<void>> tasks;
    for (const FilePair& pair : kFilePairs) {
        tasks.push_back(std::async(std::launch::async, [&work, &sets, &o, pair] {
            const QString clear = work.filePath(QString::fromLatin1(pair.clearName));
            const QString ready = work.filePath(QString::fromLatin1(pair.protectedName));
            if (pair.isLevelArchive) {
                int level = 0;
                for (int l = 1; l <= 4; ++l)
                    if (QString::fromLatin1(pair.clearName) == QString::fromLatin1(kLevelWords[l]) + ".mdb")
                        level = l;
                const QString db = work.filePath(QString::fromLatin1(kLevelWords[level]) + ".db");
                mkdata::WriteLevelDatabase(db, level, sets.puzzles[level - 1]);
                mkdata::PackArchive(db, clear, QString::fromLatin1(pair.clearName));
            } else if (std::strcmp(pair.clearName, "Tovik.dat") == 0) {
                mkdata::WriteSettings(clear);
            } else {
                mkdata::WriteSetsDatabase(clear, o.perLevel);
            }
            CryptFile(clear, ready, QString::fromLatin1(pair.passphrase), true);
        }));
    }
    std::exception_ptr failure;
    for (auto& t : tasks) {
        try {
            t.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);

    for (const FilePair& pair : kFilePairs) {
        const QString target = out.filePath(QString::fromLatin1(pair.protectedName));
        QFile::remove(target);
        if (!QFile::rename(work.filePath(QString::fromLatin1(pair.protectedName)), target))
            throw mkdata::BuildError("cannot write " + target.toStdString());
    }
    std::fprintf(stderr, "tovik-mkdata: puzzles made in %.1f s, files written in %.1f s, into %s\n", made,
                 seconds() - made, QDir::toNativeSeparators(out.absolutePath()).toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // SQLite's memory statistics take one global lock per allocation, which
    // makes the databases written side by side wait for each other. Qt's
    // driver uses the same library, so this must come before any connection.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    try {
        build(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\ntovik-mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
