// The yearly summary, the tax on interest and the effective rate, on worked cases and on generated
// calculations of up to a hundred years.
#include "common/lenient.h"
#include "deposit/engine.h"
#include "deposit/yearly.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <map>

using namespace deposit;

namespace {

CalculationResult Compute(const QStringList &deposits, const QStringList &withdrawals,
                          const QString &interval, const QString &years, const QString &rate,
                          const QString &flags = QStringLiteral("11111")) {
    CalculationRequest r;
    r.calculation.deposits = deposits;
    r.calculation.withdrawals = withdrawals;
    r.calculation.interval = interval;
    r.calculation.years = years;
    r.calculation.rate = rate;
    r.calculation.flags = OptionFlags(flags);
    r.now = 2958465;
    return CalculateDeposit(r);
}

int YearOf(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return y;
}

class YearlyTest : public ::testing::Test {
protected:
    support::testing::ScopedDecimalSeparator comma_{u','};
    lenient::ScopedSink quiet_{[](const QString &) {}};
};

} // namespace

TEST_F(YearlyTest, WorkedExampleByYear) {
    // 10,000 on 22.12.2002 at 6 % with monthly capitalisation, 5,000 more in 2003 and 2,000 out.
    const CalculationResult r = Compute(
        {QStringLiteral("22.12.2002 10000"), QStringLiteral("01.06.2003 5000")},
        {QStringLiteral("01.09.2003 2000")}, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6"));
    ASSERT_TRUE(r.run);
    const DepositSummary s = SummarizeYears(*r.run);
    ASSERT_EQ(s.years.size(), 3u);
    EXPECT_EQ(s.years[0].year, 2002);
    EXPECT_EQ(s.years[0].opening, 0);
    EXPECT_EQ(s.years[0].deposits, 1000000);
    EXPECT_EQ(s.years[0].interest, 0);
    EXPECT_EQ(s.years[1].deposits, 500000);
    EXPECT_EQ(s.years[1].withdrawals, 200000);
    EXPECT_EQ(s.years[1].opening, 1000000);
    EXPECT_EQ(s.deposits, 1500000);
    EXPECT_EQ(s.withdrawals, 200000);
    EXPECT_EQ(s.years.back().closing, std::llround(r.run->records.back().balance * 100));
    EXPECT_EQ(s.tax, 0);
    ASSERT_TRUE(s.effectiveRate);
    // Monthly capitalisation of 6 % gives a little more than 6 % a year.
    EXPECT_GT(*s.effectiveRate, 6.0);
    EXPECT_LT(*s.effectiveRate, 6.3);

    const QString table = YearTableText(s);
    EXPECT_TRUE(table.startsWith(QStringLiteral("Год")));
    EXPECT_TRUE(table.contains(QStringLiteral("Итого")));
    EXPECT_TRUE(table.contains(QStringLiteral("Эффективная ставка: 6,")));
}

// Generated calculations: every year closes to the kopeck, the years chain, the columns agree with
// a plain summation of the records, and the effective rate discounts the flows to zero.
TEST_F(YearlyTest, GeneratedCalculationsAreConsistent) {
    QRandomGenerator random(20261215);
    for (int trial = 0; trial < 60; ++trial) {
        const int years = 1 + int(random.bounded(trial % 10 == 0 ? 100 : 12));
        const int startYear = 1990 + int(random.bounded(40));
        QStringList deposits, withdrawals;
        const int nDeposits = 1 + int(random.bounded(6));
        for (int i = 0; i < nDeposits; ++i) {
            const int y = startYear + (i == 0 ? 0 : int(random.bounded(years)));
            deposits << QStringLiteral("%1.%2.%3 %4,%5")
                            .arg(1 + random.bounded(28), 2, 10, QChar(u'0'))
                            .arg(i == 0 ? 1 : 1 + random.bounded(12), 2, 10, QChar(u'0'))
                            .arg(y)
                            .arg(1 + random.bounded(500000))
                            .arg(random.bounded(100), 2, 10, QChar(u'0'));
        }
        deposits.sort(); // same-year order does not matter to the check
        const int nWithdrawals = int(random.bounded(3));
        for (int i = 0; i < nWithdrawals; ++i)
            withdrawals << QStringLiteral("15.%1.%2 %3")
                               .arg(1 + random.bounded(12), 2, 10, QChar(u'0'))
                               .arg(startYear + 1 + int(random.bounded(years)))
                               .arg(1 + random.bounded(1000));
        const QString flags = trial % 2 ? QStringLiteral("11111") : QStringLiteral("10000");
        const QString rate = QString::number(1 + random.bounded(20));
        const CalculationResult r = Compute(deposits, withdrawals, QString::number(1 + random.bounded(12)),
                                            QString::number(years), rate, flags);
        ASSERT_TRUE(r.run);
        if (r.run->records.empty())
            continue;
        const TaxSettings taxSettings;
        const DepositSummary s = SummarizeYears(*r.run, &taxSettings);
        SCOPED_TRACE(deposits.join(u'|').toStdString() + " / " + withdrawals.join(u'|').toStdString());
        ASSERT_FALSE(s.approximate);

        // Independent: the last balance of each year, and the amounts of each kind by year.
        std::map<int, double> lastBalance;
        std::map<int, qint64> dep, wd, interest;
        for (const DepositRecord &rec : r.run->records) {
            const int y = YearOf(rec.day);
            lastBalance[y] = rec.balance;
            const qint64 k = std::llround(rec.amount * 100);
            (rec.kind == RecordKind::Deposit      ? dep
             : rec.kind == RecordKind::Withdrawal ? wd
                                                  : interest)[y] += k;
        }
        ASSERT_EQ(s.years.front().year, lastBalance.begin()->first);
        ASSERT_EQ(s.years.back().year, lastBalance.rbegin()->first);
        qint64 previousClosing = 0, sumDep = 0, sumWd = 0, sumInt = 0, sumTax = 0;
        for (const YearSummary &y : s.years) {
            EXPECT_EQ(y.opening, previousClosing) << y.year;
            EXPECT_EQ(y.closing, y.opening + y.deposits - y.withdrawals + y.interest) << y.year;
            if (lastBalance.count(y.year))
                EXPECT_EQ(y.closing, std::llround(lastBalance[y.year] * 100)) << y.year;
            else
                EXPECT_EQ(y.closing, y.opening) << y.year;
            // Kopeck amounts (rounded interest): the columns are the records' own sums.
            if (flags == QStringLiteral("11111")) {
                EXPECT_EQ(y.deposits, dep[y.year]) << y.year;
                EXPECT_EQ(y.withdrawals, wd[y.year]) << y.year;
                EXPECT_EQ(y.interest, interest[y.year]) << y.year;
            }
            EXPECT_EQ(y.tax, TaxForYear(y.year, y.interest, taxSettings).taxKopecks);
            EXPECT_EQ(y.tax % 100, 0);
            previousClosing = y.closing;
            sumDep += y.deposits;
            sumWd += y.withdrawals;
            sumInt += y.interest;
            sumTax += y.tax;
        }
        EXPECT_EQ(s.deposits, sumDep);
        EXPECT_EQ(s.withdrawals, sumWd);
        EXPECT_EQ(s.interest, sumInt);
        EXPECT_EQ(s.tax, sumTax);

        if (s.effectiveRate) {
            const long double rr = *s.effectiveRate / 100.0L;
            const DayNumber d0 = r.run->records.front().day;
            long double pv = 0, scale = 0;
            auto add = [&](DayNumber day, double amount) {
                pv += amount * std::pow(1 + rr, -(day - d0) / 365.0L);
                scale += std::fabs(amount);
            };
            for (const DepositRecord &rec : r.run->records) {
                if (rec.kind == RecordKind::Deposit)
                    add(rec.day, -rec.amount);
                else if (rec.kind == RecordKind::Withdrawal)
                    add(rec.day, rec.amount);
            }
            add(r.run->records.back().day, r.run->records.back().balance);
            EXPECT_LT(std::fabs(double(pv)), 1e-7 * double(scale)) << *s.effectiveRate;
        }
    }
}

TEST_F(YearlyTest, NoRateGivesDash) {
    DepositRun run;
    run.records.push_back({});
    run.records[0].day = 40000;
    run.records[0].kind = RecordKind::Withdrawal; // money out and nothing in: no rate exists
    run.records[0].amount = 100;
    run.records[0].balance = 100;
    const DepositSummary s = SummarizeYears(run);
    EXPECT_FALSE(s.effectiveRate);
    EXPECT_EQ(support::RateText(s.effectiveRate), QStringLiteral("—"));
    EXPECT_TRUE(SummarizeYears(DepositRun{}).years.empty());
}

TEST_F(YearlyTest, TaxWorkedCases) {
    const TaxSettings t; // the shipped key-rate history
    struct Case {
        int year;
        qint64 interest; // kopecks
        qint64 tax;      // kopecks
        TaxBasis basis;
    } cases[] = {
        {2024, 50000000, 3770000, TaxBasis::Table},     // (500,000 - 210,000) * 13 % = 37,700
        {2024, 10000000, 0, TaxBasis::Table},           // under the allowance
        {2023, 15000000, 0, TaxBasis::Table},           // exactly the allowance of 150,000
        {2023, 15000384, 0, TaxBasis::Table},           // 3.84 over: tax 0.4992 rounds to 0
        {2023, 15000385, 100, TaxBasis::Table},         // 3.85 over: tax 0.5005 rounds to 1
        {2022, 90000000, 0, TaxBasis::Exempt},          // exempt
        {2021, 90000000, 0, TaxBasis::Exempt},          // exempt
        {2020, 90000000, 0, TaxBasis::BeforeRule},      // before the rule
        {2030, 31000000, 2015000, TaxBasis::LastKnown}, // the last rate, 15.5 %: 155,000 * 13 %
    };
    for (const Case &c : cases) {
        const YearTax y = TaxForYear(c.year, c.interest, t);
        EXPECT_EQ(y.taxKopecks, c.tax) << c.year << ' ' << c.interest;
        EXPECT_EQ(y.basis, c.basis) << c.year;
    }
    TaxSettings t15;
    t15.byLaw = false; // one flat rate
    t15.ratePercent = 15;
    EXPECT_EQ(TaxForYear(2024, 50000000, t15).taxKopecks, 4350000); // 290,000 * 15 %

    EXPECT_EQ(RoundTaxToRoubles(149), 100);
    EXPECT_EQ(RoundTaxToRoubles(150), 200);
    EXPECT_EQ(RoundTaxToRoubles(0), 0);
}

TEST_F(YearlyTest, TaxNotesNameBorrowedRatesAndUntaxedYears) {
    DepositRun run;
    auto add = [&run](int y, RecordKind kind, double amount, double balance) {
        DepositRecord rec;
        rec.day = support::EncodeDayNumber(y, 6, 1);
        rec.kind = kind;
        rec.amount = amount;
        rec.balance = balance;
        run.records.push_back(rec);
    };
    add(2019, RecordKind::Deposit, 10000000, 10000000);
    add(2024, RecordKind::Accrual, 500000, 10500000);
    add(2027, RecordKind::Accrual, 500000, 11000000);
    const TaxSettings t;
    const DepositSummary s = SummarizeYears(run, &t);
    ASSERT_EQ(s.years.size(), 9u);
    EXPECT_EQ(s.years[5].year, 2024);
    EXPECT_EQ(s.years[5].tax, 3770000);
    EXPECT_EQ(s.years[8].tax, 4485000); // 2027 on the last rate, 15.5 %: 345,000 * 13 %
    EXPECT_EQ(s.tax, 8255000);
    const QStringList notes = TaxNotes(s);
    ASSERT_EQ(notes.size(), 5);
    EXPECT_EQ(notes[0],
              QStringLiteral("2019–2020: проценты за годы до 2021 налогом по этому правилу не облагаются"));
    EXPECT_EQ(notes[1], QStringLiteral("2021–2022: проценты освобождены от налога"));
    EXPECT_EQ(notes[2], QStringLiteral(
                            "2027: решений о ключевой ставке после 16.02.2026 нет, взята последняя: 15,5 %"));
    EXPECT_EQ(
        notes[3],
        QStringLiteral("2024: необлагаемая сумма 210 000,00 ₽ = 1 000 000 ₽ × 21 % "
                       "(ключевая ставка на 01.11.2024, действует с 28.10.2024); облагается "
                       "500 000,00 ₽ − 210 000,00 ₽ = 290 000,00 ₽; 13 % с 290 000,00 ₽ = "
                       "37 700,00 ₽ (порог 15 % — 5 000 000 ₽); налог 37 700 ₽"));
    EXPECT_TRUE(notes[4].startsWith(
        QStringLiteral("2027: необлагаемая сумма 155 000,00 ₽ = 1 000 000 ₽ × 15,5 % "
                       "(ключевая ставка на 01.01.2027, действует с 16.02.2026)")))
        << notes[4].toStdString();
}

TEST_F(YearlyTest, CsvLayoutsHaveTheirColumns) {
    const CalculationResult r =
        Compute({QStringLiteral("22.12.2002 10000")}, {QStringLiteral("01.09.2003 2000,5")},
                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"));
    ASSERT_TRUE(r.run);
    const DepositSummary s = SummarizeYears(*r.run);
    const std::vector<QStringList> years = YearCsvRows(s);
    ASSERT_EQ(years.size(), s.years.size() + 2);
    EXPECT_EQ(years.front(),
              QStringList({QStringLiteral("Год"), QStringLiteral("На начало"), QStringLiteral("Внесено"),
                           QStringLiteral("Снято"), QStringLiteral("Проценты"), QStringLiteral("Налог"),
                           QStringLiteral("На конец")}));
    EXPECT_EQ(years[2][3], QStringLiteral("2000,50"));
    EXPECT_EQ(years.back()[0], QStringLiteral("Итого"));
    EXPECT_EQ(years.back()[6], years[years.size() - 2][6]);

    const std::vector<QStringList> records = RecordCsvRows(*r.run);
    ASSERT_EQ(records.size(), r.run->records.size() + 1);
    for (const QStringList &row : records)
        EXPECT_EQ(row.size(), 4);
    EXPECT_EQ(records[1], QStringList({QStringLiteral("22.12.2002"), QStringLiteral("Приход"),
                                       QStringLiteral("10000,00"), QStringLiteral("10000,00")}));
    // Negative amounts keep their sign and kopecks.
    EXPECT_EQ(support::KopecksText(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(support::KopecksText(-123456), QStringLiteral("-1234,56"));
}

// Every record kind has its own entry in the table of kind names.
TEST(RecordKindTest, NamesOfEveryKind) {
    struct Case {
        deposit::RecordKind kind;
        const char16_t *name, *json, *chart;
    };
    const Case cases[] = {
        {deposit::RecordKind::Deposit, u"Приход", u"deposit", u"Пополнение"},
        {deposit::RecordKind::Withdrawal, u"Расход", u"withdrawal", u"Снятие"},
        {deposit::RecordKind::Accrual, u"Начисление процентов", u"accrual", u"Начисление процентов"},
        {deposit::RecordKind::Payout, u"Выплата процентов", u"payout", u"Выплата процентов"},
    };
    for (const Case &c : cases) {
        const deposit::RecordKindInfo &info = deposit::KindInfo(c.kind);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(QString::fromUtf16(info.name), QString::fromUtf16(c.name));
        EXPECT_EQ(QString::fromUtf16(info.jsonName), QString::fromUtf16(c.json));
        EXPECT_EQ(QString::fromUtf16(info.chartName), QString::fromUtf16(c.chart));
    }
}
