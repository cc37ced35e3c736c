// CSV as every export of the program writes it: UTF-8 with a byte order mark, ';' between fields
// when the decimal separator is a comma (',' otherwise), fields quoted as RFC 4180 says, rows
// ended by CR LF.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace support {

// ';' with a decimal comma, ',' otherwise.
QChar CsvSeparator();
// One field, quoted when it holds the separator, a quote, CR or LF (or begins or ends with a blank).
QString CsvField(const QString &field, QChar separator);
// The whole file: the mark, then the rows.
QByteArray CsvBytes(const std::vector<QStringList> &rows, QChar separator = CsvSeparator());
// Writes the file atomically (the old file stays whole when anything fails). On failure gives false
// and, in *error, a Russian text that names the file and the reason.
bool WriteCsvFile(const QString &path, const std::vector<QStringList> &rows, QString *error = nullptr);

} // namespace support
