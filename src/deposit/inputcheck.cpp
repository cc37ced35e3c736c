// Warnings about texts that a calculation reads otherwise than they were meant.
#include "deposit/inputcheck.h"

#include "deposit/engine.h"
#include "support/convert.h"

#include <QRegularExpression>

namespace deposit {

namespace {

// A number as people write it: sign, digits (or groups of three split by spaces), one decimal
// comma or point; then a currency or a percent sign; then, after a space, anything (a comment).
const QRegularExpression &AmountPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\s*(?<number>[+-]?\\s*(?:\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|\\d+)(?:[.,]\\d*)?)"
            "\\s*(?<unit>руб(?:\\.|л[а-яё]*)?|р\\.?|₽|rub\\.?|%)?"
            "(?:\\s+.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption |
            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// A whole number, then a comment after a space ("12 мес").
const QRegularExpression &IntPattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(?<number>[+-]?\\s*\\d+)(?:\\s+.*)?$"),
                                            QRegularExpression::UseUnicodePropertiesOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QString LineName(int line) {
    return QString::number(line) + QStringLiteral("-я строка");
}

QString ListName(InputSource source) {
    switch (source) {
    case InputSource::Deposits:
        return QStringLiteral("Приход");
    case InputSource::Withdrawals:
        return QStringLiteral("Расход");
    case InputSource::RateList:
        return QStringLiteral("Изменение процентов");
    case InputSource::ProlongList:
        return QStringLiteral("Пролонгация");
    default:
        break;
    }
    return QString();
}

// "dd.mm.yyyy" in the first ten characters (whether the date exists is the validation's job).
bool HasDateShape(const QString &line) {
    if (line.size() < 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const QChar c = line.at(i);
        if ((i == 2 || i == 5) ? c != u'.' : (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

// The checks of one "dd.mm.yyyy amount" line (lines with a bad date are refused before a
// calculation, with their own message).
void CheckLine(const QString &line, InputSource source, int lineNumber, bool rate,
               std::vector<InputWarning> &warnings) {
    if (!HasDateShape(line))
        return;
    const auto where = [&] {
        return LineName(lineNumber) + QStringLiteral(" списка \"") + ListName(source) + u'"';
    };
    if (line.size() > 10 && line.at(10) != u' ') {
        const ParsedEntry read = ReadEntryLineParts(line, nullptr);
        warnings.push_back(
            {source, lineNumber,
             where() + QStringLiteral(": после даты нет пробела, строка прочитана как %1 %2")
                           .arg(support::DateToText(read.day), support::NumberText(read.amount))});
        return;
    }
    const QString amount = line.mid(11);
    if (AmountReadsAsWritten(amount, rate))
        return;
    double value = 0;
    support::ReadFloat(amount, value, nullptr);
    warnings.push_back({source, lineNumber,
                        where() + (rate ? QStringLiteral(": ставка \"%1\" прочитана как %2")
                                        : QStringLiteral(": сумма \"%1\" прочитана как %2"))
                                      .arg(amount.trimmed(), support::NumberText(value))});
}

// Lists are walked front to back from the day of the first deposit: a line dated before the line
// in front of it (or, for withdrawals, before the first deposit) stops its list for good.
void CheckOrder(const std::vector<DayNumber> &days, InputSource source, DayNumber start,
                std::vector<InputWarning> &warnings) {
    for (size_t i = 0; i < days.size(); ++i) {
        const DayNumber before = i == 0 ? start : days[i - 1];
        if (days[i] >= before)
            continue;
        const int first = int(i + 1), last = int(days.size());
        const QString list = ListName(source);
        const QString reason =
            i == 0 ? QStringLiteral("раньше первого прихода (%1)").arg(support::DateToText(start))
                   : QStringLiteral("раньше даты предыдущей строки (%1)").arg(support::DateToText(before));
        QString message;
        if (first == last)
            message = QStringLiteral("%1 списка \"%2\" (%3) не входит в расчет: ее дата %4")
                          .arg(LineName(first), list, support::DateToText(days[i]), reason);
        else
            message =
                QStringLiteral("Строки %1–%2 списка \"%3\" не входят в расчет: дата %1-й строки (%4) %5")
                    .arg(QString::number(first), QString::number(last), list, support::DateToText(days[i]),
                         reason);
        if (i > 0)
            message += QStringLiteral("; строки списка учитываются по возрастанию дат");
        warnings.push_back({source, first, message});
        return;
    }
}

std::vector<DayNumber> LineDays(const QStringList &lines) {
    std::vector<DayNumber> days;
    days.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        days.push_back(ReadEntryLineParts(line, nullptr).day);
    return days;
}

void CheckField(const QString &text, InputSource source, std::vector<InputWarning> &warnings) {
    const bool rate = source == InputSource::Rate;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        static const char16_t *const empty[] = {u"Не указан интервал начисления (месяцев): принято 0",
                                                u"Не указан срок (лет): принято 0",
                                                u"Не указана ставка (% годовых): расчет ведется по ставке 0"};
        warnings.push_back({source, 0, QString::fromUtf16(empty[int(source)])});
        return;
    }
    QString readAs;
    if (rate) {
        if (AmountReadsAsWritten(text, true))
            return;
        double value = 0;
        if (!support::ReadFloat(text, value, nullptr))
            return; // reported by the calculation itself
        readAs = support::NumberText(value);
    } else {
        qint64 value = 0;
        if (!support::ReadInt(text, value, nullptr))
            return;
        const QRegularExpressionMatch m = IntPattern().match(text);
        qint64 meant = 0;
        if (m.hasMatch() && support::ReadInt(m.captured(u"number"), meant, nullptr) && meant == value)
            return;
        readAs = QString::number(value);
    }
    static const char16_t *const unread[] = {u"Интервал начисления (месяцев) \"%1\" прочитан как %2",
                                             u"Срок (лет) \"%1\" прочитан как %2",
                                             u"Ставка (% годовых) \"%1\" прочитана как %2"};
    warnings.push_back({source, 0, QString::fromUtf16(unread[int(source)]).arg(trimmed, readAs)});
}

// The form nearly every line has: [-]digits[,digits] with spaces around it (a leading separator
// is dropped by the reading: ",5" reads as 5, so it is no plain number). It reads as written
// without the pattern (which costs more than the rest of the check on a list of 20,000 lines).
bool IsPlainNumber(QStringView text) {
    text = text.trimmed();
    if (text.startsWith(u'-'))
        text = text.mid(1);
    bool digit = false, separator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if ((c == u',' || c == u'.') && digit && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    return digit;
}

} // namespace

bool AmountReadsAsWritten(const QString &amountText, bool percentAllowed) {
    if (amountText.trimmed().isEmpty())
        return true; // a line without an amount moves nothing, as intended
    if (IsPlainNumber(amountText))
        return true;
    double read = 0;
    if (!support::ReadFloat(amountText, read, nullptr))
        return true; // a number beyond any range has its own message
    const QRegularExpressionMatch m = AmountPattern().match(amountText);
    if (!m.hasMatch())
        return false;
    if (!percentAllowed && m.captured(u"unit") == QLatin1String("%"))
        return false;
    double meant = 0;
    return support::ReadFloat(m.captured(u"number"), meant, nullptr) && meant == read;
}

std::vector<InputWarning> CheckCalculationInputs(const Calculation &calculation) {
    static_assert(int(InputSource::Interval) == 0 && int(InputSource::Years) == 1 &&
                  int(InputSource::Rate) == 2);
    std::vector<InputWarning> warnings;
    if (calculation.deposits.isEmpty())
        return warnings; // nothing is computed
    CheckField(calculation.rate, InputSource::Rate, warnings);
    CheckField(calculation.interval, InputSource::Interval, warnings);
    CheckField(calculation.years, InputSource::Years, warnings);

    for (qsizetype i = 0; i < calculation.deposits.size(); ++i)
        CheckLine(calculation.deposits.at(i), InputSource::Deposits, int(i + 1), false, warnings);
    const std::vector<DayNumber> depositDays = LineDays(calculation.deposits);
    if (!depositDays.empty())
        CheckOrder(depositDays, InputSource::Deposits, depositDays.front(), warnings);
    for (qsizetype i = 0; i < calculation.withdrawals.size(); ++i)
        CheckLine(calculation.withdrawals.at(i), InputSource::Withdrawals, int(i + 1), false, warnings);
    if (!depositDays.empty())
        CheckOrder(LineDays(calculation.withdrawals), InputSource::Withdrawals, depositDays.front(),
                   warnings);

    // The lines the calculation reads, numbered as the settings dialog shows them.
    const SettingsLines rateChanges = LinesInEffect(calculation.rateChanges, 1);
    for (size_t i = 0; i < rateChanges.size(); ++i)
        CheckLine(rateChanges[i].text, InputSource::RateList, int(i + 1), true, warnings);
    const SettingsLines prolongations = LinesInEffect(calculation.prolongations);
    for (size_t i = 0; i < prolongations.size(); ++i)
        CheckLine(prolongations[i].text, InputSource::ProlongList, int(i + 1), true, warnings);
    return warnings;
}

QStringList WarningMessages(const std::vector<InputWarning> &warnings) {
    QStringList messages;
    messages.reserve(qsizetype(warnings.size()));
    for (const InputWarning &w : warnings)
        messages << w.message;
    return messages;
}

std::vector<InputWarning> RunWarnings(const DepositRun &run) {
    std::vector<InputWarning> warnings;
    double before = 0;
    for (const DepositRecord &r : run.records) {
        qint64 amount = 0, balance = 0;
        const bool exact =
            support::MoneyKopecks(r.amount, amount) && support::MoneyKopecks(r.balance, balance);
        if (!exact) {
            // A run stopped by its overflow says so in its own message.
            if (run.overflow)
                break;
            warnings.push_back({InputSource::Years, 0,
                                QStringLiteral("С %1 суммы слишком велики, чтобы "
                                               "считать их с точностью до копейки")
                                    .arg(support::DateToText(r.day))});
            break;
        }
        qint64 available = 0;
        if (r.kind == RecordKind::Withdrawal && support::MoneyKopecks(before, available) &&
            amount > available)
            warnings.push_back(
                {InputSource::Withdrawals, r.line + 1,
                 QStringLiteral(
                     "%1 списка \"%2\" (%3): снятие %4 ₽ больше остатка %5 ₽, "
                     "остаток становится отрицательным")
                     .arg(LineName(r.line + 1), ListName(InputSource::Withdrawals),
                          support::DateToText(r.day), support::GroupedKopecksText(amount),
                          support::GroupedKopecksText(available))});
        before = r.balance;
    }
    return warnings;
}

} // namespace deposit
