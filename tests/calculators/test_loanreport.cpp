// The loan report: what each output of a loan shows, made once from its inputs and its schedule.
// A differentiated loan names its first and last payment instead of one П, the fee and the
// insurance are among the inputs, amounts on paper have their thousands apart, and the schedule's
// early repayments and closing payment are told apart.
#include "calculators/loanreport.h"

#include "support/convert.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calculators;

namespace {

const QChar kNoBreak(0x00A0);

class LoanReportTest : public ::testing::Test {
protected:
    void SetUp() override { support::SetDecimalSeparatorOverride(QLatin1Char(',')); }
    void TearDown() override { support::SetDecimalSeparatorOverride(QChar()); }
};

// A monthly loan of 500 000 at 12 % for a year from 15.01.2024, with the payment computed as "="
// computes it.
struct Loan {
    LoanTexts texts{QStringLiteral("12"),
                    QStringLiteral("12"),
                    QStringLiteral("12"),
                    QStringLiteral("15.01.2024"),
                    QStringLiteral("12"),
                    QStringLiteral("500000"),
                    QString(),
                    QString()};
    LoanRequest request;

    LoanReport report() {
        LoanModel model;
        texts.payment = model.PaymentFromLoan(ReadLoanPlan(texts));
        ScheduleInput in;
        in.texts = texts;
        in.computedPayment = true;
        request.plan = ReadLoanPlan(in);
        return MakeLoanReport(request, texts, ComputeLoan(request));
    }
};

QString Value(const LoanReportTable &table, const QString &name) {
    const auto it = std::find_if(table.rows.begin(), table.rows.end(),
                                 [&name](const QStringList &row) { return row.first() == name; });
    return it == table.rows.end() ? QStringLiteral("<none>") : it->at(1);
}

QString Plain(QString text) {
    return text.remove(kNoBreak);
}

TEST_F(LoanReportTest, GroupedMoneyHasItsThousandsApart) {
    struct Case {
        double value;
        const char16_t *grouped;
    };
    const Case cases[] = {
        {0, u"0,00"},
        {999.994, u"999,99"},
        {999.995, u"1\u00A0000,00"},
        {91666.67, u"91\u00A0666,67"},
        {-1234567.5, u"-1\u00A0234\u00A0567,50"},
        {1e14, nullptr}, // beyond whole kopecks: written as computed
    };
    for (const Case &c : cases) {
        const QString grouped = MoneyCellText(c.value, MoneyDigits::Grouped);
        EXPECT_EQ(MoneyCellText(c.value, MoneyDigits::Plain), support::MoneyText(c.value));
        const QString expected = c.grouped ? QString::fromUtf16(c.grouped) : support::MoneyText(c.value);
        EXPECT_EQ(grouped, expected) << c.value;
    }
}

// A differentiated loan has no one payment: its inputs name the first and the last payment of the
// schedule; an annuity names П, the payment it was computed with.
TEST_F(LoanReportTest, InputsNameThePaymentsOfTheKind) {
    Loan differentiated;
    differentiated.request.kind = LoanKind::Differentiated;
    const LoanReport d = differentiated.report();
    ASSERT_TRUE(d.scheduled);
    const QList<LoanRow> &rows = d.result.rows;
    const LoanReportTable inputs = LoanInputTable(d);
    EXPECT_EQ(Plain(Value(inputs, QStringLiteral("Первый платеж, руб."))),
              support::MoneyText(rows.first().payment));
    EXPECT_EQ(Plain(Value(inputs, QStringLiteral("Последний платеж, руб."))),
              support::MoneyText(rows.last().payment));
    EXPECT_NE(rows.first().payment, rows.last().payment);
    EXPECT_EQ(Value(inputs, QStringLiteral("Сумма платежа, П, руб.")), QStringLiteral("<none>"));
    EXPECT_EQ(Value(inputs, QStringLiteral("Платежи")), QStringLiteral("дифференцированные"));
    EXPECT_EQ(Value(inputs, QStringLiteral("Сумма взятого займа, С, руб.")),
              QStringLiteral("500\u00A0000,00"));

    Loan annuity;
    const LoanReport a = annuity.report();
    const LoanReportTable annuityInputs = LoanInputTable(a);
    EXPECT_EQ(Plain(Value(annuityInputs, QStringLiteral("Сумма платежа, П, руб."))), annuity.texts.payment);
    EXPECT_EQ(Plain(Value(annuityInputs, QStringLiteral("Сумма платежа, П, руб."))),
              support::MoneyText(a.result.rows.first().payment));
    EXPECT_EQ(Value(annuityInputs, QStringLiteral("Первый платеж, руб.")), QStringLiteral("<none>"));
    EXPECT_EQ(Value(annuityInputs, QStringLiteral("Срок займа")),
              QStringLiteral("с 15.01.2024 на 12 мес. до 15.01.2025"));
}

// The fee and the insurance stand among the inputs as they were given, and only when given.
TEST_F(LoanReportTest, InputsNameTheFeeAndTheInsurance) {
    struct Case {
        double fee;
        LoanInsurance insurance;
        const char16_t *feeText;
        const char16_t *insuranceText;
    };
    const Case cases[] = {
        {0, {}, u"<none>", u"<none>"},
        {15000, {}, u"15\u00A0000,00", u"<none>"},
        {0, {0.5, true}, u"<none>", u"0,5% остатка долга"},
        {1500.5, {12000, false}, u"1\u00A0500,50", u"12\u00A0000,00 руб."},
    };
    for (const Case &c : cases) {
        Loan loan;
        loan.request.fee = c.fee;
        loan.request.insurance = c.insurance;
        const LoanReport report = loan.report();
        const LoanReportTable inputs = LoanInputTable(report);
        EXPECT_EQ(Value(inputs, QStringLiteral("Комиссия, руб.")), QString::fromUtf16(c.feeText));
        EXPECT_EQ(Value(inputs, QStringLiteral("Страхование в год")), QString::fromUtf16(c.insuranceText));
        // The totals count what they cost.
        EXPECT_EQ(report.result.totals.fee, c.fee);
        EXPECT_EQ(report.result.totals.insurance > 0, c.insurance.any());
    }
}

// The totals on paper are the window's totals with the thousands apart; the full cost has three
// decimals.
TEST_F(LoanReportTest, TotalsOnPaperAreTheWindowsGrouped) {
    Loan loan;
    loan.request.fee = 15000;
    loan.request.insurance = {0.5, true};
    loan.request.extras = {{support::EncodeDayNumber(2024, 5, 15), 20000, ExtraEffect::LowerPayment, false}};
    const LoanReport report = loan.report();
    const std::vector<QStringList> plain = LoanTotalsRows(report.result);
    const std::vector<QStringList> grouped = LoanTotalsRows(report.result, MoneyDigits::Grouped);
    ASSERT_EQ(plain.size(), grouped.size());
    bool anyGrouped = false;
    for (size_t r = 0; r < plain.size(); ++r) {
        ASSERT_EQ(plain[r].size(), grouped[r].size());
        for (qsizetype c = 0; c < plain[r].size(); ++c) {
            EXPECT_EQ(Plain(grouped[r][c]), plain[r][c]);
            anyGrouped = anyGrouped || grouped[r][c].contains(kNoBreak);
        }
    }
    EXPECT_TRUE(anyGrouped);
    const auto psk = std::find_if(plain.begin(), plain.end(), [](const QStringList &row) {
        return row.first() == QStringLiteral("Полная стоимость кредита, % годовых");
    });
    ASSERT_NE(psk, plain.end());
    EXPECT_EQ(psk->at(1), support::RateText(report.result.totals.fullCost, 3));
    EXPECT_EQ(psk->at(1).section(QLatin1Char(','), 1).size(), 3);
}

// The schedule on paper and in CSV: the grid's cells, a last column that tells the early repayment
// and the closing payment, and nothing more when there are none.
TEST_F(LoanReportTest, ScheduleTellsTheEarlyRepaymentAndTheClosingPayment) {
    Loan loan;
    loan.request.extras = {{support::EncodeDayNumber(2024, 5, 20), 20000, ExtraEffect::ShortenTerm, false}};
    const LoanReport report = loan.report();
    ASSERT_TRUE(report.scheduled);
    const QList<LoanRow> &rows = report.result.rows;
    ASSERT_EQ(report.grid.size(), rows.size() + 2);
    const LoanReportTable page = LoanScheduleTable(report, MoneyDigits::Grouped);
    const std::vector<QStringList> csv = LoanScheduleCsvRows(report);
    EXPECT_EQ(page.headings.last(), QStringLiteral("Примечание"));
    EXPECT_EQ(csv.front().last(), QStringLiteral("Вид платежа"));
    ASSERT_EQ(page.rows.size(), size_t(rows.size()) + 1);
    int extras = 0, closing = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList &cells = page.rows[size_t(i)];
        for (int c = 0; c < ScheduleColumns; ++c)
            EXPECT_EQ(Plain(cells[c]), report.grid[i + 1][c]);
        const QString note = cells.last();
        const QString kind = csv[size_t(i) + 1].last();
        if (rows[i].extra) {
            ++extras;
            EXPECT_EQ(note, QStringLiteral("досрочное погашение"));
            EXPECT_EQ(kind, note);
        } else if (rows[i].closing) {
            ++closing;
            EXPECT_EQ(note, ClosingPaymentNote());
            EXPECT_EQ(kind, ClosingPaymentNote().toLower());
        } else {
            EXPECT_EQ(note, QString());
            EXPECT_EQ(kind, QStringLiteral("по графику"));
        }
    }
    EXPECT_EQ(extras, 1);
    EXPECT_EQ(closing, 1);
    EXPECT_TRUE(page.rows.back().first() == QStringLiteral("Итого:") && page.rows.back().last().isEmpty());

    // A typed payment: no early repayment, no closing payment, no last column.
    Loan typed;
    typed.texts.payment = QStringLiteral("44000");
    ScheduleInput in;
    in.texts = typed.texts;
    typed.request.plan = ReadLoanPlan(in);
    const LoanReport plain = MakeLoanReport(typed.request, typed.texts, ComputeLoan(typed.request));
    EXPECT_EQ(LoanScheduleTable(plain, MoneyDigits::Grouped).headings, ScheduleHeadings());
    EXPECT_EQ(LoanScheduleCsvRows(plain), std::vector<QStringList>(plain.grid.begin(), plain.grid.end()));
    EXPECT_FALSE(LoanDebtNote(plain.result).isEmpty()); // 12 × 44 000 do not repay the loan
}

// A loan without a schedule reports its inputs and the grid's headings alone.
TEST_F(LoanReportTest, NoScheduleLeavesTheHeadings) {
    Loan loan;
    loan.texts.payments = QStringLiteral("0");
    const LoanReport report = loan.report();
    EXPECT_FALSE(report.scheduled);
    EXPECT_EQ(report.grid, QList<QStringList>{ScheduleHeadings()});
    EXPECT_TRUE(LoanScheduleTable(report, MoneyDigits::Grouped).rows.empty());
    EXPECT_EQ(Value(LoanInputTable(report), QStringLiteral("Количество платежей, n")), QStringLiteral("0"));
}

} // namespace
