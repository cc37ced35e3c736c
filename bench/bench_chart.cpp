// The balance chart of a 100-year calculation with about 21,000 records: drawing it again for a
// new run (target: at most 50 ms per redraw at 1200x700) and thinning its series alone. The
// measured figures are kept in bench/FIGURES.md.
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "support/convert.h"
#include "support/seriesreduction.h"
#include "ui/main/balancechart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const QSize kSize(1200, 700);

// 01.01.2000 .. 01.01.2100, interest credited monthly, 10,000 dated deposits and as many
// withdrawals spread over the century.
std::shared_ptr<const deposit::DepositRun> HeavyRun() {
    const deposit::DayNumber first = support::EncodeDayNumber(2000, 1, 1);
    const deposit::DayNumber last = support::EncodeDayNumber(2100, 1, 1);
    const int span = last - first;
    deposit::CalculationRequest r;
    for (int i = 0; i < 10000; ++i) {
        const deposit::DayNumber day = first + int(qint64(span) * i / 10000);
        r.calculation.deposits << support::DateToText(day) + u' ' + QString::number(1000 + i % 997) +
                                      QStringLiteral(",25");
        r.calculation.withdrawals << support::DateToText(day + 1) + u' ' +
                                         QString::number(200 + (i * 7) % 1331) + QStringLiteral(",5");
    }
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("100");
    r.calculation.rate = QStringLiteral("7,5");
    r.now = support::EncodeDayNumber(2050, 6, 15);
    return std::make_shared<const deposit::DepositRun>(deposit::ComputeDeposit(deposit::ReadDepositPlan(r)));
}

// CPU time of this thread, ms: the machine's other load does not count.
double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

const std::shared_ptr<const deposit::DepositRun> &Run() {
    static const std::shared_ptr<const deposit::DepositRun> run = HeavyRun();
    return run;
}

// The window's case: the view is there; a new run arrives and the view is drawn.
void BM_ChartViewRedraw(benchmark::State &state) {
    ui::BalanceChartView view;
    view.resize(kSize);
    view.show();
    QApplication::processEvents();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.setRun(Run());
        image.fill(Qt::white);
        QPainter painter(&image);
        view.render(&painter);
    }
    state.counters["records"] = double(Run()->records.size());
}

// A file or a printed page: a chart made, filled and drawn from nothing.
void BM_ChartRenderImage(benchmark::State &state) {
    for (auto _ : state) {
        const QImage image = ui::RenderBalanceChart(*Run(), kSize);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The thinning alone: the balance as a step line (two points per record) to 1,100 columns.
void BM_ChartReduction(benchmark::State &state) {
    std::vector<QPointF> points;
    double balance = 0;
    for (const deposit::DepositRecord &r : Run()->records) {
        points.emplace_back(r.day, balance);
        points.emplace_back(r.day, r.balance);
        balance = r.balance;
    }
    size_t kept = 0;
    for (auto _ : state) {
        kept = support::ReduceMinMax(points, 1100).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["points"] = double(points.size());
    state.counters["kept"] = double(kept);
}

BENCHMARK(BM_ChartViewRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRenderImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartReduction)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Drawn off screen: no display is needed.
    std::vector<char *> args(argv, argv + argc);
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    args.insert(args.begin() + 1, {platform, offscreen});
    args.push_back(nullptr);
    int count = argc + 2;
    QApplication application(count, args.data());
    support::SetDecimalSeparatorOverride(u',');

    // One redraw measured by itself: the view has been drawn once (empty), as in the window.
    {
        ui::BalanceChartView view;
        view.resize(kSize);
        view.show();
        QApplication::processEvents();
        QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            view.render(&painter);
        }
        const std::shared_ptr<const deposit::DepositRun> run = Run(); // computed before the clock starts
        QElapsedTimer timer;
        timer.start();
        const double cpu = ThreadMs();
        view.setRun(run);
        QPainter painter(&image);
        view.render(&painter);
        std::printf("Balance chart: %zu records, one redraw at 1200x700: %.1f ms (CPU %.1f ms; "
                    "target <= 50 ms)\n",
                    Run()->records.size(), double(timer.nsecsElapsed()) / 1e6, double(ThreadMs() - cpu));
    }

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
