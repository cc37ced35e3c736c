// The formats of statement files told apart by their content, and the table of a workbook's
// statement (written by libxlsxwriter).
#include "deposit/statementformats.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

// Workbook writes an xlsx at path and returns the file's bytes; both tests rely on its layout: an
// info sheet first, then a statement sheet with a bank line on row 1 and headings on row 7 above
// one entry.
QByteArray Workbook(const QString &path) {
    const QByteArray name = path.toUtf8();
    lxw_workbook *wb = workbook_new(name.constData());
    lxw_worksheet *info = workbook_add_worksheet(wb, "Сведения");
    worksheet_write_string(info, 0, 0, "Сумма вклада", nullptr);
    worksheet_write_number(info, 0, 1, 100000, nullptr);
    lxw_worksheet *w = workbook_add_worksheet(wb, "Выписка");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yy");
    worksheet_write_string(w, 0, 0, "Банк", nullptr);
    worksheet_write_string(w, 6, 1, "Дата проводки", nullptr);
    worksheet_write_string(w, 6, 2, "Сумма", nullptr);
    worksheet_write_string(w, 6, 3, "Остаток", nullptr);
    // Fields are year, month, day, hour, minute, second; with the date format the cell holds a
    // date serial rather than text.
    lxw_datetime d{2024, 1, 31, 0, 0, 0};
    worksheet_write_datetime(w, 7, 1, &d, date);
    worksheet_write_number(w, 7, 2, 512.3, nullptr);
    worksheet_write_number(w, 7, 3, 100512.3, nullptr);
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(StatementFormats, ToldApartByContent) {
    QTemporaryDir dir;
    const QByteArray book = Workbook(dir.filePath(QStringLiteral("в.xlsx")));
    // The PDF marker is found after 300 leading bytes but not after 2000, so detection only
    // searches a limited start window. Zip magic followed by a workbook path, without a real
    // archive, stays Text, as does empty input.
    const std::pair<QByteArray, deposit::StatementFormat> cases[] = {
        {"%PDF-1.4\n...", deposit::StatementFormat::Pdf},
        {QByteArray(300, ' ') + "%PDF-1.7", deposit::StatementFormat::Pdf}, // stray bytes before it
        {QByteArray(2000, ' ') + "%PDF-1.7", deposit::StatementFormat::Text},
        {book, deposit::StatementFormat::Workbook},
        {QByteArray("PK\x03\x04", 4) + "xl/workbook.xml", deposit::StatementFormat::Text}, // no zip
        {"Дата;Сумма\r\n", deposit::StatementFormat::Text},
        {QByteArray(), deposit::StatementFormat::Text},
    };
    // The first 20 bytes in the message tell which case failed.
    for (const auto &[bytes, format] : cases)
        EXPECT_EQ(deposit::DetectStatementFormat(bytes), format) << bytes.left(20).toStdString();
}

// The first sheet with a date column, the headings below the bank's lines, the sheet's own row
// numbers, and a balance column that is not the amount.
TEST(StatementFormats, TableOfAWorkbook) {
    QTemporaryDir dir;
    const QByteArray bytes = Workbook(dir.filePath(QStringLiteral("в.xlsx")));
    deposit::StatementTable t;
    QString sheet, error;
    ASSERT_TRUE(deposit::StatementTableFromWorkbook(bytes, t, &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet, QStringLiteral("Выписка"));
    // lines holds the sheet's 1-based numbers of its non-empty rows (bank 1, headings 7, entry 8),
    // and headingRow indexes into them.
    EXPECT_EQ(t.lines, (std::vector<int>{1, 7, 8}));
    EXPECT_EQ(t.headingRow, 1);
    EXPECT_EQ(t.columns.date, 1);
    EXPECT_EQ(t.columns.amount, 2);
    EXPECT_EQ(t.columns.balance, 3);
    const deposit::Statement s = deposit::ReadStatementTable(t);
    ASSERT_EQ(s.rows.size(), size_t(1));
    EXPECT_EQ(s.rows[0].line, 8);
    EXPECT_EQ(s.rows[0].day, 45322); // 31.01.2024
    // 512.3 roubles gives 51230 kopecks, read from column 2, not the balance in column 3.
    EXPECT_EQ(s.rows[0].kopecks, 51230);
}
