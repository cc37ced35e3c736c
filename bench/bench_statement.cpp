// Checking a bank statement: ten years of interest capitalised every day (3,653 credits, one of
// them a kopeck short) read from its text, compared with the calculation and searched over all 32
// combinations of the rounding and year-end rules.
//
// Target: the whole check, the rules search included, in at most 1 s.
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "deposit/statement.h"
#include "deposit/statementcheck.h"
#include "support/convert.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

namespace {

// 1,000,000 at 8,5 % from 01.01.2015 for ten years, interest capitalised every day (an extra
// accrual date for every day: more than a joined list can hold, so the plan is made directly).
deposit::DepositPlan DailyPlan() {
    deposit::CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("01.01.2015 1000000")};
    r.calculation.withdrawals = {QStringLiteral("15.06.2019 250000")};
    r.calculation.interval = QStringLiteral("12");
    r.calculation.years = QStringLiteral("10");
    r.calculation.rate = QStringLiteral("8,5");
    r.calculation.flags = deposit::OptionFlags(QStringLiteral("10001"));
    deposit::DepositPlan plan = deposit::ReadDepositPlan(r);
    const deposit::DayNumber first = support::EncodeDayNumber(2015, 1, 2);
    const deposit::DayNumber last = support::EncodeDayNumber(2025, 1, 1);
    for (deposit::DayNumber d = first; d <= last; ++d)
        plan.accrualDates.entries.push_back({d, 0});
    return plan;
}

QString StatementText(const deposit::DepositPlan &plan, int *credits) {
    const deposit::DepositRun run = deposit::ComputeDeposit(plan);
    QString text = QStringLiteral("Дата;Сумма;Описание\r\n");
    *credits = 0;
    for (const deposit::DepositRecord &r : run.records) {
        qint64 k = qint64(std::llround(r.amount * 100));
        const bool interest = r.kind == deposit::RecordKind::Accrual;
        if (interest && ++*credits == 2000)
            k -= 1;
        if (r.kind == deposit::RecordKind::Withdrawal)
            k = -k;
        text += support::DateToText(r.day) + u';' +
                support::SignedKopecksText(k, false).replace(u'\u2212', u'-') + u';' +
                (interest ? QStringLiteral("Капитализация процентов") : QStringLiteral("Операция")) +
                QStringLiteral("\r\n");
    }
    return text;
}

void BM_CheckTenYearsDaily(benchmark::State &state) {
    support::SetDecimalSeparatorOverride(u',');
    const deposit::DepositPlan plan = DailyPlan();
    int credits = 0;
    const QString text = StatementText(plan, &credits);
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const deposit::Statement statement = deposit::ReadStatementText(text);
        const deposit::DepositRun run = deposit::ComputeDeposit(plan);
        const deposit::StatementCheck check = deposit::CompareStatement(run, statement);
        const std::vector<deposit::RulesCandidate> rules = deposit::SearchRules(plan, statement);
        benchmark::DoNotOptimize(rules.data());
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e9);
        if (check.differ != 1 || check.rows.size() != size_t(credits)) {
            state.SkipWithError("the changed credit was not found alone");
            return;
        }
    }
    state.counters["credits"] = credits;
    state.counters["worst_s"] = worst;
    std::printf("statement check of %d daily credits, rules search included: worst %.3f s (target 1 s)\n",
                credits, worst);
    if (worst > 1.0)
        state.SkipWithError("the check took more than 1 s");
}
BENCHMARK(BM_CheckTenYearsDaily)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
