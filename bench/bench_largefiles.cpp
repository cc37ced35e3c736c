// Reading and writing 50 MB files: a list file loaded whole, written back, and a calculation file of
// random text lines read into a calculation. The tests check what happens with such files (nothing
// lost, a message where one is due); these are the times it takes.
#include "deposit/calcfile.h"
#include "support/listfile.h"
#include "support/numbers.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr qsizetype kSize = 50 * 1024 * 1024;

void WriteBytes(const QString &name, const QByteArray &bytes) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

// 50 MB of list lines in Windows-1251.
QByteArray ListBytes() {
    const QByteArray line("01.02.2024 1234567,89 \xCF\xF0\xE8\xF5\xEE\xE4\r\n");
    QByteArray big;
    big.reserve(kSize);
    while (big.size() + line.size() <= kSize)
        big.append(line);
    return big;
}

// 50 MB of random text lines of about a kilobyte each.
QByteArray RandomLineBytes() {
    QRandomGenerator rng(20240524);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    rng.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (i % 1000 == 998)
            chunk[i] = '\r';
        else if (i % 1000 == 999)
            chunk[i] = '\n';
        else if (chunk.at(i) == '\r' || chunk.at(i) == '\n')
            chunk[i] = ' ';
    }
    QByteArray big;
    big.reserve(kSize);
    while (big.size() < kSize)
        big += chunk;
    return big;
}

void BM_LoadListFile50MB(benchmark::State &state) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.txt"));
    WriteBytes(name, ListBytes());
    QStringList list;
    for (auto _ : state) {
        if (!support::LoadListFile(list, name))
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_LoadListFile50MB)->Unit(benchmark::kMillisecond);

void BM_SaveListFile50MB(benchmark::State &state) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.txt"));
    WriteBytes(name, ListBytes());
    QStringList list;
    support::LoadListFile(list, name);
    for (auto _ : state) {
        if (!support::SaveListFile(list, name))
            state.SkipWithError("the file was not saved");
    }
}
BENCHMARK(BM_SaveListFile50MB)->Unit(benchmark::kMillisecond);

void BM_ReadCalculationFile50MB(benchmark::State &state) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.zsr"));
    WriteBytes(name, RandomLineBytes());
    for (auto _ : state) {
        const deposit::CalculationFile f = deposit::ReadCalculationFile(name);
        benchmark::DoNotOptimize(f.calculation.deposits.size());
    }
}
BENCHMARK(BM_ReadCalculationFile50MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
