// The deposit report as an Excel workbook, read back by a reader of our own: every record's date and
// amounts and every year's figures as the report holds them, to the kopeck, as numbers and dates;
// the balances run and the years close by a plain computation over the sheet's own numbers.
#include "deposit/depositworkbook.h"

#include "common/xlsx_reader.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace deposit;

namespace {

// Rounds to whole kopecks so that doubles read back from the sheet compare exactly with the
// report's; for example 250000.50 gives 25000050.
qint64 Kopecks(double roubles) {
    return std::llround(roubles * 100.0);
}

// Day numbers count from day 0 at 30.12.1899, the origin of spreadsheet serial dates, so day 2 is
// 01.01.1900.
QDate DateOf(DayNumber day) {
    return QDate(1899, 12, 30).addDays(day);
}

// Three years with deposits, a withdrawal, a rate change and the tax of the law.
Calculation ThreeYears() {
    Calculation c;
    c.interval = QStringLiteral("1");
    c.years = QStringLiteral("3");
    c.rate = QStringLiteral("16");
    c.deposits = {QStringLiteral("10.01.2024 1500000"), QStringLiteral("01.07.2024 250000,50")};
    c.withdrawals = {QStringLiteral("15.03.2025 300000")};
    c.rateChanges = {{QStringLiteral("01.01.2025 18")}};
    return c;
}

// Keeps the report beside the book read back, so each test compares the sheet with the figures the
// report holds.
struct Exported {
    DepositReport report;
    xlsxtest::Book book;
};

// The run is computed with now at 2958465, so every record counts as today. Tax is applied with
// the tax settings' own insurance limit. The workbook is written with a fixed computed-on date of
// 20.01.2026 and read back. If the read fails, the book stays empty and the failure is already
// recorded.
Exported Export(const Calculation &c, bool payout) {
    Calculation calc = c;
    calc.payout = payout;
    // The run is held by a shared pointer because the report keeps it; the tests later read
    // records through e.report.run.
    auto run = std::make_shared<const DepositRun>(ComputeDeposit(ReadDepositPlan({calc, 2958465})));
    TaxSettings tax;
    tax.apply = true;
    Exported e{MakeDepositReport(calc, run, &tax, tax.insuranceLimit), {}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("вклад.xlsx"));
    QString error;
    EXPECT_TRUE(WriteDepositWorkbook(e.report, path, &error, support::EncodeDayNumber(2026, 1, 20)))
        << error.toStdString();
    std::optional<xlsxtest::Book> book = xlsxtest::ReadBook(path, &error);
    EXPECT_TRUE(book) << error.toStdString();
    if (book)
        e.book = *book;
    return e;
}

// Looks for the heading among the first 12 cells of row 0. With no match it records a failure and
// returns 0, so the test goes on reading column 0 and fails there instead of crashing.
int Column(const xlsxtest::Book &book, const xlsxtest::Sheet &sheet, const QString &heading) {
    for (int c = 0; c < 12; ++c)
        if (book.text(sheet, 0, c) == heading)
            return c;
    ADD_FAILURE() << "no column " << heading.toStdString();
    return 0;
}

} // namespace

// For both the capitalised and the payout mode, row 0 of the operations sheet is the bold frozen
// heading, then one row follows per record. Each row carries the record's date as a date cell, its
// kind's name, and its amount and balance as numbers.
TEST(DepositWorkbook, RecordsAreDatesAndAmountsToTheKopeck) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    for (const bool payout : {false, true}) {
        SCOPED_TRACE(payout ? "payout" : "capitalised");
        const Exported e = Export(ThreeYears(), payout);
        ASSERT_EQ(e.book.sheets.size(), 3u);
        EXPECT_EQ(e.book.sheets[0].name, QStringLiteral("Вклад"));
        const xlsxtest::Sheet *ops = e.book.sheet(QStringLiteral("Операции"));
        ASSERT_TRUE(ops);
        EXPECT_TRUE(ops->frozenFirstRow);
        EXPECT_TRUE(e.book.style(*e.book.cell(*ops, 0, 0)).bold);
        const std::vector<DepositRecord> &records = e.report.run->records;
        ASSERT_GT(records.size(), 30u);
        ASSERT_EQ(ops->rows(), int(records.size()) + 1);
        // The balance is rebuilt from the sheet's own amounts: a withdrawal subtracts, a payout
        // leaves it as it is, and every other kind adds. After each row it must equal that row's
        // balance column.
        qint64 balance = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const int row = int(i) + 1;
            const DepositRecord &r = records[i];
            SCOPED_TRACE(row);
            EXPECT_EQ(e.book.date(*ops, row, 0), DateOf(r.day));
            EXPECT_EQ(e.book.text(*ops, row, 1), QString::fromUtf16(KindInfo(r.kind).name));
            const std::optional<double> amount = e.book.number(*ops, row, 2);
            const std::optional<double> after = e.book.number(*ops, row, 3);
            ASSERT_TRUE(amount && after);
            EXPECT_EQ(Kopecks(*amount), Kopecks(r.amount));
            EXPECT_EQ(Kopecks(*after), Kopecks(r.balance));
            EXPECT_EQ(e.book.style(*e.book.cell(*ops, row, 2)).numberFormat, QStringLiteral("#,##0.00"));
            // The balance runs by the sheet's own amounts: a payout leaves it.
            if (r.kind == RecordKind::Withdrawal)
                balance -= Kopecks(*amount);
            else if (r.kind != RecordKind::Payout)
                balance += Kopecks(*amount);
            EXPECT_EQ(balance, Kopecks(*after));
        }
    }
}

// The term runs from 10.01.2024 to 10.01.2027, so it touches four calendar years. Columns are
// found by their headings. Each year's closing is opening plus deposits minus withdrawals plus
// interest; the tax is not subtracted.
TEST(DepositWorkbook, YearsCloseAndMatchTheSummary) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    const Exported e = Export(ThreeYears(), false);
    const xlsxtest::Sheet *years = e.book.sheet(QStringLiteral("По годам"));
    ASSERT_TRUE(years);
    EXPECT_TRUE(years->frozenFirstRow);
    const DepositSummary &s = e.report.summary;
    ASSERT_EQ(s.years.size(), 4u); // 2024 to 10.01.2027
    const int opening = Column(e.book, *years, QStringLiteral("На начало"));
    const int in = Column(e.book, *years, QStringLiteral("Внесено"));
    const int out = Column(e.book, *years, QStringLiteral("Снято"));
    const int interest = Column(e.book, *years, QStringLiteral("Проценты"));
    const int tax = Column(e.book, *years, QStringLiteral("Налог"));
    const int closing = Column(e.book, *years, QStringLiteral("На конец"));
    qint64 taxSum = 0;
    for (size_t i = 0; i < s.years.size(); ++i) {
        const int row = int(i) + 1;
        const YearSummary &y = s.years[i];
        // Reads a cell as kopecks. A missing number becomes -1 rouble (-100 kopecks), so a blank
        // cell fails the comparisons instead of passing as zero.
        const auto k = [&](int column) { return Kopecks(e.book.number(*years, row, column).value_or(-1)); };
        EXPECT_EQ(e.book.number(*years, row, 0), double(y.year));
        EXPECT_EQ(k(opening), y.opening);
        EXPECT_EQ(k(in), y.deposits);
        EXPECT_EQ(k(out), y.withdrawals);
        EXPECT_EQ(k(interest), y.interest);
        EXPECT_EQ(k(tax), y.tax);
        EXPECT_EQ(k(closing), y.closing);
        EXPECT_EQ(k(closing), k(opening) + k(in) - k(out) + k(interest));
        EXPECT_EQ(k(tax) % 100, 0); // whole roubles
        taxSum += k(tax);
    }
    // The totals row, in bold.
    const int total = int(s.years.size()) + 1;
    EXPECT_EQ(e.book.text(*years, total, 0), QStringLiteral("Итого"));
    EXPECT_EQ(Kopecks(e.book.number(*years, total, tax).value_or(-1)), taxSum);
    EXPECT_TRUE(e.book.style(*e.book.cell(*years, total, closing)).bold);
    EXPECT_GT(taxSum, 0); // 2025 and 2026 pass the tax-free amount
    // The effective rate and the notes under the table.
    EXPECT_EQ(e.book.text(*years, total + 2, 0), e.report.rateLine());
}

// The first sheet lists the report's input lines from row 1 in their order. Below them come the
// computed-on date as a date cell, the deposits joined by "; ", the withdrawals, and the effective
// rate.
TEST(DepositWorkbook, InputsComeFirstAsThePageShowsThem) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    const Exported e = Export(ThreeYears(), false);
    const xlsxtest::Sheet &inputs = e.book.sheets.front();
    EXPECT_TRUE(inputs.frozenFirstRow);
    int row = 1;
    for (const ReportInputLine &line : e.report.inputLines()) {
        EXPECT_EQ(e.book.text(inputs, row, 0), line.label);
        EXPECT_EQ(e.book.text(inputs, row, 1), line.value);
        ++row;
    }
    EXPECT_EQ(e.book.text(inputs, row, 0), QStringLiteral("Вычислен"));
    EXPECT_EQ(e.book.date(inputs, row, 1), QDate(2026, 1, 20));
    EXPECT_EQ(e.book.text(inputs, row + 1, 1), QStringLiteral("10.01.2024 1500000; 01.07.2024 250000,50"));
    EXPECT_EQ(e.book.text(inputs, row + 2, 1), QStringLiteral("15.03.2025 300000"));
    // The effective rate as a percent cell.
    const std::optional<double> rate = e.book.number(inputs, row + 3, 1);
    ASSERT_TRUE(rate && e.report.summary.effectiveRate);
    // The percent cell holds the rate as a fraction: a rate of 12.3 is stored as 0.123 and shown
    // with a % format.
    EXPECT_NEAR(*rate, *e.report.summary.effectiveRate / 100, 1e-12);
    EXPECT_TRUE(e.book.style(*e.book.cell(inputs, row + 3, 1)).numberFormat.endsWith(u'%'));
    // Wide enough for the longest label.
    EXPECT_GE(inputs.widths.at(0),
              double(QStringLiteral("Эффективная ставка после налога, % годовых").size()));
}
