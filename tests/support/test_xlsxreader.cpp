// The cells of Excel workbooks written by libxlsxwriter (as Excel writes them: shared strings, or
// inline ones), and zips made by hand that are broken or too large once unpacked.
#include "support/xlsxreader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include <functional>

namespace {

using support::XlsxCell;

// Gives each test its own temporary folder, a way to build a real workbook with libxlsxwriter, and
// a way to build any zip with libzip.
class XlsxReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // A workbook written by `fill`, read back as bytes.
    QByteArray book(const std::function<void(lxw_workbook *)> &fill, bool inlineStrings = false) {
        // libxlsxwriter writes to a file path, so the workbook goes to a file in the test's folder
        // and is then read back whole as bytes.
        const QByteArray path = dir.filePath(QStringLiteral("книга.xlsx")).toUtf8();
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter writes strings inline in the sheet instead of into
        // the shared-string table, so this one flag covers both ways of keeping strings.
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
        fill(wb);
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void.
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        QFile f(QString::fromUtf8(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // A zip of the given parts, made with libzip.
    static QByteArray zipOf(const std::vector<std::pair<const char *, QByteArray>> &parts) {
        zip_error_t error;
        zip_error_init(&error);
        // An empty growable buffer source receives the archive. zip_source_keep adds a reference
        // so that zip_close does not free it, and the bytes can be read out afterwards.
        zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t *z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
        zip_source_keep(out);
        for (const auto &[name, bytes] : parts) {
            // With freep 0 the part's bytes are not taken over. Each QByteArray in parts must
            // therefore outlive zip_close, which is when libzip reads them.
            zip_source_t *s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8);
        }
        zip_close(z);
        // The finished archive is read from the buffer source: seek to the end for its size, back
        // to the start, then one read of that many bytes.
        zip_source_open(out);
        zip_source_seek(out, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        QByteArray result(qsizetype(size), '\0');
        zip_source_read(out, result.data(), zip_uint64_t(size));
        zip_source_close(out);
        zip_source_free(out);
        zip_error_fini(&error);
        return result;
    }

    // A workbook part that lists one sheet, "Лист", with relationship id rId1; extra is placed
    // before the sheet list. No relationships part is added, yet the fine case below shows the
    // sheet is still read from xl/worksheets/sheet1.xml.
    static QByteArray workbookXml(const char *extra = "") {
        return QByteArray("<?xml version=\"1.0\"?><workbook xmlns:r=\"r\">") + extra +
               "<sheets><sheet name=\"Лист\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    }
};

// Finds a cell by its row number as written in the sheet, counted from 1, and its column counted
// from 0, so B3 is CellAt(s, 3, 1). Returns null when there is no such cell.
const XlsxCell *CellAt(const support::XlsxSheet &sheet, int row, int column) {
    for (const support::XlsxRow &r : sheet.rows)
        if (r.row == row)
            for (const XlsxCell &c : r.cells)
                if (c.column == column)
                    return &c;
    return nullptr;
}

} // namespace

// Every kind of cell, in both ways of keeping strings, and the sheets in the workbook's order.
TEST_F(XlsxReaderTest, ReadsCellsAndSheets) {
    // Both runs write the same cells and expect the same reading.
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        const QByteArray bytes = book(
            [](lxw_workbook *wb) {
                lxw_worksheet *first = workbook_add_worksheet(wb, "Сведения");
                worksheet_write_string(first, 0, 0, "Владелец", nullptr);
                lxw_worksheet *w = workbook_add_worksheet(wb, "Операции");
                lxw_format *builtin = workbook_add_format(wb);
                // This format gives only a built-in format index and no format string, yet the
                // cell is expected to read back as a Date at row 2, column 0.
                format_set_num_format_index(builtin, 14);
                lxw_format *custom = workbook_add_format(wb);
                format_set_num_format(custom, "[$-419]d mmm yyyy \"г.\";@");
                lxw_format *money = workbook_add_format(wb);
                format_set_num_format(money, "# ##0.00\" ₽\"");
                lxw_datetime day{2024, 2, 29, 0, 0, 0}, withTime{2023, 12, 31, 18, 45, 0};
                // Row by row: constant-memory mode writes each row out when the next one begins.
                worksheet_write_string(w, 0, 0, "Дата", nullptr);
                worksheet_write_datetime(w, 1, 0, &day, builtin);
                worksheet_write_number(w, 1, 1, -1234.56, money);
                worksheet_write_boolean(w, 1, 2, 1, nullptr);
                worksheet_write_datetime(w, 2, 0, &withTime, custom);
                worksheet_write_number(w, 2, 1, 0.1 + 0.2, nullptr);
                // Column 27 is AB. The text mixes Cyrillic, quotes and the XML characters & and <,
                // which must come back as written.
                worksheet_write_string(w, 2, 27, "Ячейка AB3 — «кириллица» & <знаки>", nullptr);
            },
            inlineStrings);
        ASSERT_TRUE(support::IsXlsxWorkbook(bytes));
        support::XlsxWorkbook wb;
        QString error;
        ASSERT_TRUE(support::ReadXlsxWorkbook(bytes, wb, &error)) << error.toStdString();
        // The sheets come back in workbook order, so the one holding only a string is at index 0.
        ASSERT_EQ(wb.sheets.size(), size_t(2));
        EXPECT_EQ(wb.sheets[0].name, QStringLiteral("Сведения"));
        const support::XlsxSheet &s = wb.sheets[1];
        EXPECT_EQ(s.name, QStringLiteral("Операции"));
        // Three rows were written, numbered 0 to 2, and they come back numbered 1 to 3.
        ASSERT_EQ(s.rows.size(), size_t(3));
        struct Expected {
            int row, column;
            XlsxCell::Kind kind;
            QString text;
        };
        // A date without a time reads as day.month.year, and the one at 18:45 shows its time as
        // well. Numbers use a decimal comma and come back short, so 0.1 + 0.2 reads as "0,3". True
        // reads as ИСТИНА.
        const Expected cells[] = {
            {1, 0, XlsxCell::Kind::Text, QStringLiteral("Дата")},
            {2, 0, XlsxCell::Kind::Date, QStringLiteral("29.02.2024")},
            {3, 0, XlsxCell::Kind::Date, QStringLiteral("31.12.2023 18:45")},
            {2, 1, XlsxCell::Kind::Number, QStringLiteral("-1234,56")}, // a money format is no date
            {3, 1, XlsxCell::Kind::Number, QStringLiteral("0,3")},
            {2, 2, XlsxCell::Kind::Boolean, QStringLiteral("ИСТИНА")},
            {3, 27, XlsxCell::Kind::Text, QStringLiteral("Ячейка AB3 — «кириллица» & <знаки>")},
        };
        for (const Expected &e : cells) {
            SCOPED_TRACE(e.text.toStdString());
            const XlsxCell *c = CellAt(s, e.row, e.column);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->kind, e.kind);
            EXPECT_EQ(c->text, e.text);
        }
        // 29.02.2024 is day 45351 since 30.12.1899, as Excel counts it too.
        EXPECT_EQ(CellAt(s, 2, 0)->number, 45351);
    }
}

// Broken and hostile zips: refused with a reason, never unpacked past the limit.
TEST_F(XlsxReaderTest, RefusesBrokenAndOversizedParts) {
    // An inline string in A1 and a number with no style in B1.
    const QByteArray sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Дата</t></is></c>"
        "<c r=\"B1\"><v>45351</v></c></row></sheetData></worksheet>";
    struct Case {
        const char *what;
        QByteArray bytes;
        QString reason; // empty: read
    };
    const Case cases[] = {
        {"fine", zipOf({{"xl/workbook.xml", workbookXml()}, {"xl/worksheets/sheet1.xml", sheet}}), QString()},
        {"not a zip", QByteArray("PK\x03\x04garbage", 11), QStringLiteral("это не архив zip")},
        {"no sheets", zipOf({{"xl/workbook.xml", "<workbook/>"}}),
         QStringLiteral("не прочитан список листов")},
        {"broken sheet",
         zipOf({{"xl/workbook.xml", workbookXml()},
                {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row></c>"}}),
         QStringLiteral("лист \"Лист\" не прочитан")},
        {"bomb",
         zipOf({{"xl/workbook.xml", workbookXml()},
                {"xl/worksheets/sheet1.xml", QByteArray(support::kMaxXlsxPartBytes + 4096, ' ')}}),
         QStringLiteral("часть xl/worksheets/sheet1.xml слишком велика")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        support::XlsxWorkbook wb;
        QString error;
        const bool ok = support::ReadXlsxWorkbook(c.bytes, wb, &error);
        // An empty reason means the case must be read successfully.
        EXPECT_EQ(ok, c.reason.isEmpty());
        if (ok) {
            ASSERT_EQ(wb.sheets.size(), size_t(1));
            EXPECT_EQ(CellAt(wb.sheets[0], 1, 0)->text, QStringLiteral("Дата"));
            EXPECT_EQ(CellAt(wb.sheets[0], 1, 1)->kind, XlsxCell::Kind::Number); // no style: no date
        } else {
            // Every refusal starts with the same prefix, followed directly by its reason.
            EXPECT_TRUE(error.startsWith(QStringLiteral("файл Excel поврежден: ") + c.reason))
                << error.toStdString();
        }
    }
    // A well-formed zip without the workbook part is not taken for a workbook.
    EXPECT_FALSE(support::IsXlsxWorkbook(zipOf({{"word/document.xml", "<w/>"}})));
}
