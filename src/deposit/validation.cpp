// Checking the dates of an entry list before it is used.
#include "deposit/validation.h"

#include "support/convert.h"

#include <memory>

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

QString BlankLineText() {
    return QStringLiteral("пустая строка (удалите ее "
                          "или впишите дату и сумму)");
}

ValidationReporter NamingBlankLines(const QStringList &lines, ValidationReporter report) {
    // The check reports the bad lines in order: the next one after the last reported is meant.
    auto next = std::make_shared<qsizetype>(0);
    return [lines, next, report = std::move(report)](const QString &message) {
        while (*next < lines.size() && support::IsDateText(lines.at(*next).left(10)))
            ++*next;
        const bool blank = *next < lines.size() && lines.at(*next).trimmed().isEmpty();
        ++*next;
        if (report)
            report(blank ? message.left(message.size() - lines.at(*next - 1).size()) + BlankLineText()
                         : message);
    };
}

} // namespace deposit
