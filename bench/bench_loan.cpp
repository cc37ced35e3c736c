// A 100-year loan with monthly payments and replayed income and expense lists of 1,000 lines
// each: reading its texts, the payment schedule, and the schedule with the grid's cell texts
// (target: 5 ms). A 30-year
// monthly loan with 360 monthly early repayments that lower the payment (each one finds the
// payment that ends the loan on its last day anew), with its totals and the loan without them
// (target: 20 ms), with and without the effective annual rate and the full cost of its cash flows.
#include "calculators/loan.h"
#include "calculators/loankinds.h"

#include "support/convert.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// Runs `compute` once per iteration; the counter tells how many rows its last result had.
template <typename Compute>
void RunCountingRows(benchmark::State &state, const char *counter, Compute compute) {
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto result = compute();
        rows = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters[counter] = double(rows);
}

calculators::ScheduleInput CenturyLoan() {
    calculators::ScheduleInput in;
    in.texts = {QStringLiteral("9,5"),  QStringLiteral("12"), QStringLiteral("1200"),    QStringLiteral(""),
                QStringLiteral("1200"), QStringLiteral("0"),  QStringLiteral("7500,00"), QString()};
    in.replay = true;
    const qint32 start = support::EncodeDayNumber(2024, 1, 15);
    // The loan itself, then 999 further draws spread over the century.
    in.deposit.deposits << QStringLiteral("15.01.2024 1000000");
    for (int i = 1; i < 1000; ++i)
        in.deposit.deposits << support::DateToText(start + i * 36) + QStringLiteral(" 2500,50");
    for (int i = 0; i < 1000; ++i)
        in.deposit.withdrawals << support::DateToText(start + 17 + i * 36) + QStringLiteral(" 1500,25");
    in.deposit.rate = QStringLiteral("9,5");
    in.deposit.rateChanges =
        deposit::SettingsLinesOf(QStringLiteral("01.01.2030 10|01.01.2040 8,75|01.01.2060 11"));
    in.deposit.excludedDates = deposit::SettingsLinesOf(QStringLiteral("15.05.2024|15.05.2025"));
    in.deposit.accrualDates = deposit::SettingsLinesOf(QStringLiteral("01.07.2050|01.07.2070"));
    in.deposit.flags = deposit::OptionFlags(QStringLiteral("10011"));
    return in;
}

void BM_LoanPlanRead(benchmark::State &state) {
    const calculators::ScheduleInput in = CenturyLoan();
    for (auto _ : state) {
        const calculators::LoanPlan plan = calculators::ReadLoanPlan(in);
        benchmark::DoNotOptimize(plan.income.data());
    }
}
BENCHMARK(BM_LoanPlanRead)->Unit(benchmark::kMillisecond);

void BM_LoanSchedule(benchmark::State &state) {
    const calculators::LoanPlan plan = calculators::ReadLoanPlan(CenturyLoan());
    RunCountingRows(state, "rows", [&plan] { return calculators::ComputeSchedule(plan).rows; });
}
BENCHMARK(BM_LoanSchedule)->Unit(benchmark::kMillisecond);

void BM_LoanScheduleWithGridTexts(benchmark::State &state) {
    const calculators::LoanPlan plan = calculators::ReadLoanPlan(CenturyLoan());
    RunCountingRows(state, "grid_rows",
                    [&plan] { return calculators::ScheduleGrid(calculators::ComputeSchedule(plan).rows); });
}
BENCHMARK(BM_LoanScheduleWithGridTexts)->Unit(benchmark::kMillisecond);

void BM_LoanWithMonthlyExtras(benchmark::State &state) {
    calculators::LoanRequest req;
    req.kind = state.range(0) ? calculators::LoanKind::Differentiated : calculators::LoanKind::Annuity;
    req.effectiveRate = state.range(1) != 0;
    calculators::ScheduleInput in;
    in.texts = {QStringLiteral("9,5"),      QStringLiteral("12"),
                QStringLiteral("360"),      QStringLiteral("15.01.2024"),
                QStringLiteral("360"),      QStringLiteral("5000000"),
                QStringLiteral("42042,38"), QString()};
    in.deposit.flags = deposit::OptionFlags(QStringLiteral("10011"));
    req.plan = calculators::ReadLoanPlan(in);
    // From the first month to the last: 360 monthly extras, lowering the payment.
    req.extras.append(
        {support::EncodeDayNumber(2024, 1, 20), 2000, calculators::ExtraEffect::LowerPayment, true});
    RunCountingRows(state, "rows", [&req] { return calculators::ComputeLoan(req).rows; });
}
BENCHMARK(BM_LoanWithMonthlyExtras)
    ->ArgNames({"differentiated", "rate"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    support::SetDecimalSeparatorOverride(QLatin1Char(','));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
