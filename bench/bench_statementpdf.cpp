// Checking a PDF statement: ten years of interest capitalised every day (3,653 credits on 30
// pages, one of them a kopeck short), its words read with Poppler, its table rebuilt, compared
// with the calculation and searched over all 32 combinations of the rounding and year-end rules.
//
// Target: the whole check of the file, from its bytes to the rules, in at most 2 s.
#include "../tests/common/statement_samples.h"

#include "deposit/statementcheck.h"
#include "platform/statementfile.h"
#include "support/convert.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 1,000,000 at 8,5 % from 01.01.2015 for ten years, interest capitalised every day.
deposit::DepositPlan DailyPlan() {
    deposit::CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("01.01.2015 1000000")};
    r.calculation.interval = QStringLiteral("12");
    r.calculation.years = QStringLiteral("10");
    r.calculation.rate = QStringLiteral("8,5");
    deposit::DepositPlan plan = deposit::ReadDepositPlan(r);
    for (deposit::DayNumber d = support::EncodeDayNumber(2015, 1, 2);
         d <= support::EncodeDayNumber(2025, 1, 1); ++d)
        plan.accrualDates.entries.push_back({d, 0});
    return plan;
}

// The statement in small print, 122 rows a page, as a bank prints a long period.
samples::PdfStatement Statement(std::vector<samples::Operation> ops) {
    int credits = 0;
    for (samples::Operation &o : ops)
        if (o.interest && ++credits == 2000)
            o.kopecks -= 1;
    samples::PdfStatement s;
    s.block = {QStringLiteral("Выписка по вкладу «Ежедневный»"),
               QStringLiteral("Владелец: Иванов Иван Иванович")};
    s.footer = QStringLiteral("Страница %1 из %2");
    s.fontSize = 4.5;
    s.columns = {{{QStringLiteral("Дата")}, 40, 100, false, 0},
                 {{QStringLiteral("Описание операции")}, 112, 330, false, 0},
                 {{QStringLiteral("Сумма, ₽")}, 340, 440, true, 0},
                 {{QStringLiteral("Остаток, ₽")}, 450, 555, true, 0}};
    for (const samples::Operation &o : ops)
        s.rows.push_back(
            {samples::DateText(o.day),
             o.interest ? QStringLiteral("Капитализация процентов") : QStringLiteral("Открытие вклада"),
             samples::Money(o.kopecks, QChar(u'\u00A0'), true), samples::Money(o.balance)});
    return s;
}

void BM_CheckPdfStatement(benchmark::State &state) {
    support::SetDecimalSeparatorOverride(u',');
    const deposit::DepositPlan plan = DailyPlan();
    const deposit::DepositRun expected = deposit::ComputeDeposit(plan);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("выписка.pdf"));
    if (!samples::WritePdf(path, Statement(samples::OperationsOf(expected)))) {
        state.SkipWithError("the PDF was not written");
        return;
    }
    double worst = 0;
    size_t credits = 0;
    QString format;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        platform::StatementSource source;
        QString error;
        if (!platform::ReadStatementSource(path, source, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const deposit::Statement statement = platform::ReadStatementFromSource(source);
        const deposit::DepositRun run = deposit::ComputeDeposit(plan);
        const deposit::StatementCheck check = deposit::CompareStatement(run, statement);
        const std::vector<deposit::RulesCandidate> rules = deposit::SearchRules(plan, statement);
        benchmark::DoNotOptimize(rules.data());
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e9);
        credits = check.rows.size();
        format = source.format;
        if (check.differ != 1 || check.mismatches() != 1) {
            state.SkipWithError("the changed credit was not found alone");
            return;
        }
    }
    state.counters["credits"] = double(credits);
    state.counters["worst_s"] = worst;
    std::printf(
        "PDF statement (%s) of %zu daily credits read and checked, rules search included: worst %.3f s "
        "(target 2 s)\n",
        qPrintable(format), credits, worst);
    if (worst > 2.0)
        state.SkipWithError("the check took more than 2 s");
}
BENCHMARK(BM_CheckPdfStatement)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
