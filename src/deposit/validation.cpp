// Checking the dates of an entry list before it is used.
#include "deposit/validation.h"

#include "support/convert.h"

namespace deposit {

QString InvalidDateMessage(const QString &caption, int lineNumber, const QString &line) {
    return QStringLiteral("В текстовом поле \"%1\" %2-я строка содержит неверную дату: %3")
        .arg(caption, QString::number(lineNumber), line);
}

bool ValidateEntryDates(const QStringList &lines, const QString &caption, bool reportAll,
                        const ValidationReporter &report) {
    bool valid = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (support::IsDateText(line.left(10)))
            continue;
        valid = false;
        if (report)
            report(InvalidDateMessage(caption, int(i + 1), line));
        if (!reportAll)
            break;
    }
    return valid;
}

} // namespace deposit
