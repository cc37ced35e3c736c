// The formats a statement file comes in, told apart by its content: text (CSV, TSV, plain lines),
// PDF and Excel workbooks. Text and workbooks become a table here; a PDF's words are read by the
// platform (deposit/statementpdf.h rebuilds its table).
#pragma once

#include "deposit/statement.h"

#include <QByteArray>
#include <QString>

namespace deposit {

enum class StatementFormat : quint8 { Text, Pdf, Workbook };

// "%PDF-" at the start (after a few stray bytes at most) is a PDF; a zip with xl/workbook.xml an
// Excel workbook; anything else text.
StatementFormat DetectStatementFormat(const QByteArray &bytes);

// The fields of a text file; *encoding is "UTF-8" or "Windows-1251".
StatementTable StatementTableFromTextBytes(const QByteArray &bytes, QString *encoding);

// The table of a workbook's statement: the first sheet whose rows name a date and an amount
// (else the first with a date column, else the first sheet), its rows numbered as the sheet numbers
// them. Dates are written "dd.mm.yyyy", numbers with a decimal comma. False with a Russian reason
// when the workbook cannot be read or holds no cells; *sheetName is the sheet taken.
bool StatementTableFromWorkbook(const QByteArray &bytes, StatementTable &table, QString *sheetName,
                                QString *error);

} // namespace deposit
