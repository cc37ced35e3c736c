// CalculateDeposit: a heavy 100-year calculation and the cost of a day without events.
//
// Targets: the heavy calculation with all its texts in at most 20 ms with a peak memory under
// 64 MB; the same computation alone (typed records, no texts) in at most 5 ms; a day without
// events in at most 10 ns. The measured figures are kept in bench/FIGURES.md.
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "platform/memory.h"
#include "support/convert.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

namespace {

using deposit::CalculationRequest;

QString Line(deposit::DayNumber day, const QString &amount) {
    return support::DateToText(day) + u' ' + amount;
}

// 01.01.2000 .. 01.01.2100, monthly accrual, 10,000 deposits, 10,000 withdrawals and 255 fields in
// every settings list.
CalculationRequest HeavyRequest() {
    const deposit::DayNumber first = support::EncodeDayNumber(2000, 1, 1);
    const deposit::DayNumber last = support::EncodeDayNumber(2100, 1, 1);
    const int span = last - first;

    CalculationRequest r;
    for (int i = 0; i < 10000; ++i) {
        const deposit::DayNumber day = first + int(qint64(span) * i / 10000);
        r.calculation.deposits << Line(day, QString::number(1000 + i % 997) + QStringLiteral(",25"));
        r.calculation.withdrawals << Line(day + 1, QString::number(200 + i % 331) + QStringLiteral(",5"));
    }
    QStringList rates{QStringLiteral("7,5")}, prolongs, extra, excluded;
    for (int i = 1; i < 255; ++i)
        rates << Line(first + span * i / 255 + 3, QString::number(4 + i % 9) + QStringLiteral(",75"));
    for (int i = 0; i < 255; ++i) {
        prolongs << Line(first + span * i / 255 + 17, QString::number(5 + i % 7));
        extra << Line(first + span * i / 255 + 40, QStringLiteral("0"));
        excluded << Line(first + span * i / 255 + 61, QString());
    }
    deposit::CalcSettings settings;
    settings.RateList = rates.join(u'|');
    settings.ProlongList = prolongs.join(u'|');
    settings.AccrualDateList = extra.join(u'|');
    settings.ExcludedDateList = excluded.join(u'|');
    settings.OptionFlags = QStringLiteral("10011");
    deposit::SetSettingsTexts(r.calculation, settings);
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("100");
    r.calculation.rate = QStringLiteral("7,5");
    r.now = support::EncodeDayNumber(2050, 6, 15);
    return r;
}

// One deposit on 01.01.0001 and nothing else up to 31.12.9998: no accruals (a negative interval
// schedules days already passed); the only events are the year-end splits.
CalculationRequest QuietRequest() {
    CalculationRequest r;
    r.calculation.deposits << QStringLiteral("01.01.0001 1000");
    r.calculation.interval = QStringLiteral("-1");
    r.calculation.years = QStringLiteral("9998");
    r.calculation.rate = QStringLiteral("5");
    r.now = 0;
    return r;
}

long PeakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ResetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_HeavyCalculation(benchmark::State &state) {
    const CalculationRequest request = HeavyRequest();
    int records = 0;
    for (auto _ : state) {
        const deposit::CalculationResult result = deposit::CalculateDeposit(request);
        records = result.count();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = records;
}

// The same calculation read once into its plan, then computed without making any text.
void BM_HeavyComputationOnly(benchmark::State &state) {
    const deposit::DepositPlan plan = deposit::ReadDepositPlan(HeavyRequest());
    int records = 0;
    for (auto _ : state) {
        const deposit::DepositRun run = deposit::ComputeDeposit(plan);
        records = int(run.records.size());
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = records;
}

// Reading the texts into the plan (part of the heavy calculation with texts).
void BM_HeavyReadPlan(benchmark::State &state) {
    const CalculationRequest request = HeavyRequest();
    for (auto _ : state) {
        const deposit::DepositPlan plan = deposit::ReadDepositPlan(request);
        benchmark::DoNotOptimize(plan.deposits.data());
    }
}

void BM_QuietDay(benchmark::State &state) {
    const CalculationRequest request = QuietRequest();
    const double days = double(support::EncodeDayNumber(9999, 1, 1) - support::EncodeDayNumber(1, 1, 1) + 1);
    for (auto _ : state) {
        const deposit::CalculationResult result = deposit::CalculateDeposit(request);
        benchmark::DoNotOptimize(result.records.data());
    }
    // Time per day of the walk (the year-end splits are included, so this is an upper bound; the
    // walk jumps over the days between its event days, so this is the whole run spread over them).
    // Shown in seconds with an SI prefix ("45n" = 45 ns).
    state.counters["time_per_day"] = benchmark::Counter(
        days * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_HeavyCalculation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyComputationOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyReadPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuietDay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    platform::KeepHeapBetweenCalculations(); // as the program does at start
    support::SetDecimalSeparatorOverride(u',');

    // Peak memory of one heavy run, measured from a reset high-water mark.
    {
        const CalculationRequest request = HeavyRequest();
        const long before = PeakRssKb();
        ResetPeakRss();
        const long baseline = PeakRssKb();
        const deposit::CalculationResult result = deposit::CalculateDeposit(request);
        const long peak = PeakRssKb();
        std::printf("Heavy calculation: %d records, %zu explanation lines\n", result.count(),
                    size_t(result.run ? result.run->lines.size() : 0));
        std::printf("Peak RSS around one heavy run: %.1f MB (process before the run: %.1f MB, "
                    "after reset: %.1f MB; target < 64 MB)\n",
                    double(peak) / 1024.0, double(before) / 1024.0, double(baseline) / 1024.0);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
