// Entry lines, joined lists and the option flags of a calculation.
#include "deposit/entrylines.h"

#include "support/convert.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace deposit {

namespace {

// The day number of the first valid date at or below the given day of month, 0 when there is none.
DayNumber LoweredDate(qint64 year, qint64 month, qint64 day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return 0;
    const int y = int(year), m = int(month);
    const int last = support::DaysInMonth(y, m);
    const int d = day > last ? last : int(day);
    return support::EncodeDayNumber(y, m, d);
}

} // namespace

ParsedEntry ReadEntryLineParts(const QString &line, std::vector<EntryLineFailure> *failures) {
    ParsedEntry result;
    const auto readInt = [failures](QStringView text, EntryLinePart part) {
        qint64 value = 0;
        QString message;
        if (!support::ReadInt(text, value, failures ? &message : nullptr) && failures)
            failures->push_back({part, message});
        return value;
    };
    const QStringView text(line);
    qsizetype p = text.indexOf(u'.');
    if (p <= 0)
        return result;
    const qint64 day = readInt(text.left(p), EntryLinePart::Day);
    QStringView rest = text.mid(p + 1);

    p = rest.indexOf(u'.');
    if (p <= 0)
        return result;
    const qint64 month = readInt(rest.left(p), EntryLinePart::Month);
    rest = rest.mid(p + 1);

    p = rest.indexOf(u' ');
    if (p < 0)
        p = rest.size();
    const qint64 year = readInt(rest.left(p), EntryLinePart::Year);
    rest = p < rest.size() ? rest.mid(p + 1) : QStringView();

    QString message;
    if (!support::ReadFloat(rest, result.amount, failures ? &message : nullptr) && failures)
        failures->push_back({EntryLinePart::Amount, message});
    result.day = LoweredDate(year, month, day);
    return result;
}

DayNumber AddMonths(DayNumber date, int months, int dayOfMonth) {
    if (date < FirstDayNumber || date > LastDayNumber)
        return 0;
    int y0 = 0, m0 = 0, d0 = 0;
    support::DecodeDayNumber(date, y0, m0, d0);
    qint64 year = y0, month = m0;
    if (months >= 0) {
        month += months;
        year += month / 12;
        month %= 12;
    } else {
        const qint64 t = month + months;
        if (t > 0) {
            year += t / 12;
            month = t % 12;
        } else {
            year = year - (-t) / 12 - 1;
            month = 12 - (-t) % 12;
        }
    }
    if (month == 0) {
        month = 12;
        year -= 1;
    }
    if (year > 9999)
        return LastDayNumber;
    if (year < 1)
        return FirstDayNumber;
    const qint64 day = dayOfMonth > 0 ? dayOfMonth : d0;
    return LoweredDate(year, month, day);
}

namespace {

// Calls visit(field) for fields skip+1 .. 255 up to the first empty one; visit returns true to stop.
template <typename Visit> void ForEachField(const QString &joined, int skip, Visit visit) {
    if (skip < 0)
        skip = 0;
    const QStringView text(joined);
    qsizetype start = 0;
    for (int n = 1; n <= JoinedListFieldLimit; ++n) {
        if (start > text.size())
            return; // fewer separators than fields: the field is empty
        qsizetype bar = text.indexOf(u'|', start);
        if (bar < 0)
            bar = text.size();
        const QStringView field = text.mid(start, bar - start);
        start = bar + 1;
        if (n <= skip)
            continue;
        if (field.isEmpty())
            return;
        if (visit(field.toString()))
            return;
    }
}

} // namespace

std::vector<std::pair<int, QString>> JoinedListFields(const QString &joined, int skip) {
    std::vector<std::pair<int, QString>> fields;
    int n = skip < 0 ? 0 : skip;
    ForEachField(joined, skip, [&](const QString &field) {
        fields.emplace_back(++n, field);
        return false;
    });
    return fields;
}

bool SettingFlag(const QString &flags, int position) {
    return support::CharAtOr(flags, position, u'0') == u'1';
}

int YearEndChoice(const QString &flags) {
    const QChar c = support::CharAtOr(flags, 5, u'1');
    // One character cleans to at most one digit (or to "0"): it always reads.
    qint64 value = 0;
    support::ReadInt(QStringView(&c, 1), value, nullptr);
    if (value < 1)
        return 1;
    if (value > 2)
        return 2;
    return int(value);
}

bool IsYearEndAccrualDate(int yearEndChoice, bool everyYearEnd, DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    if (yearEndChoice == 2)
        return d == 1 && m == 1 && (everyYearEnd || support::IsLeapYear(y - 1) || support::IsLeapYear(y));
    return d == 31 && m == 12 && (everyYearEnd || support::IsLeapYear(y) || support::IsLeapYear(y + 1));
}

bool IsYearEndAccrualDate(const QString &flags, DayNumber day) {
    return IsYearEndAccrualDate(YearEndChoice(flags), SettingFlag(flags, 3), day);
}

} // namespace deposit
