// Checking the dates of an entry list before it is used.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace deposit {

// Called once per invalid line with the complete message
// "В текстовом поле "%s" %d-я строка содержит неверную дату: %s".
// The desktop program passes a reporter that shows ShowError("", message).
using ValidationReporter = std::function<void(const QString &message)>;

QString InvalidDateMessage(const QString &caption, int lineNumber, const QString &line);
bool ValidateEntryDates(const QStringList &lines, const QString &caption, bool reportAll,
                        const ValidationReporter &report);
// What follows the colon of the message for a line that holds nothing but spaces.
QString BlankLineText();
// A reporter for ValidateEntryDates over these lines that names a blank line after the colon
// (the plain message would end there) and passes every message on to report.
ValidationReporter NamingBlankLines(const QStringList &lines, ValidationReporter report);

} // namespace deposit
