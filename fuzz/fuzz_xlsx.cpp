// The cells of an Excel workbook, and the statement table made of them.
//
// Input: the first byte chooses how the rest becomes a workbook. Even: the rest is the file's bytes
// as they are (a zip, or anything). Odd: the rest is the text of its parts, cut at zero bytes, in
// this order: xl/workbook.xml, xl/_rels/workbook.xml.rels, xl/worksheets/sheet1.xml,
// xl/sharedStrings.xml, xl/styles.xml, xl/worksheets/sheet2.xml; they are stored into a zip here,
// so the XML of every part is reached whatever its checksum. Every execution checks that the
// reader never fails without a reason, that rows come in order with their cells left to right, and
// that the statement table has a line for each row.
#include "fuzz_util.h"

#include "deposit/statementformats.h"
#include "support/xlsxreader.h"

#include <zip.h>

namespace {

QByteArray ZipOf(const QList<QByteArray> &parts) {
    static const char *const names[] = {
        "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
        "xl/styles.xml",   "xl/worksheets/sheet2.xml"};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    zip_source_keep(out);
    for (int i = 0; i < int(parts.size()) && i < 6; ++i) {
        zip_source_t *s = zip_source_buffer(z, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        const zip_int64_t index = zip_file_add(z, names[i], s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(z);
    QByteArray bytes;
    if (zip_source_open(out) == 0) {
        zip_source_seek(out, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(out)));
        zip_source_seek(out, 0, SEEK_SET);
        zip_source_read(out, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(out);
    }
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size < 1 || size > 64 * 1024)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray bytes = data[0] % 2 ? ZipOf(rest.split('\0')) : rest;
    support::XlsxWorkbook book;
    QString error;
    if (!support::ReadXlsxWorkbook(bytes, book, &error)) {
        FUZZ_CHECK(!error.isEmpty());
    } else {
        for (const support::XlsxSheet &sheet : book.sheets) {
            int row = 0;
            for (const support::XlsxRow &r : sheet.rows) {
                FUZZ_CHECK(r.row > row && r.row <= 1'048'576 && !r.cells.empty());
                row = r.row;
                int column = -1;
                for (const support::XlsxCell &c : r.cells) {
                    FUZZ_CHECK(c.column > column && !c.text.isEmpty());
                    column = c.column;
                }
            }
        }
    }
    deposit::StatementTable table;
    QString sheet;
    if (deposit::StatementTableFromWorkbook(bytes, table, &sheet, &error)) {
        FUZZ_CHECK(table.rows.size() == table.lines.size() && !table.rows.empty());
        const deposit::Statement s = deposit::ReadStatementTable(table);
        for (const deposit::StatementRow &r : s.rows)
            FUZZ_CHECK(r.kopecks >= 0 && r.day != 0);
    }
    return 0;
}
