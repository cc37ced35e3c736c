// The deposit report model: what every report of a calculation is drawn from.
#include "deposit/reportmodel.h"
#include "support/convert.h"

#include <gtest/gtest.h>

using namespace deposit;

namespace {

QString Value(const DepositReport &r, const QString &label) {
    for (const ReportInputLine &line : r.inputLines())
        if (line.label == label)
            return line.value;
    return QStringLiteral("(нет строки)");
}

Calculation PaidOut() {
    Calculation c;
    c.interval = QStringLiteral("1");
    c.years = QStringLiteral("1");
    c.rate = QStringLiteral("15");
    c.deposits = {QStringLiteral("01.01.2024 10000000")};
    // The lines after the empty one are never read.
    c.rateChanges = {{QStringLiteral("01.06.2024 16")}, {}, {QStringLiteral("01.09.2024 30")}};
    c.excludedDates = {{}, {QStringLiteral("01.05.2024")}};
    c.flags = OptionFlags(QStringLiteral("10001"));
    c.payout = true;
    return c;
}

std::shared_ptr<const DepositRun> Computed(const Calculation &c) {
    return std::make_shared<const DepositRun>(ComputeDeposit(ReadDepositPlan({c, 2958465})));
}

} // namespace

TEST(DepositReportModel, TellsWhatTheCalculationUsed) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    const Calculation c = PaidOut();
    TaxSettings tax;
    tax.apply = true;
    const DepositReport r = MakeDepositReport(c, Computed(c), &tax, tax.insuranceLimit);
    EXPECT_EQ(Value(r, QStringLiteral("Изменение процентов")), QStringLiteral("01.06.2024 16"));
    EXPECT_EQ(Value(r, QStringLiteral("НЕ начислять проценты (даты)")), QStringLiteral("нет"));
    EXPECT_EQ(Value(r, QStringLiteral("Проценты")), QStringLiteral("выплачиваются в дни начисления"));
    EXPECT_TRUE(Value(r, QStringLiteral("Налог на проценты")).startsWith(QStringLiteral("по закону")));
    EXPECT_EQ(Value(r, QStringLiteral("Настройки")),
              QStringLiteral("Использовать математическое округление процентов"));
    // Taxed, above the insurance limit; the notes are those of the yearly summary.
    EXPECT_GT(r.summary.tax, 0);
    EXPECT_EQ(r.taxNotes, TaxNotes(r.summary));
    EXPECT_EQ(r.notes(), r.taxNotes);
    EXPECT_FALSE(r.insuranceNote.isEmpty());

    // The plain rows are the CSV's; the grouped ones the same amounts with their thousands apart.
    EXPECT_EQ(r.recordRows(AmountForm::Plain), RecordCsvRows(*r.run));
    const std::vector<QStringList> grouped = r.recordRows(AmountForm::Grouped);
    EXPECT_EQ(grouped[1][2], QStringLiteral("10 000 000,00"));
    EXPECT_EQ(QString(grouped.back()[3]).remove(u' '), r.recordRows(AmountForm::Plain).back()[3]);
    EXPECT_EQ(r.yearRows(AmountForm::Plain), YearCsvRows(r.summary));
}

TEST(DepositReportModel, WithoutTaxNeitherTheRuleNorTheColumn) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    Calculation c = PaidOut();
    c.payout = false;
    const DepositReport r = MakeDepositReport(c, Computed(c), nullptr, TaxSettings().insuranceLimit);
    EXPECT_EQ(Value(r, QStringLiteral("Проценты")), QStringLiteral("причисляются к вкладу"));
    EXPECT_EQ(Value(r, QStringLiteral("Налог на проценты")), QStringLiteral("не учитывается"));
    EXPECT_EQ(r.notes(), QStringList{TaxNotCountedNote()});
    const QStringList headings = r.yearRows(AmountForm::Grouped).front();
    EXPECT_FALSE(headings.contains(YearHeading(YearColumn::Tax, YearHeadingForm::Text)));
    EXPECT_TRUE(YearCsvRows(r.summary).front().contains(YearHeading(YearColumn::Tax, YearHeadingForm::Text)));
    // No run: an empty report.
    EXPECT_TRUE(MakeDepositReport(c, nullptr, nullptr, 0).empty());
}

// The term reads as Russian says it.
TEST(DepositReportModel, TermInYearsReadsAsRussianSaysIt) {
    const struct {
        const char *typed, *shown;
    } cases[] = {{"1", "1 год"},     {"3", "3 года"},   {"5", "5 лет"},
                 {"11", "11 лет"},   {"21", "21 год"},  {"24", "24 года"},
                 {"112", "112 лет"}, {" 2 ", "2 года"}, {"2,5", "2,5 лет"}};
    for (const auto &c : cases) {
        Calculation calculation = PaidOut();
        calculation.years = QString::fromUtf8(c.typed);
        const DepositReport r = MakeDepositReport(calculation, Computed(PaidOut()), nullptr, 0);
        EXPECT_EQ(Value(r, QStringLiteral("Вычислить на")), QString::fromUtf8(c.shown)) << c.typed;
    }
}
