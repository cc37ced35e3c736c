// Entry lines "dd.mm.yyyy amount", their date check, joined lists and month arithmetic.
//
// Input: byte 0 picks the decimal separator (bits 0-1) and how the text is decoded (bits 2-3);
// byte 1 is the number of fields to skip in a joined list; bytes 2-5 a number of months
// (big-endian) and byte 6 a day of month for AddMonths; the rest is an entry list, one line per
// line (the first line doubles as the option flags).
#include "../tests/common/lenient.h"
#include "fuzz_util.h"

#include "deposit/entrylines.h"
#include "deposit/validation.h"
#include "support/convert.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace deposit;

namespace {

bool InCalendar(DayNumber day) {
    return day >= FirstDayNumber && day <= LastDayNumber;
}

void CheckLine(const QString &line) {
    const ParsedEntry e = lenient::ParseEntryLine(line);
    FUZZ_CHECK(e.day == 0 || InCalendar(e.day));
    FUZZ_CHECK(std::isfinite(e.amount));
    FUZZ_CHECK(lenient::EntryLineDate(line) == e.day);
    const double amount = lenient::EntryLineAmount(line);
    FUZZ_CHECK(amount == e.amount || (std::isnan(amount) && std::isnan(e.amount)));

    // A line in the canonical form that passes the date check has exactly that date.
    static const QRegularExpression canonical(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}( |$)"));
    if (canonical.match(line).hasMatch()) {
        double date = 0;
        if (lenient::TextToDate(line.left(10), date))
            FUZZ_CHECK(e.day == DayNumber(date));
    }
}

void CheckValidation(const QStringList &lines) {
    qsizetype invalid = 0, firstInvalid = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!support::IsDateText(lines.at(i).left(10))) {
            if (firstInvalid < 0)
                firstInvalid = i;
            ++invalid;
        }
    }
    QStringList all, first;
    const bool validAll = ValidateEntryDates(lines, QStringLiteral("Приход"), true,
                                             [&all](const QString &m) { all.append(m); });
    const bool validFirst = ValidateEntryDates(lines, QStringLiteral("Расход"), false,
                                               [&first](const QString &m) { first.append(m); });
    FUZZ_CHECK(validAll == (invalid == 0) && validFirst == validAll);
    FUZZ_CHECK(all.size() == invalid);
    FUZZ_CHECK(first.size() == (invalid ? 1 : 0));
    if (invalid)
        FUZZ_CHECK_EQ_TEXT(first.at(0), InvalidDateMessage(QStringLiteral("Расход"), int(firstInvalid + 1),
                                                           lines.at(firstInvalid)));
}

// The joined-list search as the fields are defined: field n is ExtractField(joined, n, '|').
void CheckJoinedList(const QStringList &lines, int skip) {
    const QString joined = lines.join(u'|');
    std::vector<ParsedEntry> expected;
    for (int n = std::max(skip, 0) + 1; n <= JoinedListFieldLimit; ++n) {
        const QString field = support::ExtractField(joined, n, u'|');
        if (field.isEmpty())
            break;
        expected.push_back(lenient::ParseEntryLine(field));
    }
    const std::vector<ParsedEntry> parsed = lenient::ParseJoinedList(joined, skip);
    FUZZ_CHECK(parsed.size() == expected.size());
    for (size_t i = 0; i < parsed.size(); ++i)
        FUZZ_CHECK(parsed[i].day == expected[i].day);
    for (size_t i = 0; i < expected.size() && i < 16; ++i) {
        double amount = 0;
        FUZZ_CHECK(lenient::FindDateInList(expected[i].day, skip, joined, amount));
        const auto first = std::find_if(expected.begin(), expected.end(),
                                        [&](const ParsedEntry &e) { return e.day == expected[i].day; });
        FUZZ_CHECK(amount == first->amount || (std::isnan(amount) && std::isnan(first->amount)));
        FUZZ_CHECK(lenient::ListHasDate(expected[i].day, skip, joined));
    }
}

// Month arithmetic: the month moves by exactly `months`, the day is the asked one lowered until
// valid; a result beyond the calendar is held at its end.
void CheckAddMonths(DayNumber date, int months, int dayOfMonth) {
    const DayNumber r = AddMonths(date, months, dayOfMonth);
    if (!InCalendar(date)) {
        FUZZ_CHECK(r == 0);
        return;
    }
    FUZZ_CHECK(InCalendar(r));
    int y0 = 0, m0 = 0, d0 = 0, y = 0, m = 0, d = 0;
    support::DecodeDayNumber(date, y0, m0, d0);
    support::DecodeDayNumber(r, y, m, d);
    const qint64 target = qint64(y0) * 12 + (m0 - 1) + months;
    if (target < 12) {
        FUZZ_CHECK(r == FirstDayNumber);
        return;
    }
    if (target > qint64(9999) * 12 + 11) {
        FUZZ_CHECK(r == LastDayNumber);
        return;
    }
    FUZZ_CHECK(qint64(y) * 12 + (m - 1) == target);
    const int want = dayOfMonth > 0 ? dayOfMonth : d0;
    FUZZ_CHECK(d == std::min(want, support::DaysInMonth(y, m)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    fuzz::Reader in(data, size);
    const std::uint8_t mode = in.byte();
    const int skip = static_cast<std::int8_t>(in.byte());
    const int months = in.int32();
    const int dayOfMonth = static_cast<std::int8_t>(in.byte());
    support::SetDecimalSeparatorOverride(fuzz::SeparatorFromByte(mode));
    const QString text = fuzz::TextFromBytes(in.rest(), in.restSize(), mode >> 2);
    const QStringList lines = support::SplitListText(text);
    if (lines.size() > 300)
        return 0; // a joined list reads 255 fields; longer lists add nothing but time

    for (const QString &line : lines)
        CheckLine(line);
    CheckValidation(lines);
    CheckJoinedList(lines, skip);

    // Walking the list visits every line once.
    int steps = 0;
    for (lenient::NextEntryResult r = lenient::NextEntry(lines, -1); r.index >= 0;
         r = lenient::NextEntry(lines, r.index)) {
        FUZZ_CHECK(r.index == steps && r.day == lenient::EntryLineDate(lines.at(r.index)));
        ++steps;
    }
    FUZZ_CHECK(steps == lines.size());

    const QString flags = lines.value(0);
    const int choice = YearEndChoice(flags);
    FUZZ_CHECK(choice == 1 || choice == 2);
    for (const QString &line : lines.mid(0, 8)) {
        const DayNumber day = lenient::EntryLineDate(line);
        CheckAddMonths(day, months, dayOfMonth);
        CheckAddMonths(day, months % 240, dayOfMonth);
        if (IsYearEndAccrualDate(flags, day)) {
            int y = 0, m = 0, d = 0;
            support::DecodeDayNumber(day, y, m, d);
            FUZZ_CHECK(choice == 1 ? (m == 12 && d == 31) : (m == 1 && d == 1));
        }
    }
    CheckAddMonths(months, months % 1000, dayOfMonth);
    return 0;
}
