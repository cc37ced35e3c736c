// Entry lines, joined lists, option flags and the date check of entry lists.
#include "common/convert_fixture.h"
#include "common/lenient.h"
#include "deposit/entrylines.h"
#include "deposit/validation.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <limits>

using namespace deposit;

namespace {

DayNumber D(int y, int m, int d) {
    return support::EncodeDayNumber(y, m, d);
}

class EntryLinesTest : public CollectedMessagesTest {};

} // namespace

TEST_F(EntryLinesTest, ParseEntryLine) {
    struct Case {
        const char *line;
        DayNumber day;
        double amount;
    } cases[] = {
        {"15.06.2024 1500", 45458, 1500},
        {"15.06.2024", D(2024, 6, 15), 0},
        {"15.06.2024 abc", D(2024, 6, 15), 0},
        {"31.11.2024 5", D(2024, 11, 30), 5},
        {"31.04.2024 10", D(2024, 4, 30), 10},
        {"29.02.2023 10", D(2023, 2, 28), 10},
        {"05.03.2024 1 000,50 руб.", D(2024, 3, 5), 1000.5},
        {"05.03.2024 -7.25", D(2024, 3, 5), -7.25},
        {"1.1.2020 3", D(2020, 1, 1), 3},
        // No valid day at all: 0, never a crash.
        {"00.01.2024 1", 0, 1},
        {"01.13.2024 1", 0, 1},
        {"01.01.0000 1", 0, 1},
        {"01.01.10000 1", 0, 1},
        {"01.01.20201", 0, 0},
        {"-5.01.2024 1", 0, 1},
        {"", 0, 0},
        {".01.2024 1", 0, 0},
        {"01..2024 1", 0, 0},
        {"01.2024 1", 0, 0},
        {"01.01.0001", FirstDayNumber, 0},
        {"31.12.9999 2", LastDayNumber, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedEntry e = lenient::ParseEntryLine(QString::fromUtf8(c.line));
        EXPECT_EQ(e.day, c.day);
        EXPECT_DOUBLE_EQ(e.amount, c.amount);
        EXPECT_EQ(lenient::EntryLineDate(QString::fromUtf8(c.line)), c.day);
    }
    EXPECT_TRUE(messages.isEmpty());

    // Parts too long for 64 bits give their message and count as 0.
    EXPECT_EQ(lenient::EntryLineDate(QStringLiteral("99999999999999999999.01.2024")), 0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(EntryLinesTest, AddMonths) {
    struct Case {
        DayNumber date;
        int months, day;
        DayNumber expected;
    } cases[] = {
        {D(2024, 1, 31), 1, 31, D(2024, 2, 29)},
        {D(2024, 2, 29), 1, 31, D(2024, 3, 31)},
        {D(2024, 3, 15), -3, 0, D(2023, 12, 15)},
        {D(2024, 10, 10), 2, 0, D(2024, 12, 10)},
        {D(2024, 8, 31), 1, 31, D(2024, 9, 30)},
        {D(2024, 9, 30), 1, 31, D(2024, 10, 31)},
        {D(2024, 5, 20), 0, 31, D(2024, 5, 31)},
        {D(2024, 2, 10), 0, 30, D(2024, 2, 29)},
        {D(2024, 1, 15), -1, 0, D(2023, 12, 15)},
        {D(2024, 1, 15), -13, 0, D(2022, 12, 15)},
        {D(2024, 1, 15), -12, 0, D(2023, 1, 15)},
        {D(2024, 12, 15), 1, 0, D(2025, 1, 15)},
        {D(2024, 6, 15), 120, 0, D(2034, 6, 15)},
        // Held within 01.01.0001..31.12.9999.
        {D(9999, 12, 1), 1, 1, LastDayNumber},
        {D(2024, 1, 1), std::numeric_limits<int>::max(), 1, LastDayNumber},
        {D(1, 1, 1), -1, 1, FirstDayNumber},
        {D(2024, 1, 1), std::numeric_limits<int>::min(), 1, FirstDayNumber},
        // Not a date at all.
        {LastDayNumber + 1, 1, 1, 0},
        {std::numeric_limits<DayNumber>::min(), 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(support::DateToText(c.date).toStdString() + " " + std::to_string(c.months));
        EXPECT_EQ(AddMonths(c.date, c.months, c.day), c.expected);
    }
}

TEST_F(EntryLinesTest, JoinedListsAndNextEntry) {
    double amount = -1;
    const QString rates = QStringLiteral("11,25|01.02.2024 12|01.03.2024 13|01.02.2024 99");
    EXPECT_TRUE(lenient::FindDateInList(D(2024, 2, 1), 1, rates, amount));
    EXPECT_DOUBLE_EQ(amount, 12);                                          // the first field of that day wins
    EXPECT_TRUE(lenient::FindDateInList(D(2024, 2, 1), 3, rates, amount)); // skipping the first match
    EXPECT_DOUBLE_EQ(amount, 99);
    EXPECT_FALSE(lenient::ListHasDate(0, 1, rates)); // "11,25" is never read as a line
    // An empty field ends the list.
    EXPECT_FALSE(lenient::ListHasDate(D(2024, 1, 20), 0, QStringLiteral("10.01.2024 5||20.01.2024 7")));
    EXPECT_TRUE(lenient::ListHasDate(D(2024, 1, 10), 0, QStringLiteral("10.01.2024 5||20.01.2024 7")));
    EXPECT_FALSE(lenient::ListHasDate(D(2024, 1, 10), 0, QString()));

    // At most 255 fields are read.
    QStringList fields;
    for (int i = 0; i < 300; ++i)
        fields << support::DateToText(D(2000, 1, 1) + i) + QStringLiteral(" 1");
    const QString joined = fields.join(u'|');
    EXPECT_TRUE(lenient::ListHasDate(D(2000, 1, 1) + 254, 0, joined));
    EXPECT_FALSE(lenient::ListHasDate(D(2000, 1, 1) + 255, 0, joined));
    EXPECT_FALSE(lenient::ListHasDate(D(2000, 1, 1) + 255, 1, joined));
    EXPECT_EQ(lenient::ParseJoinedList(joined, 0).size(), 255u);
    EXPECT_EQ(lenient::ParseJoinedList(joined, 1).size(), 254u);

    const EntryList list = {QStringLiteral("01.01.2024 1"), QStringLiteral("02.01.2024 2")};
    lenient::NextEntryResult n = lenient::NextEntry(list, -1);
    EXPECT_EQ(n.index, 0);
    EXPECT_EQ(n.day, D(2024, 1, 1));
    n = lenient::NextEntry(list, 1);
    EXPECT_EQ(n.index, -1);
    EXPECT_EQ(n.day, 0);
    EXPECT_EQ(lenient::NextEntry(EntryList(), -1).index, -1);
    EXPECT_EQ(lenient::NextEntry(list, std::numeric_limits<int>::max()).index, -1);
    EXPECT_EQ(lenient::NextEntry(list, -7).index, -1);
}

TEST_F(EntryLinesTest, OptionFlags) {
    struct Case {
        const char *flags;
        bool p1, p2, p3, p4;
        int choice;
    } cases[] = {
        {"", false, false, false, false, 1},      {"0000", false, false, false, false, 1},
        {"11012", true, true, false, true, 2},    {"00007", false, false, false, false, 2},
        {"xxxx0", false, false, false, false, 1}, {"1", true, false, false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        const QString f = QString::fromLatin1(c.flags);
        EXPECT_EQ(SettingFlag(f, 1), c.p1);
        EXPECT_EQ(SettingFlag(f, 2), c.p2);
        EXPECT_EQ(SettingFlag(f, 3), c.p3);
        EXPECT_EQ(SettingFlag(f, 4), c.p4);
        EXPECT_EQ(YearEndChoice(f), c.choice);
    }
    EXPECT_TRUE(IsYearEndAccrualDate(QString(), D(2003, 12, 31)));
    EXPECT_FALSE(IsYearEndAccrualDate(QString(), D(2002, 12, 31)));
    EXPECT_TRUE(IsYearEndAccrualDate(QStringLiteral("001"), D(2002, 12, 31)));
    EXPECT_TRUE(IsYearEndAccrualDate(QStringLiteral("00002"), D(2005, 1, 1)));
    EXPECT_FALSE(IsYearEndAccrualDate(QStringLiteral("00002"), D(2003, 1, 1)));
    EXPECT_FALSE(IsYearEndAccrualDate(QStringLiteral("00002"), D(2004, 12, 31)));
    EXPECT_FALSE(IsYearEndAccrualDate(QString(), D(2004, 1, 1)));
}

// A blank line (or one of spaces) is named after the colon; other bad lines keep their text, and
// each message names its own line whatever comes between.
TEST_F(EntryLinesTest, BlankLinesAreNamed) {
    const QString blank = QStringLiteral("пустая строка (удалите ее "
                                         "или впишите дату и сумму)");
    const QStringList list = {QStringLiteral("01.01.2020 1"), QString(), QStringLiteral("1.1.2020 5"),
                              QStringLiteral("05.05.2024 1"), QStringLiteral("   ")};
    QStringList reported;
    EXPECT_FALSE(ValidateEntryDates(list, QStringLiteral("Приход"), true,
                                    NamingBlankLines(list, [&](const QString &m) { reported << m; })));
    const QString head = QStringLiteral("В текстовом поле \"Приход\" %1-я строка содержит неверную дату: ");
    EXPECT_EQ(reported, (QStringList{head.arg(2) + blank, head.arg(3) + QStringLiteral("1.1.2020 5"),
                                     head.arg(5) + blank}));
    EXPECT_TRUE(ValidateEntryDates({QStringLiteral("01.01.2020 1")}, QStringLiteral("x"), true,
                                   NamingBlankLines({QStringLiteral("01.01.2020 1")}, {})));
}

TEST_F(EntryLinesTest, ValidateEntryDates) {
    QStringList reported;
    const ValidationReporter report = [&](const QString &m) { reported << m; };
    EXPECT_TRUE(ValidateEntryDates({}, QStringLiteral("Приход"), false, report));
    EXPECT_TRUE(ValidateEntryDates(
        {QStringLiteral("01.01.2020 100"), QStringLiteral("01.01.2020"), QStringLiteral("29.02.2024 1")},
        QStringLiteral("Приход"), false, report));
    EXPECT_TRUE(reported.isEmpty());

    const QStringList list = {QStringLiteral("01.01.2020 1"), QStringLiteral("1.1.2020 100"),
                              QStringLiteral("31.02.2024 10"), QStringLiteral("05.05.2024 1"),
                              QStringLiteral("")};
    EXPECT_FALSE(ValidateEntryDates(list, QStringLiteral("Расход"), false, report));
    EXPECT_EQ(reported, QStringList{QStringLiteral(
                            "В текстовом поле \"Расход\" 2-я строка содержит неверную дату: 1.1.2020 100")});
    reported.clear();
    EXPECT_FALSE(ValidateEntryDates(list, QStringLiteral("Пролонгация"), true, report));
    ASSERT_EQ(reported.size(), 3);
    EXPECT_EQ(
        reported[1],
        QStringLiteral("В текстовом поле \"Пролонгация\" 3-я строка содержит неверную дату: 31.02.2024 10"));
    EXPECT_EQ(reported[2],
              QStringLiteral("В текстовом поле \"Пролонгация\" 5-я строка содержит неверную дату: "));
    reported.clear();
    EXPECT_FALSE(ValidateEntryDates({QString(), QString()}, QStringLiteral("%1"), false, report));
    EXPECT_EQ(reported,
              QStringList{QStringLiteral("В текстовом поле \"%1\" 1-я строка содержит неверную дату: ")});
    EXPECT_FALSE(ValidateEntryDates({QStringLiteral("29.02.2023 1")}, QStringLiteral("x"), false, {}));
}
