// Reading a loan from its texts once: the unreadable texts come in the order the computations
// come to them, which is the order the loan window and the command line have always shown them in,
// repeats and all.
#include "calculators/loankinds.h"

#include "support/convert.h"

#include <gtest/gtest.h>

#include <functional>

using namespace calculators;

namespace {

// Each unreadable text below is unique, so the text a message quotes tells which one it is: a
// whole number beyond 64 bits ("…9993" is the number of payments, "…9911" the day of the first
// income line) or a real beyond a double ("7e997" is the amount of the second income line).
QString Quoted(const QString &message) {
    // Takes the text between the quote that follows this fixed prefix and the next "' в " after
    // it, so a message quoting "1e991" yields "1E991", the form every expected list below uses.
    const QString before = QStringLiteral("Не могу перевести '");
    const qsizetype begin = message.indexOf(before) + before.size();
    return message.mid(begin, message.indexOf(QStringLiteral("' в "), begin) - begin);
}

// The fields go in the order rate, payments per year, number of payments, start, months, amount
// and payment. Each holds a different unreadable text, so a quote names its field; the start packs
// an unreadable day, an unreadable month and an amount into one text.
LoanTexts UnreadableFields() {
    return {"1e991",
            "9999999999999999992",
            "9999999999999999993",
            "4.9999999999999999941.9999999999999999942 3e993",
            "9999999999999999994",
            "5e995",
            "6e996",
            {}};
}

// Without replay only the first line of each list is come to.
ScheduleInput Plain() {
    // Only the rate and the payment are unreadable among the loan texts. Each list's first line is
    // unreadable; its second line is too, but the expected order shows that it is never quoted.
    ScheduleInput in;
    in.texts = {"1e991", "12", "12", "15.01.2024", "12", "100000", "6e996", {}};
    in.deposit.deposits = {"9999999999999999911.01.2024 7e997", "9999999999999999988.01.2024 9e999"};
    in.deposit.withdrawals = {"10.9999999999999999902.2024 1e911", "1.1.2024 2e921"};
    in.deposit.excludedDates = deposit::SettingsLinesOf("9999999999999999912.01.2024|13.01.2024 1e913");
    in.deposit.rateChanges = deposit::SettingsLinesOf("15.02.2024 1e915"); // after the rate "1e914"
    in.deposit.prolongations = deposit::SettingsLinesOf("9999999999999999916.01.2024");
    in.deposit.accrualDates = deposit::SettingsLinesOf("9999999999999999917.01.2024");
    return in;
}

// A replayed line is come to when the line before it is paid; the lines after the end never are.
ScheduleInput Replay() {
    // The first deposit line, on the start day, carries a readable 100000. The loan's own amount
    // text is left unreadable and is still quoted.
    ScheduleInput in;
    in.texts = {"1e991", "12", "12", "15.01.2024 2e923", "12", "5e995", "6e996", {}};
    in.replay = true;
    in.deposit.deposits = {"15.01.2024 100000", "01.03.2024 7e997", "01.04.2024 8e998", "01.05.2024 1000"};
    // The 15.06.2030 line is quoted because the line before it falls inside the loan. The
    // 15.07.2030 line follows a line past the end, so "3e933" never appears.
    in.deposit.withdrawals = {"15.02.2024 9e999", "15.06.2030 2e922", "15.07.2030 3e933"};
    in.deposit.excludedDates = deposit::SettingsLinesOf("12.01.2024 1e913|13.01.2024 1e912");
    in.deposit.rateChanges = deposit::SettingsLinesOf("15.02.2024 1e915|15.03.2024 1e919");
    in.deposit.prolongations = deposit::SettingsLinesOf("1.01.2024 1e916");
    in.deposit.accrualDates = deposit::SettingsLinesOf("1.01.2024 1e917");
    return in;
}

// Reads the plan once. withExtra adds a single 1000 early repayment on 1 March 2024 that shortens
// the term, so the loan also computes a second run without it.
LoanRequest Request(const ScheduleInput &in, LoanKind kind, bool withExtra) {
    LoanRequest r;
    r.plan = ReadLoanPlan(in);
    r.kind = kind;
    if (withExtra)
        r.extras = {{support::EncodeDayNumber(2024, 3, 1), 1000, ExtraEffect::ShortenTerm, false}};
    return r;
}

// Maps the plan's diagnostics, taken in the given order, to the texts they quote. The cases then
// compare quotes alone, not whole messages.
QStringList Reported(const LoanPlan &plan, const DiagnosticOrder &order) {
    QStringList quoted;
    for (const QString &m : deposit::DiagnosticMessages(plan.diagnostics, order))
        quoted << Quoted(m);
    return quoted;
}

// Every test forces the comma as the decimal separator, and an empty QChar clears the override
// afterwards.
class LoanPlanTest : public ::testing::Test {
protected:
    void SetUp() override { support::SetDecimalSeparatorOverride(QLatin1Char(',')); }
    void TearDown() override { support::SetDecimalSeparatorOverride(QChar()); }
};

} // namespace

TEST_F(LoanPlanTest, UnreadableTextsComeInTheOrderTheyAlwaysCame) {
    const QString payments = "9999999999999999993";
    const QStringList plain = {"9999999999999999911",
                               "7E997",
                               "9999999999999999902",
                               "1E911",
                               "1E991",
                               "9999999999999999912",
                               "1E913",
                               "6E996"};
    // In a replay, the first withdrawal's amount comes before the loan amount and the rate. Rate
    // changes follow the prolongation and accrual lines. The late withdrawal and the second
    // deposit come last.
    const QStringList replay = {"9E999", "5E995", "7E997", "1E991", "1E913", "1E912", "1E916",
                                "1E917", "1E915", "1E919", "6E996", "2E922", "8E998"};
    // A loan with an unreadable payments-per-year quotes only these five texts, whichever kind it
    // is and whether or not it has an early repayment.
    const QStringList kinds = {"1E991", "6E996", "9999999999999999992", "9999999999999999912", "1E913"};
    QStringList withoutRows = plain;
    // Positions 0–3 hold the first deposit's and first withdrawal's quotes, so the unreadable
    // amount "5E995" lands just before the rate "1E991".
    withoutRows.insert(4, "5E995");
    withoutRows.removeLast(); // no row: the payment is never come to

    const struct {
        const char *name;
        std::function<QStringList()> reported;
        QStringList expected;
    } cases[] = {
        {"coefficient",
         [] {
             // The model check quotes the rate, payments per year, number of payments, amount and
             // payment, but neither the start nor the months.
             const LoanPlan plan = ReadLoanPlan(UnreadableFields());
             return Reported(plan, ModelDiagnostics(plan));
         },
         {"1E991", "9999999999999999992", payments, "5E995", "6E996"}},
        {"term end of a start that is no date",
         [] {
             const LoanPlan plan = ReadLoanPlan(UnreadableFields());
             // An undated start quotes its day, then its month with the trailing amount text
             // joined on, and nothing else.
             return Reported(plan, TermEndDiagnostics(plan));
         },
         {"9999999999999999941", "99999999999999999423993"}},
        {"term end of a date",
         [] {
             // Once the start reads as a date, only the unreadable months text is quoted.
             LoanTexts t = UnreadableFields();
             t.start = "15.01.2024";
             const LoanPlan plan = ReadLoanPlan(t);
             return Reported(plan, TermEndDiagnostics(plan));
         },
         {"9999999999999999994"}},
        {"schedule",
         [] {
             const LoanPlan plan = ReadLoanPlan(Plain());
             return Reported(plan, ComputeSchedule(plan).diagnosticOrder);
         },
         plain},
        {"schedule without rows",
         [] {
             // With no rows computed, the payment is never reached, so its quote drops out of the
             // list.
             ScheduleInput in = Plain();
             in.texts.amount = "5e995";
             const LoanPlan plan = ReadLoanPlan(in);
             return Reported(plan, ComputeSchedule(plan).diagnosticOrder);
         },
         withoutRows},
        {"replayed schedule",
         [] {
             const LoanPlan plan = ReadLoanPlan(Replay());
             return Reported(plan, ComputeSchedule(plan).diagnosticOrder);
         },
         replay},
        {"no payments",
         [payments] {
             // An unreadable number of payments is the only text quoted; none of the replayed
             // lines is reached.
             ScheduleInput in = Replay();
             in.texts.payments = payments;
             const LoanPlan plan = ReadLoanPlan(in);
             return Reported(plan, ComputeSchedule(plan).diagnosticOrder);
         },
         {payments}},
        {"replayed line that is no date",
         [] {
             // One extra withdrawal dated 31 February is enough for this replay to quote nothing
             // at all.
             ScheduleInput in = Replay();
             in.deposit.withdrawals << "31.02.2024 1";
             const LoanPlan plan = ReadLoanPlan(in);
             return Reported(plan, ComputeSchedule(plan).diagnosticOrder);
         },
         {}},
        {"replayed loan: its totals do not report the start, amount and first line again",
         [] {
             // The loan's list equals the schedule's replay list, so the totals add no quote of
             // their own.
             const LoanRequest r = Request(Replay(), LoanKind::Annuity, false);
             return Reported(r.plan, ComputeLoan(r).diagnosticOrder);
         },
         replay},
        {"differentiated",
         [] {
             ScheduleInput in = Plain();
             in.texts.perYear = "9999999999999999992";
             const LoanRequest r = Request(in, LoanKind::Differentiated, false);
             return Reported(r.plan, ComputeLoan(r).diagnosticOrder);
         },
         kinds},
        {"annuity with an early repayment: the run without it reports nothing again",
         [] {
             ScheduleInput in = Plain();
             in.texts.perYear = "9999999999999999992";
             const LoanRequest r = Request(in, LoanKind::Annuity, true);
             return Reported(r.plan, ComputeLoan(r).diagnosticOrder);
         },
         kinds},
        {"differentiated with an early repayment: the run without it reports nothing again",
         [] {
             ScheduleInput in = Plain();
             in.texts.perYear = "9999999999999999992";
             const LoanRequest r = Request(in, LoanKind::Differentiated, true);
             return Reported(r.plan, ComputeLoan(r).diagnosticOrder);
         },
         kinds},
    };
    // Each mismatch prints the case name, since all cases share one assertion.
    for (const auto &c : cases)
        EXPECT_EQ(c.reported(), c.expected) << c.name;
}

TEST_F(LoanPlanTest, ABadReplayedLineCountsAsZeroAndSaysWhereItIs) {
    ScheduleInput in = Replay();
    in.texts.amount = "100000";
    // The middle amount is beyond a double. The lines before and after it are readable.
    in.deposit.withdrawals = {"15.02.2024 20000", "15.03.2024 1e999", "15.04.2024 1000"};
    const LoanPlan plan = ReadLoanPlan(in);
    // The bad line is kept in place with amount 0 instead of being dropped, so the expense list
    // still has all three lines.
    ASSERT_EQ(plan.expense.size(), 3u);
    EXPECT_EQ(plan.expense[1].day, support::EncodeDayNumber(2024, 3, 15));
    EXPECT_EQ(plan.expense[1].amount, 0.0);
    // diagnosticsBegin and diagnosticsEnd bound this line's entries in plan.diagnostics. Exactly
    // one entry belongs to it.
    ASSERT_EQ(plan.expense[1].diagnosticsEnd - plan.expense[1].diagnosticsBegin, 1);
    const deposit::Diagnostic &d = plan.diagnostics[size_t(plan.expense[1].diagnosticsBegin)];
    EXPECT_EQ(d.source, deposit::InputSource::Withdrawals);
    // The line number counts from 1, so the second withdrawal line reports 2.
    EXPECT_EQ(d.line, 2);
    EXPECT_EQ(d.field, deposit::InputField::Amount);
    EXPECT_EQ(Quoted(d.message), "1E999");

    // The line pays 0 on its day, and its message comes once, when the line before it is paid.
    const ScheduleResult r = ComputeSchedule(plan);
    ASSERT_TRUE(r.ok());
    // A zero payment on 15 March shows that the bad line was paid as 0 rather than skipped.
    const auto row = std::find_if(r.rows.begin(), r.rows.end(), [](const PaymentRow &p) {
        return p.day == support::EncodeDayNumber(2024, 3, 15) && p.payment == 0;
    });
    EXPECT_NE(row, r.rows.end());
    // The schedule lists the line's diagnostic index exactly once, even though the line is reached
    // during the replay.
    EXPECT_EQ(
        std::count(r.diagnosticOrder.begin(), r.diagnosticOrder.end(), plan.expense[1].diagnosticsBegin), 1);
}
