// Telling statement formats apart, and the tables of text files and workbooks.
#include "deposit/statementformats.h"

#include "support/codepage.h"
#include "support/xlsxreader.h"

namespace deposit {

namespace {

// A sheet's cells as the rows of a table, each as wide as its last cell.
StatementTable TableOfSheet(const support::XlsxSheet &sheet) {
    StatementTable table;
    table.separator = u';';
    for (const support::XlsxRow &row : sheet.rows) {
        QStringList fields;
        for (const support::XlsxCell &cell : row.cells) {
            // Far-right cells of a stray note would make every row thousands of fields wide.
            if (cell.column >= 256)
                break;
            while (fields.size() < cell.column)
                fields << QString();
            fields << cell.text;
        }
        if (fields.isEmpty())
            continue;
        table.rows.push_back(std::move(fields));
        table.lines.push_back(row.row);
    }
    FindStatementHeadings(table);
    return table;
}

} // namespace

StatementFormat DetectStatementFormat(const QByteArray &bytes) {
    // Readers take a PDF whose header comes within its first kilobyte.
    if (const qsizetype pdf = bytes.indexOf("%PDF-"); pdf >= 0 && pdf < 1024)
        return StatementFormat::Pdf;
    if (support::IsXlsxWorkbook(bytes))
        return StatementFormat::Workbook;
    return StatementFormat::Text;
}

StatementTable StatementTableFromTextBytes(const QByteArray &bytes, QString *encoding) {
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF") || support::IsUtf8WithNonAscii(bytes);
    if (encoding)
        *encoding = utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251");
    return SplitStatementText(support::DecodeListFileBytes(bytes));
}

bool StatementTableFromWorkbook(const QByteArray &bytes, StatementTable &table, QString *sheetName,
                                QString *error) {
    support::XlsxWorkbook book;
    if (!support::ReadXlsxWorkbook(bytes, book, error))
        return false;
    std::vector<StatementTable> tables;
    for (const support::XlsxSheet &sheet : book.sheets)
        tables.push_back(TableOfSheet(sheet));
    int chosen = -1;
    for (const bool needAmount : {true, false})
        for (int i = 0; i < int(tables.size()) && chosen < 0; ++i) {
            const StatementColumns &c = tables[size_t(i)].columns;
            if (needAmount ? c.usable() : c.date >= 0)
                chosen = i;
        }
    if (chosen < 0) {
        for (int i = 0; i < int(tables.size()) && chosen < 0; ++i)
            if (!tables[size_t(i)].rows.empty())
                chosen = i;
    }
    if (chosen < 0) {
        if (error)
            *error = QStringLiteral("в книге Excel нет ни одной заполненной ячейки");
        return false;
    }
    table = std::move(tables[size_t(chosen)]);
    if (sheetName)
        *sheetName = book.sheets[size_t(chosen)].name;
    return true;
}

} // namespace deposit
