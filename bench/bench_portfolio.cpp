// zinsora --portfolio on 20 deposits in 3 banks over 10 years: reading the 20 calculation files,
// computing each, adding up the years with the person's tax, following the banks day by day, the
// calendar and the text report (BM_Portfolio20x10), and the whole command line as its own process
// (printed at start when the program is built beside the benchmark).
//
// Target: at most 100 ms for the command line. The measured figures are kept in bench/FIGURES.md.
#include "deposit/calcfile.h"
#include "deposit/portfolio.h"
#include "deposit/portfolioreport.h"
#include "platform/memory.h"
#include "support/convert.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString Line(deposit::DayNumber day, int roubles) {
    return support::DateToText(day) + u' ' + QString::number(roubles);
}

// 20 calculations of 10 years: monthly interest, every other one paid out, a deposit a quarter and
// a withdrawal a year, in three banks.
QString WritePortfolio(const QTemporaryDir &dir) {
    const QStringList banks{QStringLiteral("Сбер"), QStringLiteral("ВТБ"), QStringLiteral("Т-Банк")};
    QByteArray portfolio;
    for (int i = 0; i < 20; ++i) {
        deposit::CalculationFile file;
        deposit::Calculation &c = file.calculation;
        c.interval = QStringLiteral("1");
        c.years = QStringLiteral("10");
        c.rate = QString::number(8 + i % 9) + QStringLiteral(",5");
        c.flags = deposit::OptionFlags(QStringLiteral("11011"));
        c.payout = i % 2 == 1;
        const deposit::DayNumber start = support::EncodeDayNumber(2020 + i % 5, 1 + i % 12, 1 + i);
        for (int q = 0; q < 40; ++q)
            c.deposits << Line(start + q * 91, q == 0 ? 200000 + 10000 * i : 15000);
        for (int y = 1; y < 10; ++y)
            c.withdrawals << Line(start + y * 365 + 10, 20000);
        const QString name = QStringLiteral("вклад%1.zsr").arg(i + 1);
        deposit::WriteCalculationFile(file, dir.filePath(name));
        portfolio += (banks[i % 3] + u';' + name + u'\n').toUtf8();
    }
    const QString path = dir.filePath(QStringLiteral("мои.zsp"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(portfolio);
    return path;
}

const QString &PortfolioPath() {
    static QTemporaryDir dir;
    static const QString path = WritePortfolio(dir);
    return path;
}

void BM_Portfolio20x10(benchmark::State &state) {
    const QString path = PortfolioPath();
    const double now = support::EncodeDayNumber(2026, 6, 1);
    for (auto _ : state) {
        const std::optional<deposit::PortfolioFile> file = deposit::ReadPortfolioFile(path);
        const deposit::PortfolioReport report = deposit::ComputePortfolio({path, *file, {}, now});
        benchmark::DoNotOptimize(deposit::PortfolioText(report));
    }
}

BENCHMARK(BM_Portfolio20x10)->Unit(benchmark::kMillisecond);

// The whole command line, as a script runs it: the best of five runs of the built program.
void TimeCommandLine() {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/zinsora");
    if (!QFileInfo(program).isExecutable())
        return;
    qint64 best = -1;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer timer;
        timer.start();
        p.start(program, {QStringLiteral("--portfolio"), PortfolioPath(), QStringLiteral("--json"),
                          QStringLiteral("--now"), QStringLiteral("01.06.2026")});
        p.waitForFinished(60000);
        const qint64 elapsed = timer.elapsed();
        if (p.exitCode() == 0 && (best < 0 || elapsed < best))
            best = elapsed;
    }
    std::printf("zinsora --portfolio (20 deposits, 10 years) --json: %lld ms (best of 5 runs)\n",
                static_cast<long long>(best));
}

} // namespace

int main(int argc, char **argv) {
    platform::KeepHeapBetweenCalculations();
    QCoreApplication app(argc, argv);
    TimeCommandLine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
