// The tax on deposit interest by the year's law, against the published worked examples and a plain
// formula written here from the law's text; the key-rate history and its file.
#include "common/lenient.h"
#include "deposit/engine.h"
#include "deposit/keyrates.h"
#include "deposit/yearly.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>

using namespace deposit;

namespace {

class TaxTest : public ::testing::Test {
protected:
    support::testing::ScopedDecimalSeparator comma_{u','};
    lenient::ScopedSink quiet_{[](const QString &) {}};
};

__extension__ typedef __int128 Wide;

DayNumber Day(int y, int m, int d) {
    return support::EncodeDayNumber(y, m, d);
}

// The law, written out plainly: the tax-free amount of the year (1,000,000 roubles times the
// highest key rate on the 1st of a month, as published for these years), 13 % up to the threshold
// less the other income, 15 % above, whole roubles with halves up.
qint64 PlainTax(int year, qint64 interest, qint64 otherIncome) {
    static const std::map<int, qint64> taxFree = {
        {2023, 15000000}, {2024, 21000000}, {2025, 21000000}, {2026, 16000000}};
    if (year < 2023)
        return 0;
    const qint64 base = interest - taxFree.at(year);
    if (base <= 0)
        return 0;
    const qint64 threshold = year >= 2025 ? 240000000 : 500000000;
    const qint64 room = std::max<qint64>(0, threshold - otherIncome);
    const qint64 low = std::min(base, room), high = base - low;
    // Hundredths of a kopeck: 13 % of k kopecks is 13 k hundredths.
    const Wide hundredths = Wide(low) * 13 + Wide(high) * 15;
    const Wide roubles = (hundredths + 5000) / 10000;
    return qint64(roubles) * 100;
}

} // namespace

TEST_F(TaxTest, PublishedCases) {
    const TaxSettings law;
    struct Case {
        int year;
        qint64 interest, tax; // kopecks
    } cases[] = {
        {2024, 40000000, 2470000},    // 400,000 of interest in 2024: 190,000 * 13 % = 24,700
        {2024, 800000000, 106850000}, // 8,000,000 in 2024: 5,000,000 * 13 % + 2,790,000 * 15 %
        {2025, 300000000, 37050000},  // 3,000,000 in 2025: 2,400,000 * 13 % + 390,000 * 15 %
        {2026, 40000000, 3120000},    // 400,000 in 2026: 240,000 * 13 % (16 % on 01.01.2026)
        {2023, 18000000, 390000},     // 180,000 in 2023: 30,000 * 13 %
    };
    for (const Case &c : cases) {
        const YearTax t = TaxForYear(c.year, c.interest, law);
        EXPECT_EQ(t.taxKopecks, c.tax) << c.year << ' ' << c.interest;
        EXPECT_EQ(t.basis, TaxBasis::Table) << c.year;
    }
    // The tax-free amounts of the years: 150,000, 210,000, 210,000 and 160,000 roubles.
    EXPECT_EQ(TaxForYear(2023, 0, law).allowance, 15000000);
    EXPECT_EQ(TaxForYear(2024, 0, law).allowance, 21000000);
    EXPECT_EQ(TaxForYear(2025, 0, law).allowance, 21000000);
    EXPECT_EQ(TaxForYear(2026, 0, law).allowance, 16000000);
    const YearTax y2024 = TaxForYear(2024, 800000000, law);
    EXPECT_EQ(y2024.keyRateDay, Day(2024, 11, 1));
    EXPECT_EQ(y2024.keyRateSince, Day(2024, 10, 28));
    EXPECT_EQ(y2024.lowerTax, 65000000);
    EXPECT_EQ(y2024.higherTax, 41850000);
    EXPECT_EQ(TaxExplanation(2024, y2024),
              QStringLiteral("2024: необлагаемая сумма 210 000,00 ₽ = "
                             "1 000 000 ₽ × 21 % (ключевая ставка на "
                             "01.11.2024, действует с 28.10.2024); "
                             "облагается 8 000 000,00 ₽ − 210 000,00 ₽ "
                             "= 7 790 000,00 ₽; 13 % с 5 000 000,00 ₽ = "
                             "650 000,00 ₽, 15 % с 2 790 000,00 ₽ = "
                             "418 500,00 ₽ (порог 15 % — 5 000 000 ₽); "
                             "налог 1 068 500 ₽"));
}

TEST_F(TaxTest, MonthlyPayoutThrough2023) {
    // 1,200,000 roubles at 15 % from 31.12.2022, interest paid out monthly through 2023.
    CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("31.12.2022 1200000")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("1");
    r.calculation.rate = QStringLiteral("15");
    // Under these rounding rules the twelve payouts come to 180,000.00 in all.
    r.calculation.flags = deposit::OptionFlags(QStringLiteral("10000"));
    r.now = 2958465;
    r.calculation.payout = true;
    const CalculationResult result = CalculateDeposit(r);
    ASSERT_TRUE(result.run);
    const TaxSettings law;
    const DepositSummary s = SummarizeYears(*result.run, &law);
    const auto y2023 =
        std::find_if(s.years.begin(), s.years.end(), [](const YearSummary &y) { return y.year == 2023; });
    ASSERT_NE(y2023, s.years.end());
    EXPECT_EQ(y2023->paidOut, 18000000);
    EXPECT_EQ(y2023->tax, 390000);
}

TEST_F(TaxTest, AgreesWithThePlainLawOnGeneratedAmounts) {
    QRandomGenerator random(2026);
    for (int i = 0; i < 20000; ++i) {
        const int year = 2020 + int(random.bounded(7));
        // Amounts around the tax-free amounts and the thresholds, and far beyond them.
        const qint64 scale = qint64(1) << random.bounded(34);
        const qint64 interest =
            qint64(random.bounded(quint32(1) << 30)) % (scale + 1) * 10 + random.bounded(100);
        const qint64 other = random.bounded(3) == 0 ? 0 : qint64(random.bounded(700000000));
        TaxSettings law;
        law.otherIncome = other;
        EXPECT_EQ(TaxForYear(year, interest, law).taxKopecks, PlainTax(year, interest, other))
            << year << ' ' << interest << ' ' << other;
    }
}

TEST_F(TaxTest, OtherIncomeTakesItsShareOfTheThreshold) {
    TaxSettings law;
    law.otherIncome = 200000000; // 2,000,000 roubles of other income in 2025
    // 1,000,000 of interest: 790,000 taxed, 400,000 left under the threshold at 13 %, 390,000 at 15 %.
    const YearTax t = TaxForYear(2025, 100000000, law);
    EXPECT_EQ(t.lowerBase, 40000000);
    EXPECT_EQ(t.higherBase, 39000000);
    EXPECT_EQ(t.taxKopecks, 11050000);
    // Other income above the threshold: everything at 15 %.
    law.otherIncome = 600000000;
    EXPECT_EQ(TaxForYear(2024, 100000000, law).taxKopecks, 11850000); // 790,000 * 15 %
}

TEST_F(TaxTest, KeyRateCountsFromTheFirstOfTheNextMonth) {
    // A rise to 18 % dated 15.06.2026 is in force on 01.07.2026: 2026 frees 180,000.
    TaxSettings june;
    june.keyRates.set({Day(2026, 6, 15), 18.0, {}});
    EXPECT_EQ(TaxForYear(2026, 0, june).allowance, 18000000);
    EXPECT_EQ(TaxForYear(2026, 0, june).keyRateDay, Day(2026, 7, 1));
    // Dated 02.12.2026, it is never in force on a 1st of 2026: only 2027 takes it (as the last).
    TaxSettings december;
    december.keyRates.set({Day(2026, 12, 2), 18.0, {}});
    EXPECT_EQ(TaxForYear(2026, 0, december).allowance, 16000000);
    const YearTax next = TaxForYear(2027, 0, december);
    EXPECT_EQ(next.allowance, 18000000);
    EXPECT_EQ(next.basis, TaxBasis::LastKnown);
    // On the 1st itself it counts for that month.
    TaxSettings first;
    first.keyRates.set({Day(2026, 12, 1), 18.0, {}});
    EXPECT_EQ(TaxForYear(2026, 0, first).allowance, 18000000);
    // No rate in force in the year at all.
    TaxSettings none;
    none.keyRates = KeyRateHistory({{Day(2030, 1, 2), 10.0, {}}});
    EXPECT_EQ(TaxForYear(2024, 90000000, none).basis, TaxBasis::NoRate);
    EXPECT_EQ(TaxForYear(2024, 90000000, none).taxKopecks, 0);
}

TEST_F(TaxTest, KeyRateFileAndChanges) {
    const KeyRateFile file = ReadKeyRates(QStringLiteral("# comment\n\n"
                                                         "28.10.2024  21,00  # решение от 25.10.2024\n"
                                                         "09.06.2025 20.5%\n"
                                                         "1.1.2025 20\n"
                                                         "09.06.2025 130\n"
                                                         "01.01.2020 5 6\n"
                                                         "13.09.2013 5,5\n"));
    ASSERT_EQ(file.history.changes().size(), 3u);
    EXPECT_EQ(file.history.changes()[0], (KeyRateChange{Day(2013, 9, 13), 5.5, {}}));
    EXPECT_EQ(file.history.changes()[1],
              (KeyRateChange{Day(2024, 10, 28), 21, QStringLiteral("решение от 25.10.2024")}));
    EXPECT_EQ(file.history.changes()[2].rate, 20.5);
    ASSERT_EQ(file.problems.size(), 3);
    EXPECT_TRUE(file.problems[0].startsWith(QStringLiteral("строка 5: "))) << file.problems[0].toStdString();
    EXPECT_EQ(file.history.inForce(Day(2024, 10, 27))->rate, 5.5);
    EXPECT_EQ(file.history.inForce(Day(2024, 10, 28))->rate, 21);
    EXPECT_EQ(file.history.inForce(Day(2013, 9, 12)), nullptr);

    EXPECT_EQ(ReadKeyRateChange(QStringLiteral("15.06.2026:18,5")),
              (KeyRateChange{Day(2026, 6, 15), 18.5, {}}));
    for (const char *bad :
         {"15.06.2026", "15.06.2026:", "31.02.2026:10", "15.06.2026:-1", "15.06.2026:101", "x:10"})
        EXPECT_FALSE(ReadKeyRateChange(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(KeyRateChangeText({Day(2025, 12, 22), 16.5, {}}), QStringLiteral("22.12.2025:16.5"));

    // The shipped history reads whole, in date order, and reaches the latest decision.
    const KeyRateHistory &shipped = ShippedKeyRates();
    ASSERT_GE(shipped.changes().size(), 60u);
    for (size_t i = 1; i < shipped.changes().size(); ++i)
        EXPECT_LT(shipped.changes()[i - 1].day, shipped.changes()[i].day);
    for (const KeyRateChange &c : shipped.changes())
        EXPECT_FALSE(c.source.isEmpty()) << support::DateToText(c.day).toStdString();
    EXPECT_GE(shipped.changes().back().day, Day(2025, 12, 22));
    EXPECT_EQ(shipped.inForce(Day(2026, 1, 1))->rate, 16.0);
}
