// Number, date and text conversion of the support library.
#include "common/lenient.h"
#include "support/convert.h"

#include "buildinfo.h"

#include <QDate>
#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <limits>

using namespace support;

namespace {

// Pins the decimal separator and records every conversion message.
class ConvertFixture : public ::testing::Test {
protected:
    QStringList messages;
    lenient::ScopedSink collect_{[this](const QString &m) { messages.append(m); }};
};

// Expected texts are written with ','; with '.' as the separator every ',' becomes '.'.
QString WithSep(const char *text, QChar sep) {
    QString s = QString::fromUtf8(text);
    s.replace(u',', sep);
    return s;
}

const QChar kSeps[] = {u',', u'.'};

} // namespace

TEST_F(ConvertFixture, RenderingsOfReals) {
    struct Case {
        double v;
        const char *number, *formatted;
    };
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {1.0, "1", "1"},
        {-1.5, "-1,5", "-1,5"},
        {0.0001, "0,0001", "0,0001"},
        {0.00009, "9E-5", "9E-005"},
        {0.000015, "1,5E-5", "1,5E-005"},
        {1e15, "1E15", "1E015"},
        {-1e15, "-1E15", "-1E015"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {999999999999999.5, "1E15", "1E015"}, // the carry of rounding raises the exponent
        {1234567890123456.0, "1,23456789012346E15", "1,23456789012346E015"},
        {100.0, "100", "100"},
        {14.7945205479452, "14,7945205479452", "14,7945205479452"},
        {36.1643835616438, "36,1643835616438", "36,1643835616438"},
        {100.000748559024, "100,000748559024", "100,000748559024"},
        {0.000748559023890039, "0,000748559023890039", "0,000748559023890039"},
        {0.1 + 0.2, "0,3", "0,3"},
        {1.0 / 3.0, "0,333333333333333", "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667", "0,666666666666667"},
        {1e300, "1E300", "1E300"},
        {1.5e-300, "1,5E-300", "1,5E-300"},
        {5e-324, "4,94065645841247E-324", "4,94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1,79769313486232E308", "1,79769313486232E308"},
    };
    for (QChar sep : kSeps) {
        const support::testing::ScopedDecimalSeparator pin(sep);
        for (const Case &c : cases) {
            EXPECT_EQ(NumberText(c.v), WithSep(c.number, sep)) << c.number;
            EXPECT_EQ(FormattedNumber(c.v), WithSep(c.formatted, sep)) << c.formatted;
        }
    }
}

TEST_F(ConvertFixture, MoneyTextRoundsHalvesAwayFromZeroOnTheDecimalExpansion) {
    struct Case {
        double v;
        const char *text;
    };
    const Case cases[] = {
        {98.7654321, "98,77"}, {0.125, "0,13"},
        {2.675, "2,67"},       {-0.004, "0,00"},
        {-0.005, "-0,01"},     {0.005, "0,01"},
        {0.0049, "0,00"},      {0.995, "0,99"},
        {0.0, "0,00"},         {-0.0, "0,00"},
        {1e-20, "0,00"},       {1234.5, "1234,50"},
        {-12.345, "-12,35"},   {9.995, "9,99"},
        {99.996, "100,00"},    {1e20, "100000000000000000000,00"},
        {1.005, "1,00"},       {-98.7654321, "-98,77"},
    };
    for (QChar sep : kSeps) {
        const support::testing::ScopedDecimalSeparator pin(sep);
        for (const Case &c : cases)
            EXPECT_EQ(MoneyText(c.v), WithSep(c.text, sep)) << c.text;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConvertFixture, NonFiniteValuesAreWrittenSafely) {
    const support::testing::ScopedDecimalSeparator pin(u',');
    EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    EXPECT_EQ(FormattedNumber(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
    EXPECT_EQ(MoneyText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
}

TEST_F(ConvertFixture, CleanNumberTextTouchesOnlyTheUsersSeparator) {
    const support::testing::ScopedDecimalSeparator pin(u',');
    const QString real = QStringLiteral("0123456789-.,");
    EXPECT_EQ(CleanNumberText(QStringLiteral("1.2,3,4"), real), QStringLiteral("1.2,34"));
    EXPECT_EQ(CleanNumberText(QStringLiteral("-,5,"), real), QStringLiteral("-5"));
    EXPECT_EQ(CleanNumberText(QStringLiteral("5,"), real), QStringLiteral("5"));
    EXPECT_EQ(CleanNumberText(QStringLiteral(" - "), real), QStringLiteral("0"));
    EXPECT_EQ(CleanNumberText(QString(), real), QStringLiteral("0"));
    EXPECT_EQ(CleanNumberText(QStringLiteral(","), real), QStringLiteral("0"));
    const support::testing::ScopedDecimalSeparator other(u';'); // neither ',' nor '.': ',' takes its part
    EXPECT_EQ(CleanNumberText(QStringLiteral(",1,2"), real), QStringLiteral("12"));
}

TEST_F(ConvertFixture, TextToFloatIsLenient) {
    struct Case {
        const char *text;
        double v;
    };
    const Case cases[] = {
        {"", 0},
        {"-", 0},
        {"abc", 0},
        {"12.5", 12.5},
        {"12,5", 12.5},
        {"1 234,56", 1234.56},
        {"1.234,5", 1.2345},
        {"1,2,3", 1.23},
        {",5", 5},
        {"-,5", -5},
        {"5,", 5},
        {"--5", -5},
        {"5-", 5},
        {"1-2", 12},
        {"2,5e3", 2500},
        {"2,5E-3", 0.0025},
        {"1e+5", 100000},
        {"1e", 1},
        {"e5", 5},
        {"-e5", 0},
        {"3E2e1", 320},
        {" 7 руб.", 7},
        {"1e-999", 0},
        {"4,9e-324", 5e-324},
        {"1,7976931348623157e308", std::numeric_limits<double>::max()},
        {"0e99999999999999999999", 0},
    };
    for (QChar sep : kSeps) {
        const support::testing::ScopedDecimalSeparator pin(sep);
        for (const Case &c : cases)
            EXPECT_EQ(lenient::TextToFloat(QString::fromUtf8(c.text)), c.v)
                << c.text << " sep " << char(sep.unicode());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

TEST_F(ConvertFixture, TextToFloatBeyondDoubleRangeShowsTheMessage) {
    for (QChar sep : kSeps) {
        const support::testing::ScopedDecimalSeparator pin(sep);
        messages.clear();
        EXPECT_EQ(lenient::TextToFloat(QStringLiteral("1e999")), 0.0);
        EXPECT_EQ(lenient::TextToFloat(QStringLiteral("-1") + QString(400, u'0')), 0.0);
        EXPECT_EQ(lenient::TextToFloat(QStringLiteral("1e99999999999999999999")), 0.0);
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("'1E999' is not a valid floating point value.")));
        EXPECT_TRUE(
            messages[0].contains(QStringLiteral("Не могу перевести '1E999' в дробное десятичное число.")));
        EXPECT_TRUE(messages[0].contains(QStringLiteral("настроенный Вашей операционной системой - '") + sep +
                                         QStringLiteral("'. Попробуйте")));
    }
}

TEST_F(ConvertFixture, ForeignRegionalSeparatorRejectsBothMarks) {
    const QChar arabic(char16_t(0x066B));
    const support::testing::ScopedDecimalSeparator pin(arabic);
    EXPECT_EQ(lenient::TextToFloat(QStringLiteral("15")), 15.0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(lenient::TextToFloat(QStringLiteral("1,5")), 0.0);
    EXPECT_EQ(lenient::TextToFloat(QStringLiteral("1.5")), 0.0);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("'1,5' is not a valid floating point value.")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("системой - '") + arabic + QStringLiteral("'.")));
}

TEST_F(ConvertFixture, ConvertErrorMessageHasItsThirteenLines) {
    const QString m = ConvertErrorMessage(QStringLiteral("X1"), QStringLiteral("integer"),
                                          QStringLiteral("целое"), QStringLiteral("Причина."));
    const QStringList lines = m.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("Программа \"") + AppTitle() + QStringLiteral("\" выдала ошибку:"));
    EXPECT_EQ(lines[1], QStringLiteral("'X1' is not a valid integer value."));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("Перевод ошибки:"));
    EXPECT_EQ(lines[4], QStringLiteral("Не могу перевести 'X1' в целое число."));
    EXPECT_EQ(lines[6], QStringLiteral("Возможные причины:"));
    EXPECT_EQ(lines[7], QStringLiteral("- Причина."));
    EXPECT_EQ(
        lines[8],
        QStringLiteral("- Вы ввели слишком длинное число. Попробуйте его сократить в разумных пределах."));
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("- Ваша операционная система работает не по-русски.")));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("- Ваш процессор перегрелся.")));
    EXPECT_EQ(lines[11], QString());
    EXPECT_EQ(lines[12], QStringLiteral("С уважением, ") + QString::fromUtf8(buildinfo::AuthorName) + u'!');
    EXPECT_FALSE(m.endsWith(u'\n'));
}

TEST_F(ConvertFixture, TextToIntIgnoresSeparatorsAndReportsOverflow) {
    for (QChar sep : kSeps) {
        const support::testing::ScopedDecimalSeparator pin(sep);
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("12,7")), 127);
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("12.7")), 127);
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("  -42  ")), -42);
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("4-2")), 42);
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("abc")), 0);
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("-9223372036854775808")),
                  std::numeric_limits<qint64>::min());
        EXPECT_EQ(lenient::TextToInt(QStringLiteral("9223372036854775807")),
                  std::numeric_limits<qint64>::max());
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(lenient::TextToInt(QString(20, u'9')), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("'99999999999999999999' is not a valid integer value.")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("в целое число.")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("- Неверно настроен формат отображения чисел.")));
}

TEST_F(ConvertFixture, TextToDateTable) {
    struct Case {
        const char *text;
        bool valid;
        int y, m, d;
    };
    const Case cases[] = {
        {"1.2.2020", true, 2020, 2, 1},
        {"29.02.2020", true, 2020, 2, 29},
        {"29.02.2019", false, 0, 0, 0},
        {"31.04.2021", false, 0, 0, 0},
        {".02.2020", false, 0, 0, 0},
        {"1.2", false, 0, 0, 0},
        {"1..2020", false, 0, 0, 0},
        {"12..2020", false, 0, 0, 0},
        {"01.02.20", true, 20, 2, 1},
        {"01.02.2020 10:00", false, 0, 0, 0},
        {"1a.2b.2020", true, 2020, 2, 1},
        {"29.02.2000", true, 2000, 2, 29},
        {"29.02.1900", false, 0, 0, 0},
        {"31.12.9999", true, 9999, 12, 31},
        {"01.01.0001", true, 1, 1, 1},
        {"01.01.0", false, 0, 0, 0},
        {"01.01.10000", false, 0, 0, 0},
        {"00.01.2020", false, 0, 0, 0},
        {"-1.01.2020", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        // The usual ten characters, read without the general path.
        {"31.12.2020", true, 2020, 12, 31},
        {"01.13.2020", false, 0, 0, 0},
        {"15.00.2020", false, 0, 0, 0},
        {"01.01.0000", false, 0, 0, 0},
        {"30.02.2024", false, 0, 0, 0},
        {"01.1a.2020", true, 2020, 1, 1},
    };
    for (const Case &c : cases) {
        double date = 123;
        EXPECT_EQ(lenient::TextToDate(QString::fromUtf8(c.text), date), c.valid) << c.text;
        EXPECT_EQ(IsDateText(QString::fromUtf8(c.text)), c.valid) << c.text;
        const double expected = c.valid ? EncodeDayNumber(c.y, c.m, c.d) : 0.0;
        EXPECT_EQ(date, expected) << c.text;
    }
    EXPECT_TRUE(messages.isEmpty());
    double date = 5;
    EXPECT_FALSE(lenient::TextToDate(QStringLiteral("1.1.") + QString(25, u'9'), date));
    EXPECT_EQ(date, 0.0);
    EXPECT_EQ(messages.size(), 1); // only the integer message of the too long part
}

TEST(ConvertDates, DayNumbersMatchTheGregorianCalendarOverTheWholeRange) {
    const qint64 julianOfDayZero = QDate(1899, 12, 30).toJulianDay();
    EXPECT_EQ(EncodeDayNumber(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDayNumber(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDayNumber(9999, 12, 31), 2958465);
    for (qint32 n = -693593; n <= 2958465; ++n) {
        int y = 0, m = 0, d = 0;
        DecodeDayNumber(n, y, m, d);
        const QDate q = QDate::fromJulianDay(julianOfDayZero + n);
        if (y != q.year() || m != q.month() || d != q.day() || EncodeDayNumber(y, m, d) != n) {
            FAIL() << "day " << n << ": " << y << "-" << m << "-" << d;
        }
    }
}

// Beyond the years 1..9999 the calendar goes on (proleptic Gregorian) to the ends of the day
// numbers; a day or month beyond its range counts on into the following ones.
TEST(ConvertDates, CalendarBeyondTheUsualRange) {
    struct Day {
        qint32 n;
        int y, m, d;
    };
    const Day days[] = {
        {std::numeric_limits<qint32>::min(), -5877711, 6, 20},
        {std::numeric_limits<qint32>::max(), 5881510, 7, 10},
        {-693594, 0, 12, 31},
        {-1131867, -1199, 1, 18},
        {-1132190, -1200, 3, 1},
    };
    for (const Day &c : days) {
        int y = 0, m = 0, d = 0;
        DecodeDayNumber(c.n, y, m, d);
        EXPECT_EQ(QList<int>({y, m, d}), QList<int>({c.y, c.m, c.d})) << c.n;
        EXPECT_EQ(EncodeDayNumber(c.y, c.m, c.d), c.n) << c.n;
    }
    struct Overflow {
        int y, m, d, sameY, sameM, sameD;
    };
    const Overflow overflows[] = {
        {2023, 2, 31, 2023, 3, 3}, {2020, 13, 1, 2021, 1, 1},  {2020, 0, 1, 2019, 12, 1},
        {2024, 2, 30, 2024, 3, 1}, {2021, 12, 32, 2022, 1, 1},
    };
    for (const Overflow &c : overflows)
        EXPECT_EQ(EncodeDayNumber(c.y, c.m, c.d), EncodeDayNumber(c.sameY, c.sameM, c.sameD))
            << c.y << "-" << c.m << "-" << c.d;
    const int leap[] = {0, -4, -400, 2000, 2400, 12000};
    const int common[] = {-1, -100, 1900, 2100, 10100};
    for (int y : leap) {
        EXPECT_TRUE(IsLeapYear(y)) << y;
        EXPECT_EQ(DaysInMonth(y, 2), 29) << y;
    }
    for (int y : common) {
        EXPECT_FALSE(IsLeapYear(y)) << y;
        EXPECT_EQ(DaysInMonth(y, 2), 28) << y;
    }
    EXPECT_EQ(DaysInMonth(2020, 0), 0);
    EXPECT_EQ(DaysInMonth(2020, 13), 0);
    EXPECT_FALSE(IsValidDate(0, 1, 1));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
}

TEST(ConvertDates, DateToText) {
    EXPECT_EQ(DateToText(0), QStringLiteral("30.12.1899"));
    EXPECT_EQ(DateToText(EncodeDayNumber(2021, 3, 5) + 0.75), QStringLiteral("05.03.2021"));
    EXPECT_EQ(DateToText(-1.5), QStringLiteral("29.12.1899")); // whole part toward zero
    EXPECT_EQ(DateToText(EmptyDateMarker), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Values beyond the calendar are held at its ends.
    EXPECT_EQ(DateToText(-1e12), QStringLiteral("01.01.0001"));
    EXPECT_EQ(DateToText(1e300), QStringLiteral("31.12.9999"));
    EXPECT_EQ(DateToText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("30.12.1899"));
    const double now = NowDateTime();
    EXPECT_EQ(DateToText(now), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_GE(now - std::floor(now), 0.0);
    EXPECT_EQ(CurrentYear(), QDate::currentDate().year());
}

TEST(ConvertText, PositionsFieldsAndCharacters) {
    EXPECT_EQ(PosFrom(QStringLiteral("."), 0, QStringLiteral("a.b")), 2);
    EXPECT_EQ(PosFrom(QStringLiteral("."), 3, QStringLiteral("a.b")), 0);
    EXPECT_EQ(PosFrom(QStringLiteral("."), 3, QStringLiteral("a.b.c")), 4);
    EXPECT_EQ(PosFrom(QStringLiteral("."), 99, QStringLiteral("a.b.c")), 0);
    EXPECT_EQ(PosFrom(QString(), 1, QStringLiteral("abc")), 0);

    EXPECT_EQ(CharAtOr(QStringLiteral("abc"), 0, u'x'), u'a');
    EXPECT_EQ(CharAtOr(QStringLiteral("abc"), -5, u'x'), u'a');
    EXPECT_EQ(CharAtOr(QStringLiteral("abc"), 3, u'x'), u'c');
    EXPECT_EQ(CharAtOr(QStringLiteral("abc"), 4, u'x'), u'x');
    EXPECT_EQ(CharAtOr(QString(), 1, u'x'), u'x');

    struct Case {
        const char *text;
        int n;
        const char *field;
    };
    const Case cases[] = {
        {"a|bc|d", 1, "a"},
        {"a|bc|d", 2, "bc"},
        {"a|bc|d", 3, "d"},
        {"a|bc|d", 4, ""},
        {"a|bc|d", 0, "a"},
        {"|x", 1, ""},
        {"|x", 2, "x"},
        {"abc", 1, "abc"},
        {"abc", 2, ""},
        {"a||b", 2, ""},
        {"a||b", 3, "b"},
        {"", 1, ""},
        {"10,5|01.02.2024 7", 2, "01.02.2024 7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtractField(QString::fromUtf8(c.text), c.n, u'|'), QString::fromUtf8(c.field))
            << c.text << " #" << c.n;

    EXPECT_TRUE(TextIsOneOf(QStringLiteral("b"), {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(TextIsOneOf(QStringLiteral("B"), {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(TextIsOneOf(QStringLiteral("a"), {}));
}

TEST(ConvertLocale, SeparatorFollowsTheLocaleUnlessPinned) {
    const QString point = QLocale::system().decimalPoint();
    const QChar system = point.isEmpty() ? QChar(u'.') : point.at(0);
    EXPECT_EQ(LocaleDecimalSeparator(), system);
    {
        const support::testing::ScopedDecimalSeparator pin(u';');
        {
            const support::testing::ScopedDecimalSeparator inner(u'.');
            EXPECT_EQ(LocaleDecimalSeparator(), QChar(u'.'));
        }
        EXPECT_EQ(LocaleDecimalSeparator(), QChar(u';')); // each guard puts back what it found
    }
    EXPECT_EQ(LocaleDecimalSeparator(), system);
}

// Settings, options and data files: one strict reader, the same in every locale.
TEST(PlainNumbers, StrictAndTheSameInEveryLocale) {
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {{"13", 13},
                 {" 16,5 ", 16.5},
                 {"16.5%", 16.5},
                 {"1 400 000", 1400000},
                 {"1\u00A0400\u00A0000,50", 1400000.5},
                 {"-2", -2},
                 {"+0,5", 0.5},
                 {",5", 0.5},
                 {"5.", 5},
                 {"", std::nullopt},
                 {"%", std::nullopt},
                 {"12abc", std::nullopt},
                 {"1 40 000", std::nullopt},
                 {"1,2,3", std::nullopt},
                 {"1e5", std::nullopt},
                 {"- 5", std::nullopt}};
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        support::testing::ScopedDecimalSeparator pinned{separator};
        for (const auto &c : cases)
            EXPECT_EQ(support::ReadPlainNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    EXPECT_FALSE(support::ReadPlainNumber(QString(400, u'9')));
}
