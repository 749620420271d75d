// Mutation run over help files: each round damages a copy of one of the
// given files and has it read in a child process, which must end, and end
// without a signal, within the time limit.
//
//   fuzz_helpfiles [--count N] [--seed S] [--timeout-ms T] [--keep DIR]
//                  [--viewer PATH] FILE...
//
// By default the child opens the copy with the viewer's own reading classes
// and reads every unit, the contents and the index; with --viewer it runs
// that program (tovik-help) on the copy instead, on the offscreen platform.
// Exit status 0 of the child counts as opened, any other as refused.
// Inputs that crash or hang are kept in DIR. Exit 0 when none did.
#include "ChmFile.h"
#include "ChmLayout.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovik::help;

namespace {

struct Options {
    int count = 1000;
    quint64 seed = 1;
    int timeoutMs = 10000;
    QString keep;
    QString viewer;
    QStringList files;
};

bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (a == QLatin1String("--count") && hasValue)
            o->count = std::atoi(argv[++i]);
        else if (a == QLatin1String("--seed") && hasValue)
            o->seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == QLatin1String("--timeout-ms") && hasValue)
            o->timeoutMs = std::atoi(argv[++i]);
        else if (a == QLatin1String("--keep") && hasValue)
            o->keep = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--viewer") && hasValue)
            o->viewer = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith(QLatin1String("--")))
            return false;
        else
            o->files.append(a);
    }
    return !o->files.isEmpty() && o->count > 0;
}

// Where the structures chmlib trusts lie: the headers and directory, and the
// reset table and control data of the compressed section.
struct Targets {
    quint64 head = 0;
    QList<std::pair<quint64, quint64>> tables;
};

Targets targetsOf(const QByteArray& bytes)
{
    Targets t;
    const std::optional<ChmLayout> layout = CheckChmLayout(bytes);
    t.head = layout ? layout->dataOffset : quint64(std::min<qsizetype>(bytes.size(), 4096));
    if (!layout)
        return t;
    for (const ChmUnit& u : layout->units) {
        if (u.path.startsWith("::DataSpace/Storage/MSCompressed/") && u.space == 0 && u.length > 0 &&
            !u.path.endsWith("/Content"))
            t.tables.append({layout->dataOffset + u.start, u.length});
    }
    return t;
}

QByteArray mutate(QByteArray b, const Targets& t, std::mt19937_64& rng)
{
    const auto below = [&](quint64 n) { return n == 0 ? 0 : quint64(rng() % n); };
    static const quint32 interesting[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff,
                                          0x80000000u, 0xffffffffu};
    const quint64 size = quint64(b.size());
    switch (rng() % 6) {
    case 0: // a few bytes anywhere
        for (quint64 n = 1 + below(4); n > 0; --n)
            b[qsizetype(below(size))] = char(rng());
        break;
    case 1: // two bytes of the headers or the directory
        for (int n = 0; n < 2; ++n)
            b[qsizetype(below(std::min(size, t.head)))] = char(rng());
        break;
    case 2: { // two bytes of the reset table or the control data
        if (t.tables.isEmpty())
            return mutate(b, t, rng);
        const auto [at, length] = t.tables[qsizetype(below(quint64(t.tables.size())))];
        for (int n = 0; n < 2; ++n)
            b[qsizetype(at + below(length))] = char(rng());
        break;
    }
    case 3: { // a telling number in a structure
        const quint64 span = t.tables.isEmpty() || rng() % 2 ? t.head : 0;
        quint64 at = 0;
        if (span) {
            at = below(span) & ~quint64(3);
        } else {
            const auto [from, length] = t.tables[qsizetype(below(quint64(t.tables.size())))];
            at = from + (below(length) & ~quint64(3));
        }
        const quint32 v = interesting[below(std::size(interesting))];
        for (int i = 0; i < 4 && at + i < size; ++i)
            b[qsizetype(at + i)] = char(v >> (8 * i));
        break;
    }
    case 4: // cut short
        b.truncate(qsizetype(below(size)));
        break;
    default: { // a block copied over another
        const quint64 length = 1 + below(64);
        if (size > length) {
            const quint64 from = below(size - length);
            const quint64 to = below(size - length);
            const QByteArray piece = b.mid(qsizetype(from), qsizetype(length));
            b.replace(qsizetype(to), qsizetype(length), piece);
        }
        break;
    }
    }
    return b;
}

// The child's work: read everything the viewer could read.
[[noreturn]] void readAll(const QString& path)
{
    ChmFile f;
    if (!f.open(path))
        std::_Exit(1);
    for (const QString& p : f.files())
        (void)f.read(p);
    (void)f.read(QStringLiteral("/#SYSTEM"));
    std::_Exit(0);
}

[[noreturn]] void runViewer(const QString& viewer, const QString& path)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TOVIK_DIALOG_LOG", "/dev/null", 1);
    ::setenv("TOVIK_QUIT_AFTER_MS", "0", 1);
    const QByteArray program = QFile::encodeName(viewer);
    const QByteArray file = QFile::encodeName(path);
    char* const args[] = {const_cast<char*>(program.constData()), const_cast<char*>(file.constData()), nullptr};
    std::freopen("/dev/null", "w", stderr);
    ::execv(program.constData(), args);
    std::_Exit(127);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr, "usage: fuzz_helpfiles [--count N] [--seed S] [--timeout-ms T] [--keep DIR] "
                             "[--viewer PATH] FILE...\n");
        return 2;
    }
    QList<QByteArray> originals;
    QList<Targets> targets;
    for (const QString& f : o.files) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
            return 2;
        }
        originals.append(in.readAll());
        targets.append(targetsOf(originals.constLast()));
    }
    QTemporaryDir work;
    if (!o.keep.isEmpty())
        QDir().mkpath(o.keep);

    int crashes = 0;
    int hangs = 0;
    int opened = 0;
    for (int round = 0; round < o.count; ++round) {
        const qsizetype which = round % originals.size();
        std::mt19937_64 rng(o.seed * 1000003u + quint64(round));
        const QByteArray bytes = mutate(originals[which], targets[which], rng);
        // The copy keeps its name: the viewer's words follow it.
        const QString path = work.filePath(QFileInfo(o.files[which]).fileName());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return 2;
        out.close();

        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            return 2;
        if (child == 0) {
            if (o.viewer.isEmpty())
                readAll(path);
            runViewer(o.viewer, path);
        }
        int status = 0;
        bool hung = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(child, &status, WNOHANG) == child) {
                hung = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (hung) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        const bool crashed = !hung && WIFSIGNALED(status);
        if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++opened;
        if (hung || crashed) {
            hung ? ++hangs : ++crashes;
            std::printf("round %d (%s): %s\n", round, qPrintable(QFileInfo(o.files[which]).fileName()),
                        hung ? "hang" : qPrintable(QStringLiteral("signal %1").arg(WTERMSIG(status))));
            if (!o.keep.isEmpty())
                QFile::copy(path, QDir(o.keep).filePath(QStringLiteral("%1-%2").arg(round).arg(
                                      QFileInfo(o.files[which]).fileName())));
        }
    }
    std::printf("tried %d: opened %d, refused as damaged %d, crashes %d, hangs %d\n", o.count, opened,
                o.count - opened - crashes - hangs, crashes, hangs);
    return crashes == 0 && hangs == 0 ? 0 : 1;
}
