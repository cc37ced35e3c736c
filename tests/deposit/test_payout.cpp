// Interest paid out instead of capitalised: the worked example, the texts of a payout, and
// generated deposits checked against a plain day-by-day walk written here (in both modes, so that
// the walk is checked against the capitalising engine too), with the yearly sums, the tax and the
// effective rate checked against the records.
#include "common/lenient.h"
#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "deposit/yearly.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace deposit;

namespace {

class PayoutTest : public ::testing::Test {
protected:
    support::testing::ScopedDecimalSeparator point_{u'.'};
    lenient::ScopedSink quiet_{[](const QString &) {}};
};

CalculationRequest Request(const QStringList &deposits, const QStringList &withdrawals, int interval,
                           int years, const QString &rate, const QString &flags, bool payout) {
    CalculationRequest r;
    r.calculation.deposits = deposits;
    r.calculation.withdrawals = withdrawals;
    r.calculation.interval = QString::number(interval);
    r.calculation.years = QString::number(years);
    r.calculation.rate = rate;
    r.calculation.flags = deposit::OptionFlags(flags);
    r.now = 0;
    r.calculation.payout = payout;
    return r;
}

// ---- the plain walk ----

const QDate Origin(1899, 12, 30);

int Day(const QDate &d) {
    return int(Origin.daysTo(d));
}
QDate DateOf(int day) {
    return Origin.addDays(day);
}

struct Line {
    int day;
    double amount;
};

struct PlainRecord {
    int day;
    RecordKind kind;
    double amount;
    double balance;
};

// Days through the calendar from the first deposit to the same day the given years later. On each
// day: the year-end split, the scheduled accrual, a rate change, the deposits, the withdrawals.
std::vector<PlainRecord> PlainWalk(const std::vector<Line> &deposits, const std::vector<Line> &withdrawals,
                                   int interval, int years, double rate, const std::vector<Line> &rateChanges,
                                   const QString &flags, bool payout) {
    const auto flag = [&flags](int n) { return flags.size() >= n && flags[n - 1] == u'1'; };
    const bool mathRounding = flag(1), zeroing = flag(2), every = flag(3), roundAtSplit = flag(4);
    const bool firstJanuary = flags.size() >= 5 && flags[4] == u'2';
    std::vector<PlainRecord> out;
    const QDate start = DateOf(deposits.front().day);
    QDate horizon(start.year() + years, start.month(), 1);
    horizon = horizon.addDays(std::min(start.day(), horizon.daysInMonth()) - 1);
    const int anchor = start.day();
    const auto monthsLater = [anchor](const QDate &from, int months) {
        QDate d = QDate(from.year(), from.month(), 1).addMonths(months);
        return d.addDays(std::min(anchor, d.daysInMonth()) - 1);
    };
    double balance = 0, interest = 0;
    int periodStart = deposits.front().day;
    QDate nextAccrual = monthsLater(start, interval);
    size_t nd = 0, nw = 0;
    const auto stretch = [&](int day, bool yearEnd) {
        const int year = DateOf(yearEnd ? day - 1 : day).year();
        const int length = QDate::isLeapYear(year) ? 366 : 365;
        const long double a = ((static_cast<long double>(day - periodStart) / length) * balance * rate) / 100;
        interest += double(a);
        periodStart = day;
    };
    for (QDate date = start; date <= horizon; date = date.addDays(1)) {
        const int day = Day(date);
        const int y = date.year();
        const bool split = firstJanuary ? date.month() == 1 && date.day() == 1 &&
                                              (every || QDate::isLeapYear(y - 1) || QDate::isLeapYear(y))
                                        : date.month() == 12 && date.day() == 31 &&
                                              (every || QDate::isLeapYear(y) || QDate::isLeapYear(y + 1));
        if (split) {
            stretch(day, true);
            if (roundAtSplit)
                interest = double(std::nearbyint(static_cast<long double>(interest) * 100) / 100);
        }
        if (date == nextAccrual) {
            stretch(day, false);
            QString text;
            if (mathRounding) {
                text = support::MoneyText(interest);
            } else {
                text = support::NumberText(interest);
                if (text.contains(u'e') || text.contains(u'E'))
                    text = QStringLiteral("0");
                else if (const qsizetype point = text.indexOf(u'.'); point >= 0)
                    text.truncate(std::min(text.size(), point + 3));
            }
            const double c = text.toDouble();
            interest = zeroing ? 0 : interest - c;
            if (!payout)
                balance += c;
            out.push_back({day, payout ? RecordKind::Payout : RecordKind::Accrual, c, balance});
            nextAccrual = monthsLater(date, interval);
        }
        for (const Line &change : rateChanges) {
            if (change.day == day) {
                stretch(day, false);
                rate = change.amount;
                break;
            }
        }
        for (; nd < deposits.size() && deposits[nd].day == day; ++nd) {
            stretch(day, false);
            balance += deposits[nd].amount;
            out.push_back({day, RecordKind::Deposit, deposits[nd].amount, balance});
        }
        for (; nw < withdrawals.size() && withdrawals[nw].day == day; ++nw) {
            stretch(day, false);
            balance -= withdrawals[nw].amount;
            out.push_back({day, RecordKind::Withdrawal, withdrawals[nw].amount, balance});
        }
    }
    return out;
}

QString LineText(const Line &l) {
    return DateOf(l.day).toString(QStringLiteral("dd.MM.yyyy")) + u' ' + QString::number(l.amount, 'f', 2);
}

qint64 Kopecks(double roubles) {
    return std::llround(roubles * 100);
}

// The tax by law, written out: 13 % up to 2,400,000 of the taxed interest and 15 % above it from
// 2025, rounded to whole roubles.
qint64 LawTax(int year, qint64 interest, qint64 allowance) {
    const qint64 base = interest - allowance;
    if (base <= 0)
        return 0;
    // 15 % above 5,000,000 roubles up to 2024, above 2,400,000 roubles from 2025.
    const qint64 high = std::max<qint64>(0, base - (year >= 2025 ? 240000000 : 500000000));
    const long double tax = ((base - high) * 13.0L + high * 15.0L) / 100; // kopecks
    return qint64(std::floor(tax / 100 + 0.5L)) * 100;
}

} // namespace

TEST_F(PayoutTest, WorkedExampleMonthlyPayoutOfAMillionAtTwelvePercent) {
    const CalculationResult r =
        CalculateDeposit(Request({"01.01.2025 1000000"}, {}, 1, 1, QStringLiteral("12"), QString(), true));
    ASSERT_TRUE(r.run);
    ASSERT_EQ(r.records.size(), 13u);
    const DepositRecord &first = r.run->records[1];
    EXPECT_EQ(first.kind, RecordKind::Payout);
    EXPECT_EQ(support::DateToText(first.day), QStringLiteral("01.02.2025"));
    EXPECT_EQ(first.amount, 10191.78); // 31/365 * 1,000,000 * 12/100 = 10,191.78...
    double sum = 0;
    for (size_t i = 1; i < r.run->records.size(); ++i) {
        EXPECT_EQ(r.run->records[i].kind, RecordKind::Payout);
        EXPECT_EQ(r.run->records[i].balance, 1000000.0);
        sum += r.run->records[i].amount;
    }
    // Twelve payouts: the year's interest, 365/365 * 1,000,000 * 12 %.
    EXPECT_EQ(Kopecks(sum), 12000000);
    const DepositSummary s = SummarizeYears(*r.run);
    EXPECT_EQ(s.paidOut, 12000000);
    EXPECT_EQ(s.interest, 0);
    EXPECT_EQ(s.years.back().closing, 100000000);
    EXPECT_TRUE(s.hasPayouts);
    // Money received on its days at 12 % a year: an effective rate a little above 12 %.
    ASSERT_TRUE(s.effectiveRate);
    EXPECT_NEAR(*s.effectiveRate, 12.68, 0.01);

    // The amount in the withdrawal column with the interest mark, the line as long as an accrual's.
    EXPECT_EQ(r.records[1].summary, QStringLiteral("01.02.2025") + QString(27 + 10, u' ') +
                                        QStringLiteral("10191.78%") + QString(8, u' ') +
                                        QStringLiteral("1000000.00"));
    EXPECT_EQ(r.explanation(1), QStringLiteral("0/365 * 0 * 12/100 = 0\r\n"
                                               "31/365 * 1000000 * 12/100 = 10191.7808219178\r\n"
                                               "Итого: 10191.7808219178\r\n"
                                               "Выплачено: 10191.78"));
    // The carried remainder starts the next explanation, as after an accrual.
    EXPECT_TRUE(r.explanation(2).startsWith(QStringLiteral("Остаток процента: 0.0008219178")));
}

TEST_F(PayoutTest, GeneratedDepositsAgreeWithThePlainWalk) {
    QRandomGenerator rng(20250101);
    const char *const flagSets[] = {"", "11111", "00000", "10012", "01101", "11102", "00111", "10101"};
    for (int round = 0; round < 160; ++round) {
        const int startYear = 1995 + int(rng.bounded(40));
        int day =
            Day(QDate(startYear, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(31)) % 28 + (round % 3)));
        const int years = 1 + int(rng.bounded(6));
        std::vector<Line> deposits{{day, double(rng.bounded(1, 5000000)) / (round % 2 ? 1 : 100) + 1000}};
        std::vector<Line> withdrawals, rates;
        const int span = years * 365;
        for (int k = int(rng.bounded(6)); k > 0; --k)
            deposits.push_back(
                {deposits.back().day + int(rng.bounded(1, span / 4)), double(rng.bounded(1, 900000))});
        int w = day;
        for (int k = int(rng.bounded(4)); k > 0; --k) {
            w += int(rng.bounded(1, span / 3));
            withdrawals.push_back({w, double(rng.bounded(1, 50000)) + 0.5});
        }
        int rd = day;
        for (int k = int(rng.bounded(3)); k > 0; --k) {
            rd += int(rng.bounded(1, span / 2));
            rates.push_back({rd, double(rng.bounded(1, 2500)) / 100});
        }
        const int interval = std::vector<int>{1, 1, 3, 6, 12, 2}[size_t(rng.bounded(6))];
        const double rate = double(rng.bounded(1, 2400)) / 100;
        const QString flags = QString::fromLatin1(flagSets[rng.bounded(8)]);

        // The amounts as the lines write them.
        for (std::vector<Line> *list : {&deposits, &withdrawals})
            for (Line &l : *list)
                l.amount = QString::number(l.amount, 'f', 2).toDouble();
        QStringList dl, wl;
        for (const Line &l : deposits)
            dl << LineText(l);
        for (const Line &l : withdrawals)
            wl << LineText(l);
        QString rateList = QString::number(rate, 'f', 2);
        for (const Line &l : rates)
            rateList += u'|' + LineText(l);

        for (const bool payout : {false, true}) {
            CalculationRequest rq =
                Request(dl, wl, interval, years, QString::number(rate, 'f', 2), flags, payout);
            rq.calculation.rateChanges = SettingsLinesOf(rateList.section(u'|', 1));
            const CalculationResult result = CalculateDeposit(rq);
            ASSERT_TRUE(result.run);
            const std::vector<PlainRecord> expected =
                PlainWalk(deposits, withdrawals, interval, years, rate, rates, flags, payout);
            const std::vector<DepositRecord> &got = result.run->records;
            ASSERT_EQ(got.size(), expected.size()) << round << ' ' << payout;
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].day, expected[i].day) << round << ' ' << i;
                ASSERT_EQ(got[i].kind, expected[i].kind) << round << ' ' << i;
                ASSERT_EQ(got[i].amount, expected[i].amount) << round << ' ' << i << ' ' << payout;
                ASSERT_EQ(got[i].balance, expected[i].balance) << round << ' ' << i << ' ' << payout;
            }

            // The yearly sums and the tax from the records.
            TaxSettings tax;
            tax.keyRates = KeyRateHistory({{support::EncodeDayNumber(1990, 1, 1), 10.0, {}},
                                           {support::EncodeDayNumber(2023, 1, 1), 15.0, {}},
                                           {support::EncodeDayNumber(2024, 1, 1), 21.0, {}}});
            const DepositSummary s = SummarizeYears(*result.run, &tax);
            std::map<int, qint64> paid, interest;
            qint64 balance = 0;
            for (const PlainRecord &p : expected) {
                const int y = DateOf(p.day).year();
                if (p.kind == RecordKind::Payout)
                    paid[y] += Kopecks(p.amount);
                if (p.kind == RecordKind::Accrual)
                    interest[y] += Kopecks(p.balance) - balance;
                balance = Kopecks(p.balance);
            }
            qint64 totalPaid = 0, totalTax = 0;
            for (const YearSummary &y : s.years) {
                EXPECT_EQ(y.paidOut, paid[y.year]) << y.year;
                EXPECT_EQ(y.interest, interest[y.year]) << y.year;
                EXPECT_EQ(y.closing, y.opening + y.deposits - y.withdrawals + y.interest);
                // Interest before 2023 is not taxed (2021 and 2022 by law, earlier before the rule).
                const qint64 allowance = y.year == 2023 ? 15000000 : 21000000;
                const qint64 expectedTax =
                    y.year < 2023 ? 0 : LawTax(y.year, y.interest + y.paidOut, allowance);
                EXPECT_EQ(y.tax, expectedTax) << y.year;
                EXPECT_EQ(y.afterTax, y.interest + y.paidOut - y.tax);
                totalPaid += y.paidOut;
                totalTax += y.tax;
            }
            EXPECT_EQ(s.paidOut, totalPaid);
            EXPECT_EQ(s.tax, totalTax);
            EXPECT_EQ(s.hasPayouts, payout && got.size() > 0 &&
                                        std::any_of(got.begin(), got.end(), [](const DepositRecord &d) {
                                            return d.kind == RecordKind::Payout;
                                        }));

            // The effective rate makes the present value of the money moved zero.
            if (s.effectiveRate && std::fabs(*s.effectiveRate) < 200) {
                const int first = got.front().day;
                long double pv = 0, scale = 0;
                const long double r1 = 1 + static_cast<long double>(*s.effectiveRate) / 100;
                for (const DepositRecord &d : got) {
                    const long double f = d.kind == RecordKind::Deposit ? -d.amount
                                          : (d.kind == RecordKind::Withdrawal || d.kind == RecordKind::Payout)
                                              ? d.amount
                                              : 0;
                    pv += f * std::pow(r1, -static_cast<long double>(d.day - first) / 365);
                    scale += std::fabs(f);
                }
                pv += got.back().balance *
                      std::pow(r1, -static_cast<long double>(got.back().day - first) / 365);
                EXPECT_LT(std::fabs(double(pv)), 1e-6 * double(scale + got.back().balance) + 0.01) << round;
            }
        }
    }
}

TEST_F(PayoutTest, TaxByLawTakesFifteenPercentAboveTheThresholdFrom2025) {
    TaxSettings t;
    // 2025: key rate 21 %, allowance 210,000; 3,000,000 of interest: 2,790,000 taxed,
    // 2,400,000 * 13 % + 390,000 * 15 % = 312,000 + 58,500.
    EXPECT_EQ(TaxForYear(2025, 300000000, t).taxKopecks, 37050000);
    // 2024: the whole 2,790,000 at 13 %, under that year's 5,000,000.
    EXPECT_EQ(TaxForYear(2024, 300000000, t).taxKopecks, 36270000);
    // Exactly at the threshold: no 15 %.
    EXPECT_EQ(TaxForYear(2025, 261000000, t).taxKopecks, 31200000);
    // A flat rate taxes the whole amount.
    t.byLaw = false;
    t.ratePercent = 15;
    EXPECT_EQ(TaxForYear(2025, 300000000, t).taxKopecks, 41850000);
}

TEST_F(PayoutTest, TaxCountsInterestPaidOutAndTheFiguresAfterIt) {
    const CalculationResult r = CalculateDeposit(
        Request({"01.01.2025 30000000"}, {}, 1, 1, QStringLiteral("20"), QStringLiteral("11111"), true));
    ASSERT_TRUE(r.run);
    TaxSettings t;
    const DepositSummary s = SummarizeYears(*r.run, &t);
    ASSERT_EQ(s.years.size(), 2u);
    const YearSummary &y = s.years[0];
    EXPECT_EQ(y.interest, 0);
    EXPECT_GT(y.paidOut, 500000000);
    EXPECT_EQ(y.tax, LawTax(2025, y.paidOut, 21000000));
    EXPECT_EQ(s.afterTax, s.paidOut - s.tax);
    ASSERT_TRUE(s.effectiveRate && s.effectiveRateAfterTax);
    EXPECT_LT(*s.effectiveRateAfterTax, *s.effectiveRate);
    const QString table = YearTableText(s);
    EXPECT_TRUE(table.contains(QStringLiteral("Выплачено процентов")));
    EXPECT_TRUE(table.contains(QStringLiteral("Проценты после налога")));
    EXPECT_TRUE(table.contains(QStringLiteral("Эффективная ставка после налога: ")));
    // Without the tax the table is that of a capitalising calculation plus the payouts.
    EXPECT_FALSE(YearTableText(SummarizeYears(*r.run)).contains(QStringLiteral("после налога")));
}

TEST_F(PayoutTest, InsuranceLimitSaysFromWhichDayAndByHowMuch) {
    support::testing::ScopedDecimalSeparator comma{u','};
    const CalculationResult r = CalculateDeposit(Request({"01.01.2026 1300000", "15.03.2027 100000"}, {}, 1,
                                                         3, QStringLiteral("0"), QString(), false));
    ASSERT_TRUE(r.run);
    EXPECT_FALSE(FirstInsuranceExcess(*r.run, 140000000));
    const CalculationResult more = CalculateDeposit(Request({"01.01.2026 1300000", "15.03.2027 112345,67"},
                                                            {}, 1, 3, QStringLiteral("0"), QString(), false));
    const std::optional<InsuranceExcess> e = FirstInsuranceExcess(*more.run, 140000000);
    ASSERT_TRUE(e);
    EXPECT_EQ(InsuranceExcessText(*e, 140000000), QStringLiteral("С 15.03.2027 остаток превышает страховую "
                                                                 "сумму 1 400 000 ₽ на 12 345,67 "
                                                                 "₽"));
}

TEST_F(PayoutTest, FileKeyIsWrittenOnlyWhenPaidOut) {
    CalculationFile file;
    file.calculation.deposits = {QStringLiteral("01.01.2025 1000")};
    const QStringList plain = CalculationLines(file);
    EXPECT_FALSE(plain.join(u'\n').contains(QStringLiteral("Payout")));
    EXPECT_FALSE(ParseCalculationLines(plain).calculation.payout);
    file.calculation.payout = true;
    const QStringList paid = CalculationLines(file);
    EXPECT_EQ(paid.size(), plain.size() + 1);
    EXPECT_EQ(paid.at(7), QStringLiteral("Payout=1"));
    EXPECT_TRUE(ParseCalculationLines(paid).calculation.payout);
    EXPECT_EQ(ParseCalculationLines(paid).calculation.deposits, file.calculation.deposits);
    EXPECT_FALSE(ParseCalculationLines({QStringLiteral("Payout=0")}).calculation.payout);
}
