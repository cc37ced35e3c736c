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

} // namespace deposit
