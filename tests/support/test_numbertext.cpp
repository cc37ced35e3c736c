// The program's texts of amounts and the amounts of its JSON outputs: one rounding rule for every
// JSON amount (the windows' MoneyText), the kopeck texts of the tables and the check, percents.
#include "common/lenient.h"
#include "support/convert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace support;

namespace {

// A JSON value as the command line writes it.
QString Json(const QJsonValue &value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

// Exact binary ties at the second decimal (x.125, x.375, x.625, x.875) go away from zero, both
// signs; values whose double lies just beside a tie (2.675, 1.005, 1.115 below it, 10.005 above
// it) go to the nearer kopeck even where the product with 100 rounds to a tie; never "-0".
TEST(JsonMoneyTest, OneRoundingRuleWithTies) {
    struct Case {
        double roubles;
        const char *json;
    };
    const Case cases[] = {
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {0.375, "0.38"},
        {0.625, "0.63"},
        {0.875, "0.88"},
        {-0.875, "-0.88"},
        {100.125, "100.13"},
        {12.5, "12.5"},
        {2.675, "2.67"},
        {1.005, "1"},
        {1.115, "1.11"},
        {10.005, "10.01"},
        {0.145, "0.14"},
        {-0.004, "0"},
        {-0.005, "-0.01"},
        {0.0, "0"},
        {-0.0, "0"},
        {10050.95, "10050.95"},
        {100000, "100000"},
        {1e-300, "0"},
        {123456789012.5, "123456789012.5"},
        {89999999999999.98, "89999999999999.98"}, // about the last amount that is rounded
        {9e13, "90000000000000"},                 // from here on, as it stands
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Json(JsonMoney(c.roubles)), QString::fromLatin1(c.json)) << c.json;
    EXPECT_EQ(Json(JsonKopecks(-5)), QStringLiteral("-0.05"));
    EXPECT_EQ(Json(JsonKopecks(1005095)), QStringLiteral("10050.95"));
    EXPECT_EQ(Json(JsonRate(9.3086214)), QStringLiteral("9.308621"));
    EXPECT_EQ(Json(JsonRate(std::nullopt)), QStringLiteral("null"));
}

// The JSON amount is the figure the windows write: MoneyText read back as a number, for amounts
// with three decimals (a tie in every eighth) and for arbitrary doubles.
TEST(JsonMoneyTest, AgreesWithMoneyText) {
    support::testing::ScopedDecimalSeparator point(u'.');
    QRandomGenerator random(20261216);
    for (int i = 0; i < 20000; ++i) {
        const double v = i % 2 == 0 ? double(qint64(random.bounded(2000000000)) - 1000000000) / 1000
                                    : (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(14));
        const QString text = MoneyText(v);
        const QJsonValue json = JsonMoney(v);
        ASSERT_TRUE(json.isDouble());
        EXPECT_EQ(json.toDouble(), text.toDouble() + 0.0) << text.toStdString();
        qint64 kopecks = 0;
        ASSERT_TRUE(MoneyKopecks(v, kopecks));
        EXPECT_EQ(KopecksText(kopecks), text);
    }
    qint64 kopecks = 1;
    EXPECT_FALSE(MoneyKopecks(9e13, kopecks));
    EXPECT_EQ(kopecks, 0);
    EXPECT_FALSE(MoneyKopecks(std::numeric_limits<double>::quiet_NaN(), kopecks));
}

// The amounts and balances of the summary lines are the money texts of their 15-digit texts, as
// if the text were typed and read again: a value a trace below a tie reads as the tie.
TEST(MoneyTextOfNumberTextTest, SameAsReadingTheNumberTextBack) {
    for (const QChar sep : {QChar(u','), QChar(u'.')}) {
        support::testing::ScopedDecimalSeparator pinned(sep);
        const double below = std::nextafter(0.125, 0.0);
        EXPECT_EQ(MoneyText(below), QStringLiteral("0%1").arg(sep) + QStringLiteral("12"));
        EXPECT_EQ(MoneyTextOfNumberText(below), QStringLiteral("0%1").arg(sep) + QStringLiteral("13"));
        QRandomGenerator random(7);
        std::vector<double> values = {0,     -0.0, 1.005,     2.675,    1e-5,
                                      -1e-4, 1e15, 1.2345e20, 9.87e300, -123.455};
        for (int i = 0; i < 5000; ++i) {
            values.push_back((random.generateDouble() - 0.3) * std::pow(10.0, random.bounded(18)));
            values.push_back(std::nextafter(double(random.bounded(100000)) / 8, 0.0));
        }
        for (const double v : values)
            EXPECT_EQ(MoneyTextOfNumberText(v), MoneyText(lenient::TextToFloat(NumberText(v))))
                << NumberText(v).toStdString();
    }
}

TEST(KopecksTextTest, Forms) {
    support::testing::ScopedDecimalSeparator comma(u',');
    EXPECT_EQ(KopecksText(0), QStringLiteral("0,00"));
    EXPECT_EQ(KopecksText(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(KopecksText(123456), QStringLiteral("1234,56"));
    EXPECT_EQ(KopecksText(std::numeric_limits<qint64>::min()), QStringLiteral("-92233720368547758,08"));
    EXPECT_EQ(SignedKopecksText(-4, false), QStringLiteral("\u22120,04"));
    EXPECT_EQ(SignedKopecksText(-4, true), QStringLiteral("\u22120,04"));
    EXPECT_EQ(SignedKopecksText(12345, true), QStringLiteral("+123,45"));
    EXPECT_EQ(SignedKopecksText(12345, false), QStringLiteral("123,45"));
    EXPECT_EQ(SignedKopecksText(0, true), QStringLiteral("0,00"));
    EXPECT_EQ(GroupedKopecksText(140000000, true), QStringLiteral("1 400 000"));
    EXPECT_EQ(GroupedKopecksText(140000001, true), QStringLiteral("1 400 000,01"));
    EXPECT_EQ(GroupedKopecksText(1234567), QStringLiteral("12 345,67"));
    EXPECT_EQ(GroupedKopecksText(-100000, true), QStringLiteral("-1 000"));
    EXPECT_EQ(PercentText(13), QStringLiteral("13"));
    EXPECT_EQ(PercentText(7.5), QStringLiteral("7,5"));
    EXPECT_EQ(PercentText(0.12345, 4), QStringLiteral("0,1235"));
    EXPECT_EQ(RateText(11.5431643903), QStringLiteral("11,54"));
    EXPECT_EQ(RateText(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(RateText(11.5436, 3), QStringLiteral("11,544"));
    EXPECT_EQ(RateText(9.6, 3), QStringLiteral("9,600"));
    EXPECT_EQ(RateText(std::nullopt, 3), QStringLiteral("—"));
    support::testing::ScopedDecimalSeparator point(u'.');
    EXPECT_EQ(KopecksText(-123456), QStringLiteral("-1234.56"));
    EXPECT_EQ(RateText(8.0), QStringLiteral("8.00"));
}

// Every option of the one formatter, on kopecks, whole roubles and reals: the decimals and their
// forms, the group character, hyphen-minus or U+2212, the plus, the separator (the user's with a
// comma and with a point, or a given one), zero, negatives and the largest values.
TEST(FormatKopecksTest, Options) {
    using D = NumberFormat::Decimals;
    constexpr QChar nb = kNoBreakSpace;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min(), kMax = std::numeric_limits<qint64>::max();
    struct Case {
        qint64 kopecks;
        NumberFormat format;
        const char16_t *comma; // with the user's comma; with the user's point every ',' is '.'
    };
    const Case cases[] = {
        {0, {}, u"0,00"},
        {5, {}, u"0,05"},
        {-5, {}, u"-0,05"},
        {123456, {}, u"1234,56"},
        {kMax, {}, u"92233720368547758,07"},
        {kMin, {}, u"-92233720368547758,08"},
        {kMin, {.group = u' '}, u"-92 233 720 368 547 758,08"},
        {kMax, {.group = nb}, u"92\u00A0233\u00A0720\u00A0368\u00A0547\u00A0758,07"},
        {99999, {.group = u' '}, u"999,99"},
        {100000, {.group = u' '}, u"1 000,00"},
        {-100000, {.group = nb}, u"-1\u00A0000,00"},
        {-4, {.minus = kTypographicMinus}, u"\u22120,04"},
        {-4, {.minus = kTypographicMinus, .plus = true}, u"\u22120,04"},
        {12345, {.plus = true}, u"+123,45"},
        {0, {.plus = true}, u"0,00"},
        {1, {.plus = true}, u"+0,01"},
        {140000000, {.form = D::UnlessWhole, .group = u' '}, u"1 400 000"},
        {140000001, {.form = D::UnlessWhole, .group = u' '}, u"1 400 000,01"},
        {140000010, {.form = D::UnlessWhole}, u"1400000,10"},
        {0, {.form = D::UnlessWhole}, u"0"},
        {-100000, {.form = D::UnlessWhole, .group = u' '}, u"-1 000"},
        {150, {.form = D::Trimmed}, u"1,5"},
        {100, {.form = D::Trimmed}, u"1"},
        {-101, {.form = D::Trimmed}, u"-1,01"},
        {0, {.form = D::Trimmed}, u"0"},
        {150, {.decimals = 4}, u"1,5000"},
        {150, {.decimals = 4, .form = D::Trimmed}, u"1,5"},
        {155, {.decimals = 1}, u"1,6"},
        {-155, {.decimals = 1}, u"-1,6"},
        {154, {.decimals = 1}, u"1,5"},
        {149, {.decimals = 0}, u"1"},
        {150, {.decimals = 0}, u"2"},
        {-150, {.decimals = 0}, u"-2"},
        {-49, {.decimals = 0}, u"0"},
        {-49, {.decimals = 0, .minus = kTypographicMinus}, u"0"},
        {99999950, {.decimals = 0, .group = u' '}, u"1 000 000"},
        {kMax, {.decimals = 0}, u"92233720368547758"},
        {kMin, {.decimals = 0}, u"-92233720368547758"},
        {-123456, {.separator = u'.'}, u"-1234.56"},
        {150, {.form = D::UnlessWhole, .separator = u'.'}, u"1.50"},
    };
    for (const QChar sep : {QChar(u','), QChar(u'.')}) {
        support::testing::ScopedDecimalSeparator pinned(sep);
        const auto user = [sep](const char16_t *text) { return QString::fromUtf16(text).replace(u',', sep); };
        for (const Case &c : cases) {
            QString expected = QString::fromUtf16(c.comma);
            if (c.format.separator.isNull())
                expected.replace(u',', sep);
            EXPECT_EQ(FormatKopecks(c.kopecks, c.format), expected)
                << c.kopecks << ' ' << expected.toStdString();
        }
        // Whole roubles, and reals rounded as Qt's fixed form rounds them.
        EXPECT_EQ(FormatRoubles(-1250000, {.decimals = 0, .group = nb}),
                  QStringLiteral("-1\u00A0250\u00A0000"));
        EXPECT_EQ(FormatRoubles(kMin, {.decimals = 0, .group = u' '}),
                  QStringLiteral("-9 223 372 036 854 775 808"));
        EXPECT_EQ(FormatRoubles(7, {}), user(u"7,00"));
        EXPECT_EQ(FormatFixed(1234.5678, {.group = u' ', .separator = u'.'}), QStringLiteral("1 234.57"));
        EXPECT_EQ(FormatFixed(-2.5, {.decimals = 3, .minus = kTypographicMinus}), user(u"\u22122,500"));
        EXPECT_EQ(FormatFixed(7.25, {.decimals = 4, .form = D::Trimmed, .plus = true}), user(u"+7,25"));
        EXPECT_EQ(FormatFixed(1e20, {.decimals = 1, .group = u' '}), user(u"100 000 000 000 000 000 000,0"));
        EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), {}), QStringLiteral("inf"));
        EXPECT_EQ(MoneyText(-1234567.125, {.group = nb, .minus = kTypographicMinus}),
                  user(u"\u22121\u00A0234\u00A0567,13"));
        EXPECT_EQ(MoneyText(-0.001, {.minus = kTypographicMinus}), user(u"0,00"));
        EXPECT_EQ(MoneyText(1e300, {.group = u' '}).size(), 301 + 100 + 3);
    }
}
