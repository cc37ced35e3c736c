// Excel workbooks: the typed cells, the sheets written and read back by a reader of our own, and
// the failures that leave the old file whole.
#include "support/xlsxbook.h"

#include "common/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <string>

using namespace support;

namespace {

// One text case for CellFromText: the text, the kind asked for, the kind expected back, and the
// value and decimals to check. The value is compared only when the expected kind is neither Text
// nor Empty, and the decimals only for Percent and Number.
struct TextCase {
    const char *text;
    CellKind asked;
    CellKind kind;
    double value;
    int decimals;
};

// The serial day number of a date as the spreadsheets count it (from 30.12.1899).
double Serial(int y, int m, int d) {
    // QDate::daysTo counts whole days from the base date, so Serial(2024, 2, 29) gives 45351, the
    // day number the reader test expects for that date.
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

} // namespace

TEST(XlsxBook, ReadsTheProgramsTextsAsTypedCells) {
    const CellKind E = CellKind::Empty, T = CellKind::Text, M = CellKind::Money, P = CellKind::Percent,
                   D = CellKind::Date, I = CellKind::Integer, N = CellKind::Number;
    // Asking for Empty lets the text choose its kind: "12" becomes Integer, "12,5" becomes Number
    // with one decimal, and "91666,67" becomes Money. An impossible date such as 31.02.2027, a
    // word, a dash, or asking for Text all keep the text unchanged. An empty text is Empty even
    // when Money is asked. Amounts accept spaces, non-breaking spaces, the U+2212 minus and a dot
    // in place of the comma.
    const TextCase cases[] = {
        {"1234,56", M, M, 1234.56, 2},
        {"1 234 567,89", M, M, 1234567.89, 2},
        {"1\u00A0234,50", M, M, 1234.5, 2},
        {"-0,05", M, M, -0.05, 2},
        {"\u221212,00", M, M, -12, 2},
        {"1234.56", M, M, 1234.56, 2},
        {"100000", M, M, 100000, 2},
        {"15.03.2027", D, D, Serial(2027, 3, 15), 2},
        {"15.03.2027", E, D, Serial(2027, 3, 15), 2},
        {"12,68", P, P, 12.68, 2},
        {"17,905", P, P, 17.905, 3},
        {"2027", I, I, 2027, 2},
        {"91666,67", E, M, 91666.67, 2},
        {"12", E, I, 12, 2},
        {"12,5", E, N, 12.5, 1},
        {"Итого", I, T, 0, 2},
        {"—", P, T, 0, 2},
        {"31.02.2027", D, T, 0, 2},
        {"1234,56", T, T, 0, 2},
        {"12 мес.", E, T, 0, 2},
        {"", M, E, 0, 2},
    };
    for (const TextCase &c : cases) {
        const SheetCell cell = CellFromText(QString::fromUtf8(c.text), c.asked);
        SCOPED_TRACE(c.text);
        // Kinds are compared as ints so that a failure prints them as numbers.
        EXPECT_EQ(int(cell.kind), int(c.kind));
        if (c.kind == CellKind::Text) {
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        } else if (c.kind != CellKind::Empty) {
            EXPECT_DOUBLE_EQ(cell.value, c.value);
        }
        if (c.kind == CellKind::Percent || c.kind == CellKind::Number) {
            EXPECT_EQ(cell.decimals, c.decimals);
        }
    }
    // Amounts are whole kopecks: the double of the text, not a sum of its parts.
    EXPECT_EQ(CellFromText(QStringLiteral("0,10"), CellKind::Money).value, 0.1);
    EXPECT_EQ(SheetCell::Roubles(2.675).value, 2.67); // just below 2.675 in binary, as the windows show
    // Days the spreadsheets cannot count right stay texts.
    EXPECT_EQ(int(SheetCell::Date(10).kind), int(CellKind::Text));
}

TEST(XlsxBook, WritesEveryKindAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    Sheet first;
    first.name = QStringLiteral("Таблица");
    first.headings = {QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Ставка"),
                      QStringLiteral("Год"), QStringLiteral("Описание очень длинного столбца")};
    // Kopecks(123456789) must come back as 1234567.89 and Percent(12.5) as 0.125 with a percent
    // format, as the reads below check. The date is passed as its day number.
    first.add({SheetCell::Date(qint32(Serial(2024, 2, 29))), SheetCell::Kopecks(123456789),
               SheetCell::Percent(12.5), SheetCell::Integer(2024),
               SheetCell::Text(QStringLiteral("Приход"))});
    SheetCell total = SheetCell::Kopecks(-5);
    total.bold = true;
    // This row is shorter than the headings: only its first two cells are filled.
    first.add({SheetCell::Text(QStringLiteral("Итого")), total});
    first.notes << QStringLiteral("Налог на проценты не учитывается");
    Sheet second;
    second.name = QStringLiteral("Без заголовка");
    second.add({SheetCell::Number(1.25, 3)});

    // Written under a locale of the decimal comma, as the program runs for its users.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The previous locale is held as a std::string because the pointer setlocale returns may be
    // overwritten by the next call. It is restored right after the write and before any ASSERT can
    // leave the test, so a failure never leaves the comma locale set. Where ru_RU.UTF-8 is not
    // installed, setlocale fails and the write runs under the old locale.
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    QString error;
    const bool written = WriteWorkbook(path, {first, second}, &error);
    std::setlocale(LC_NUMERIC, before.c_str());
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const std::optional<xlsxtest::Book> book = xlsxtest::ReadBook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    // Both sheets come back, in the order given to the writer.
    ASSERT_EQ(book->sheets.size(), 2u);
    const xlsxtest::Sheet &s = book->sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Таблица"));
    // Only the first sheet has headings, and with them a frozen first row.
    EXPECT_TRUE(s.frozenFirstRow);
    EXPECT_FALSE(book->sheets[1].frozenFirstRow);
    // Row 0 holds the headings, each one bold.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(book->text(s, 0, c), first.headings[c]);
        EXPECT_TRUE(book->style(*book->cell(s, 0, c)).bold);
    }
    EXPECT_EQ(book->date(s, 1, 0), QDate(2024, 2, 29));
    EXPECT_EQ(book->number(s, 1, 1), 1234567.89);
    EXPECT_EQ(book->style(*book->cell(s, 1, 1)).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_FALSE(book->style(*book->cell(s, 1, 1)).bold);
    EXPECT_EQ(book->number(s, 1, 2), 0.125);
    EXPECT_EQ(book->style(*book->cell(s, 1, 2)).numberFormat, QStringLiteral("0.00%"));
    EXPECT_EQ(book->number(s, 1, 3), 2024);
    EXPECT_EQ(book->text(s, 1, 4), QStringLiteral("Приход"));
    // The bold total of -5 kopecks reads back as -0.05 on row 2 and keeps its bold.
    EXPECT_EQ(book->number(s, 2, 1), -0.05);
    EXPECT_TRUE(book->style(*book->cell(s, 2, 1)).bold);
    // The note under the table after an empty row.
    EXPECT_EQ(book->text(s, 4, 0), QStringLiteral("Налог на проценты не учитывается"));
    // With no headings, the second sheet's data starts at row 0, and Number(1.25, 3) keeps its
    // three decimals in the format.
    EXPECT_EQ(book->number(book->sheets[1], 0, 0), 1.25);
    EXPECT_EQ(book->style(*book->cell(book->sheets[1], 0, 0)).numberFormat, QStringLiteral("0.000"));
    // Columns fit their longest cell: "1,234,567.89" and the long heading.
    EXPECT_GE(s.widths.at(1), 12.0);
    EXPECT_GE(s.widths.at(4), double(first.headings[4].size()));
    // A date cell does not widen its column past 14.
    EXPECT_LE(s.widths.at(0), 14.0);
}

TEST(XlsxBook, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    Sheet sheet;
    sheet.name = QStringLiteral("Лист");
    sheet.add({SheetCell::Integer(1)});
    // A copy of the valid sheet whose name holds a slash.
    Sheet bad = sheet;
    bad.name = QStringLiteral("a/b");

    struct Case {
        QString path;
        std::vector<Sheet> sheets;
        QString reason;
    };
    // Each bad input must fail with the shared prefix and its own reason: a missing folder, a
    // folder given as the path, a bad sheet name, two sheets with the same name, and an empty
    // list. The last three aim at the existing file.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("нет/x.xlsx")), {sheet}, QStringLiteral("не существует")},
        {dir.path(), {sheet}, QStringLiteral("это папка")},
        {existing, {bad}, QStringLiteral("недопустимое имя листа")},
        {existing, {sheet, sheet}, QStringLiteral("два листа")},
        {existing, {}, QStringLiteral("нет ни одного листа")},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(WriteWorkbook(c.path, c.sheets, &error));
        // The trace is set after the call so that a failure shows the message returned.
        SCOPED_TRACE(error.toStdString());
        EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось записать файл")));
        EXPECT_TRUE(error.contains(c.reason));
    }
    // Three of the failed writes aimed at old.xlsx, yet it must still hold its three bytes.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // No stray temporary files are left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xlsx")});
}
