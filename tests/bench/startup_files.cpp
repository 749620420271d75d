// Start-up's file work: decrypting a protected file and unpacking a level
// archive, at the sizes of the shipped data (a level database of 30,001
// puzzles is about 16 MB, the sets database about 8 MB).
#include "files/CryptFile.h"
#include "files/Rc4.h"
#include "program/LevelArchive.h"
#include "support/GameProcess.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace tovik;
using namespace tovik::test;

namespace {

const QString kPass = QStringLiteral("Ea5!yL3@eV7#eL9$pU2%zZ4^lE6&sG8*aM1(eS3)bO5-xK7+qW");

// Rows of puzzle digits: compresses about as well as a level database.
QByteArray levelLikeBytes(int size)
{
    QByteArray b;
    b.reserve(size);
    QRandomGenerator gen(42);
    while (b.size() < size) {
        b += "Easy_" + QByteArray::number(gen.bounded(30001)).rightJustified(5, '0');
        for (int f = 0; f < 9; ++f)
            b += char('0' + (gen.bounded(3) == 0 ? gen.bounded(1, 10) : 0));
        b += '\n';
    }
    b.truncate(size);
    return b;
}

void BM_Rc4(benchmark::State& state)
{
    const QByteArray key = DeriveKey(kPass);
    Rc4 rc4(reinterpret_cast<const std::uint8_t*>(key.constData()), static_cast<std::size_t>(key.size()));
    std::vector<std::uint8_t> block(512);
    for (auto _ : state) {
        rc4.apply(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * 512);
}
BENCHMARK(BM_Rc4);

void BM_DecryptSetsFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString prot = dir.filePath(QStringLiteral("Sets.dll")), clear = dir.filePath(QStringLiteral("AllSets.mdb"));
    WriteAll(prot, levelLikeBytes(static_cast<int>(state.range(0))));
    for (auto _ : state)
        CryptFile(prot, clear, kPass, false);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecryptSetsFile)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

// Decrypt easy.dll into the archive, unpack it into @, delete the archive.
void BM_OpenLevelFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("build.zip"));
    WriteZip(zip, {{QStringLiteral("Easy.mdb"), levelLikeBytes(static_cast<int>(state.range(0)))}});
    const QString prot = dir.filePath(QStringLiteral("easy.dll"));
    CryptFile(zip, prot, kPass, true);
    const QString archive = dir.filePath(QStringLiteral("Easy.mdb")), work = dir.filePath(QStringLiteral("@"));
    QDir().mkpath(work);
    for (auto _ : state) {
        CryptFile(prot, archive, kPass, false);
        ExtractZipFile(archive, work, QStringLiteral("Easy.mdb"));
        QFile::remove(archive);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenLevelFile)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
