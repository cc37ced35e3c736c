// The loan report as an Excel workbook, read back by a reader of our own: the schedule's dates and
// amounts as the loan computed them, to the kopeck; the payment by the annuity formula; the early
// repayments and the totals with the full cost as numbers.
#include "calculators/loanworkbook.h"

#include "common/xlsx_reader.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace calculators;

namespace {

qint64 Kopecks(double roubles) {
    return std::llround(roubles * 100.0);
}

class LoanWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { support::SetDecimalSeparatorOverride(QLatin1Char(',')); }
    void TearDown() override { support::SetDecimalSeparatorOverride(QChar()); }
};

// A monthly loan of 500 000 at 12 % for a year from 15.01.2024, the payment as "=" computes it.
LoanReport Report(const QList<ExtraPayment> &extras, double fee) {
    LoanTexts texts{QStringLiteral("12"),
                    QStringLiteral("12"),
                    QStringLiteral("12"),
                    QStringLiteral("15.01.2024"),
                    QStringLiteral("12"),
                    QStringLiteral("500000"),
                    QString(),
                    QString()};
    LoanModel model;
    texts.payment = model.PaymentFromLoan(ReadLoanPlan(texts));
    ScheduleInput in;
    in.texts = texts;
    in.computedPayment = true;
    LoanRequest request;
    request.plan = ReadLoanPlan(in);
    request.extras = extras;
    request.fee = fee;
    return MakeLoanReport(request, texts, ComputeLoan(request));
}

xlsxtest::Book Written(const LoanReport &report) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("кредит.xlsx"));
    QString error;
    EXPECT_TRUE(WriteLoanWorkbook(report, path, &error)) << error.toStdString();
    std::optional<xlsxtest::Book> book = xlsxtest::ReadBook(path, &error);
    EXPECT_TRUE(book) << error.toStdString();
    return book.value_or(xlsxtest::Book{});
}

// The row of a named figure in a sheet of names and values.
int RowOf(const xlsxtest::Book &book, const xlsxtest::Sheet &sheet, const QString &name) {
    for (int r = 0; r < sheet.rows(); ++r)
        if (book.text(sheet, r, 0) == name)
            return r;
    ADD_FAILURE() << "no row " << name.toStdString();
    return 0;
}

} // namespace

TEST_F(LoanWorkbookTest, ScheduleIsDatesAndAmountsToTheKopeck) {
    const QList<ExtraPayment> extras{
        {support::EncodeDayNumber(2024, 5, 20), 20000, ExtraEffect::ShortenTerm, false}};
    for (const bool withExtras : {false, true}) {
        SCOPED_TRACE(withExtras ? "with an early repayment" : "as scheduled");
        const LoanReport report = Report(withExtras ? extras : QList<ExtraPayment>{}, 0);
        ASSERT_TRUE(report.scheduled);
        const xlsxtest::Book book = Written(report);
        const QStringList names{QStringLiteral("Кредит"), QStringLiteral("График платежей"),
                                QStringLiteral("Досрочные погашения"), QStringLiteral("Итоги")};
        ASSERT_EQ(book.sheets.size(), withExtras ? 4u : 3u);
        for (const xlsxtest::Sheet &s : book.sheets) {
            EXPECT_TRUE(names.contains(s.name));
            EXPECT_TRUE(s.frozenFirstRow);
            EXPECT_TRUE(book.style(*book.cell(s, 0, 0)).bold);
        }
        const xlsxtest::Sheet *schedule = book.sheet(QStringLiteral("График платежей"));
        ASSERT_TRUE(schedule);
        const QList<LoanRow> &rows = report.result.rows;
        ASSERT_EQ(schedule->rows(), int(rows.size()) + 2);
        qint64 principal = 0, paid = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int row = int(i) + 1;
            const LoanRow &r = rows[i];
            SCOPED_TRACE(row);
            EXPECT_EQ(book.date(*schedule, row, 0), QDate(1899, 12, 30).addDays(r.day));
            const double expected[] = {r.payment, r.principal, r.interest, r.debt};
            for (int c = 1; c <= 4; ++c) {
                const std::optional<double> v = book.number(*schedule, row, c);
                ASSERT_TRUE(v);
                EXPECT_EQ(Kopecks(*v), Kopecks(expected[c - 1]));
                EXPECT_EQ(book.style(*book.cell(*schedule, row, c)).numberFormat, QStringLiteral("#,##0.00"));
            }
            principal += Kopecks(*book.number(*schedule, row, 2));
            paid += Kopecks(*book.number(*schedule, row, 1));
            // Each payment is its principal and its interest.
            EXPECT_EQ(Kopecks(*book.number(*schedule, row, 1)),
                      Kopecks(*book.number(*schedule, row, 2)) + Kopecks(*book.number(*schedule, row, 3)));
        }
        // The debt is repaid, and the totals row adds the column up.
        EXPECT_EQ(principal, 50000000);
        const int total = int(rows.size()) + 1;
        EXPECT_EQ(book.text(*schedule, total, 0), QStringLiteral("Итого:"));
        EXPECT_EQ(Kopecks(book.number(*schedule, total, 1).value_or(0)), paid);
        EXPECT_TRUE(book.style(*book.cell(*schedule, total, 1)).bold);
        // An early repayment's row is named in the last column.
        if (withExtras) {
            const auto extra =
                std::find_if(rows.begin(), rows.end(), [](const LoanRow &r) { return r.extra; });
            ASSERT_NE(extra, rows.end());
            EXPECT_EQ(book.text(*schedule, int(extra - rows.begin()) + 1, 5),
                      QStringLiteral("досрочное погашение"));
            const xlsxtest::Sheet *early = book.sheet(QStringLiteral("Досрочные погашения"));
            ASSERT_TRUE(early);
            EXPECT_EQ(book.date(*early, 1, 0), QDate(2024, 5, 20));
            EXPECT_EQ(book.number(*early, 1, 1), 20000.0);
            EXPECT_EQ(book.text(*early, 1, 2), QStringLiteral("сократить срок"));
        }
    }
}

TEST_F(LoanWorkbookTest, InputsAndTotalsAreNumbers) {
    const LoanReport report = Report({}, 15000);
    const xlsxtest::Book book = Written(report);
    const xlsxtest::Sheet &inputs = book.sheets.front();
    EXPECT_EQ(inputs.name, QStringLiteral("Кредит"));
    // П = С·i / (1 − (1 + i)^−n) with i = 12 % / 12, computed here.
    const double i = 0.12 / 12;
    const double payment = 500000 * i / (1 - std::pow(1 + i, -12));
    const int p = RowOf(book, inputs, QStringLiteral("Сумма платежа, П, руб."));
    EXPECT_NEAR(book.number(inputs, p, 1).value_or(0), payment, 0.005);
    EXPECT_EQ(book.number(inputs, RowOf(book, inputs, QStringLiteral("Сумма взятого займа, С, руб.")), 1),
              500000.0);
    EXPECT_EQ(book.number(inputs, RowOf(book, inputs, QStringLiteral("Комиссия, руб.")), 1), 15000.0);
    const int rate = RowOf(book, inputs, QStringLiteral("Процентная ставка, % годовых"));
    EXPECT_EQ(book.number(inputs, rate, 1), 0.12);
    EXPECT_TRUE(book.style(*book.cell(inputs, rate, 1)).numberFormat.endsWith(u'%'));

    const xlsxtest::Sheet *totals = book.sheet(QStringLiteral("Итоги"));
    ASSERT_TRUE(totals);
    const LoanTotals &t = report.result.totals;
    EXPECT_EQ(Kopecks(book.number(*totals, RowOf(book, *totals, QStringLiteral("Выплачено всего, руб.")), 1)
                          .value_or(0)),
              Kopecks(t.paid));
    EXPECT_EQ(book.number(*totals, RowOf(book, *totals, QStringLiteral("Платежей по графику")), 1), 12.0);
    EXPECT_EQ(book.date(*totals, RowOf(book, *totals, QStringLiteral("Дата последнего платежа")), 1),
              QDate(2025, 1, 15));
    // The full cost with its three decimals, as a percent; above the rate for the fee.
    const int psk = RowOf(book, *totals, QStringLiteral("Полная стоимость кредита, % годовых"));
    ASSERT_TRUE(t.fullCost);
    EXPECT_NEAR(book.number(*totals, psk, 1).value_or(0), std::round(*t.fullCost * 1000) / 100000, 1e-12);
    EXPECT_EQ(book.style(*book.cell(*totals, psk, 1)).numberFormat, QStringLiteral("0.000%"));
    EXPECT_GT(*t.fullCost, 14.0);
}
