// All of a person's deposits together: the portfolio file, the yearly sums and the person's tax,
// the insurance per bank and the calendar, on generated portfolios checked against plain
// computations, and on a worked example.
#include "common/lenient.h"
#include "deposit/calcfile.h"
#include "deposit/portfolio.h"
#include "deposit/portfolioreport.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace deposit;

namespace {

int YearOf(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return y;
}

qint64 Kopecks(double roubles) {
    return std::llround(static_cast<long double>(roubles) * 100.0L);
}

QString Line(DayNumber day, qint64 roubles) {
    return support::DateToText(day) + u' ' + QString::number(roubles);
}

// The tax of one year by the law, computed plainly: the tax-free amount is 1,000,000 roubles times
// the highest key rate on the 1st of a month; 13 % up to the threshold left by the other income,
// 15 % above; whole roubles, halves up. Years before 2023 are not taxed.
qint64 PlainTax(int year, qint64 interest, const TaxSettings &tax) {
    if (year < 2023)
        return 0;
    double best = -1;
    for (int month = 1; month <= 12; ++month)
        if (const KeyRateChange *c = tax.keyRates.inForce(support::EncodeDayNumber(year, month, 1)))
            best = std::max(best, c->rate);
    if (best < 0)
        return 0;
    const qint64 allowance = std::llround(best * 1e6); // kopecks
    const qint64 taxed = interest - allowance;
    if (taxed <= 0)
        return 0;
    const qint64 threshold = year >= 2025 ? 240000000 : 500000000;
    const qint64 room = std::max<qint64>(0, threshold - tax.otherIncome);
    const qint64 lower = std::min(taxed, room), higher = taxed - lower;
    __extension__ typedef __int128 Wide;
    const Wide percentKopecks = Wide(lower) * 13 + Wide(higher) * 15;
    return qint64((percentKopecks + 5000) / 10000) * 100;
}

struct Generated {
    QString bank;
    Calculation calculation;
};

Calculation RandomCalculation(QRandomGenerator &rng) {
    Calculation c;
    c.interval = QString::number(rng.bounded(1, 4));
    c.years = QString::number(rng.bounded(1, 5));
    c.rate = QString::number(rng.bounded(300, 2200) / 100.0).replace(u'.', u',');
    c.flags = OptionFlags(QStringLiteral("11011"));
    c.payout = rng.bounded(2) == 0;
    const DayNumber start =
        support::EncodeDayNumber(2022 + rng.bounded(4), 1 + rng.bounded(12), 1 + rng.bounded(28));
    c.deposits << Line(start, rng.bounded(100, 1500) * 1000);
    DayNumber day = start;
    for (int i = rng.bounded(4); i > 0; --i) {
        day += rng.bounded(10, 200);
        c.deposits << Line(day, rng.bounded(10, 400) * 1000);
    }
    day = start;
    for (int i = rng.bounded(3); i > 0; --i) {
        day += rng.bounded(30, 300);
        c.withdrawals << Line(day, rng.bounded(1, 60) * 1000);
    }
    return c;
}

// Writes the calculations beside a portfolio file that names them by relative paths.
QString WritePortfolio(const QTemporaryDir &dir, const std::vector<Generated> &members) {
    QStringList lines{QStringLiteral("# мои вклады")};
    for (size_t i = 0; i < members.size(); ++i) {
        const QString name = QStringLiteral("вклад%1.zsr").arg(i + 1);
        CalculationFile file;
        file.calculation = members[i].calculation;
        EXPECT_TRUE(WriteCalculationFile(file, dir.filePath(name)));
        lines << members[i].bank + QStringLiteral(";") + name;
    }
    const QString path = dir.filePath(QStringLiteral("мои.zsp"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(lines.join(u'\n').toUtf8() + '\n');
    return path;
}

PortfolioReport Compute(const QString &path, const TaxSettings &tax, double now = 0) {
    const std::optional<PortfolioFile> file = ReadPortfolioFile(path);
    EXPECT_TRUE(file.has_value());
    return ComputePortfolio({path, file.value_or(PortfolioFile{}), tax, now});
}

// The end-of-day balance of each run, day by day, summed per bank in a plain loop.
struct PlainInsurance {
    std::optional<DayNumber> overFrom;
    qint64 maxOver = 0;
    DayNumber maxOverDay = 0;
};

PlainInsurance PlainBank(const std::vector<const DepositRun *> &runs, qint64 limit) {
    PlainInsurance result;
    DayNumber first = LastDayNumber, last = FirstDayNumber;
    for (const DepositRun *run : runs) {
        first = std::min(first, run->records.front().day);
        last = std::max(last, run->records.back().day);
    }
    std::vector<size_t> next(runs.size(), 0);
    std::vector<qint64> held(runs.size(), 0);
    for (DayNumber day = first; day <= last; ++day) {
        qint64 sum = 0;
        for (size_t k = 0; k < runs.size(); ++k) {
            const std::vector<DepositRecord> &records = runs[k]->records;
            while (next[k] < records.size() && records[next[k]].day == day)
                held[k] = Kopecks(records[next[k]++].balance);
            if (day <= records.back().day)
                sum += held[k];
        }
        if (sum - limit > 0 && !result.overFrom)
            result.overFrom = day;
        if (sum - limit > result.maxOver) {
            result.maxOver = sum - limit;
            result.maxOverDay = day;
        }
    }
    return result;
}

class PortfolioTest : public ::testing::Test {
protected:
    support::testing::ScopedDecimalSeparator comma_{u','};
    lenient::ScopedSink quiet_{[](const QString &) {}};
};

} // namespace

TEST_F(PortfolioTest, GeneratedPortfoliosAddUpToTheMembersAndTheLaw) {
    const QStringList bankNames{QStringLiteral("Сбер"), QStringLiteral("ВТБ"), QStringLiteral("Т-Банк")};
    // What the generated cases reached, so that none of the checks below is empty.
    int banksOver = 0, taxedYears = 0, fifteenPercentYears = 0, paidOutYears = 0;
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const int bankCount = rng.bounded(1, 4);
        std::vector<Generated> members;
        for (int i = rng.bounded(2, 7); i > 0; --i)
            members.push_back({bankNames[rng.bounded(bankCount)], RandomCalculation(rng)});
        TaxSettings tax;
        tax.otherIncome = rng.bounded(2) ? 480000000 : 0; // 4,800,000 roubles: the 15 % band
        const PortfolioReport report = Compute(WritePortfolio(dir, members), tax);
        ASSERT_EQ(report.deposits.size(), members.size());
        ASSERT_TRUE(report.problems().isEmpty()) << report.problems().join(u'\n').toStdString();

        // Each member's own report, its years summed plainly from its records.
        std::map<int, qint64> interest, paidOut;
        std::map<QString, std::vector<const DepositRun *>> bankRuns;
        std::vector<CalculationResult> own;
        for (size_t i = 0; i < members.size(); ++i)
            own.push_back(CalculateDeposit({members[i].calculation, 0}));
        for (size_t i = 0; i < members.size(); ++i) {
            ASSERT_TRUE(own[i].run && !own[i].run->records.empty());
            qint64 previous = 0;
            for (const DepositRecord &r : own[i].run->records) {
                const qint64 balance = Kopecks(r.balance);
                if (r.kind == RecordKind::Accrual)
                    interest[YearOf(r.day)] += balance - previous;
                else if (r.kind == RecordKind::Payout)
                    paidOut[YearOf(r.day)] += Kopecks(r.amount);
                previous = balance;
            }
            bankRuns[members[i].bank].push_back(own[i].run.get());
        }
        for (const PortfolioYear &y : report.years) {
            SCOPED_TRACE(y.year);
            EXPECT_EQ(y.interest, interest[y.year]);
            EXPECT_EQ(y.paidOut, paidOut[y.year]);
            EXPECT_EQ(y.tax.taxKopecks, PlainTax(y.year, interest[y.year] + paidOut[y.year], tax));
            EXPECT_EQ(y.afterTax, interest[y.year] + paidOut[y.year] - y.tax.taxKopecks);
            qint64 shares = 0;
            for (const PortfolioShare &s : y.shares)
                shares += s.interest;
            EXPECT_EQ(shares, y.allInterest());
            taxedYears += y.tax.taxKopecks > 0;
            fifteenPercentYears += y.tax.higherBase > 0;
            paidOutYears += y.paidOut > 0;
        }
        for (const BankInsurance &bank : report.banks) {
            SCOPED_TRACE(bank.bank.toStdString());
            const PlainInsurance plain = PlainBank(bankRuns[bank.bank], tax.insuranceLimit);
            EXPECT_EQ(bank.overFrom, plain.overFrom);
            EXPECT_EQ(bank.maxOver, plain.maxOver);
            if (plain.overFrom) {
                EXPECT_EQ(bank.maxOverDay, plain.maxOverDay);
                ++banksOver;
            }
        }
    }
    EXPECT_GT(banksOver, 2);
    EXPECT_GT(taxedYears, 2);
    EXPECT_GT(fifteenPercentYears, 0);
    EXPECT_GT(paidOutYears, 2);
}

TEST_F(PortfolioTest, OneMemberSaysWhatItsOwnReportSays) {
    QRandomGenerator rng(77);
    QTemporaryDir dir;
    Generated member{QStringLiteral("Сбер"), RandomCalculation(rng)};
    member.calculation.years = QStringLiteral("3");
    const TaxSettings tax;
    const PortfolioReport report = Compute(WritePortfolio(dir, {member}), tax);
    const CalculationResult own = CalculateDeposit({member.calculation, 0});
    const DepositSummary summary = SummarizeYears(*own.run, &tax);
    ASSERT_EQ(report.years.size(), summary.years.size());
    for (size_t i = 0; i < summary.years.size(); ++i) {
        EXPECT_EQ(report.years[i].tax.taxKopecks, summary.years[i].tax);
        EXPECT_EQ(report.years[i].closing, summary.years[i].closing);
    }
    EXPECT_EQ(report.totals.effectiveRate, summary.effectiveRate);
    EXPECT_EQ(report.totals.effectiveRateAfterTax, summary.effectiveRateAfterTax);
}

// Two deposits of 800,000 roubles in one bank, interest paid out monthly at 16 %: each is under
// the insurance limit and each one's interest of 2025 (about 128,000 roubles) is under the year's
// tax-free amount (1,000,000 x 21 % = 210,000 roubles); together they exceed both.
TEST_F(PortfolioTest, WorkedExampleTwoDepositsInOneBank) {
    QTemporaryDir dir;
    Calculation a;
    a.interval = QStringLiteral("1");
    a.years = QStringLiteral("3");
    a.rate = QStringLiteral("16");
    a.flags = OptionFlags(QStringLiteral("11011"));
    a.payout = true;
    a.deposits << QStringLiteral("01.01.2024 800000");
    Calculation b = a;
    b.deposits = {QStringLiteral("15.03.2024 800000")};
    const TaxSettings tax;
    const PortfolioReport report =
        Compute(WritePortfolio(dir, {{QStringLiteral("Сбер"), a}, {QStringLiteral("сбер"), b}}), tax,
                support::EncodeDayNumber(2025, 6, 1));

    // One bank (its name in any case): 1,600,000 roubles from 15.03.2024, the balances never grow.
    ASSERT_EQ(report.banks.size(), 1u);
    const BankInsurance &bank = report.banks.front();
    EXPECT_EQ(bank.overFrom, support::EncodeDayNumber(2024, 3, 15));
    EXPECT_EQ(bank.maxOver, 20000000);
    EXPECT_EQ(bank.message(), QStringLiteral("С 15.03.2024 в банке Сбер вклады превышают страховую сумму на "
                                             "200 000,00 ₽"));

    // 2025: each deposit's interest alone is tax-free; the sum is taxed at 13 % above 210,000.
    const auto y2025 = std::find_if(report.years.begin(), report.years.end(),
                                    [](const PortfolioYear &y) { return y.year == 2025; });
    ASSERT_NE(y2025, report.years.end());
    ASSERT_EQ(y2025->shares.size(), 2u);
    for (const PortfolioShare &share : y2025->shares) {
        EXPECT_LT(share.interest, 21000000);
        // About 800,000 x 16 % over a year (its December of 2024 counted in a year of 366 days).
        EXPECT_NEAR(double(share.interest), 12800000.0, 10000.0);
    }
    EXPECT_EQ(y2025->tax.allowance, 21000000);
    const qint64 taxed = y2025->allInterest() - 21000000;
    EXPECT_GT(taxed, 0);
    EXPECT_EQ(y2025->tax.taxed, taxed);
    EXPECT_EQ(y2025->tax.taxKopecks, (taxed * 13 + 5000) / 10000 * 100);
    EXPECT_EQ(y2025->taxDue, support::EncodeDayNumber(2026, 12, 1));
    // About 46,000 roubles taxed, about 5,970 of tax.
    EXPECT_NEAR(double(y2025->tax.taxKopecks) / 100, 5974.0, 30.0);

    // The calendar starts today: the payouts of both, in date order, the first on 01.06.2025.
    ASSERT_FALSE(report.calendar.empty());
    EXPECT_EQ(report.calendar.front().day, support::EncodeDayNumber(2025, 6, 1));
    EXPECT_EQ(report.calendar.front().kind, CalendarKind::Payout);
    EXPECT_TRUE(std::is_sorted(report.calendar.begin(), report.calendar.end(),
                               [](const CalendarEvent &x, const CalendarEvent &y) { return x.day < y.day; }));
    EXPECT_EQ(report.calendar.back().kind, CalendarKind::TermEnd);
    EXPECT_EQ(report.calendar.back().amount, 80000000);
}

TEST_F(PortfolioTest, FileLinesNotesAndProblems) {
    const PortfolioFile file =
        ParsePortfolioLines({QStringLiteral("\uFEFF# вклады семьи"), QStringLiteral("Сбер; вклады/а.zsr "),
                             QString(), QStringLiteral("  # второй"), QStringLiteral("без точки с запятой"),
                             QStringLiteral(";b.zsr"), QStringLiteral("ВТБ;"),
                             QStringLiteral("Банк;/abs/с;точкой.zsr"), QStringLiteral("# конец"), QString()});
    ASSERT_EQ(file.members.size(), 5u);
    EXPECT_EQ(file.members[0].bank, QStringLiteral("Сбер"));
    EXPECT_EQ(file.members[0].path, QStringLiteral("вклады/а.zsr"));
    EXPECT_EQ(file.members[0].line, 2);
    EXPECT_EQ(file.members[0].comments, QStringList{QStringLiteral("# вклады семьи")});
    const struct {
        int line;
        const char *problem;
    } problems[] = {{5, "нет \";\""}, {6, "не указан банк"}, {7, "не указан файл"}};
    for (size_t i = 0; i < std::size(problems); ++i) {
        EXPECT_EQ(file.members[i + 1].line, problems[i].line);
        EXPECT_TRUE(file.members[i + 1].problem.startsWith(QString::fromUtf8(problems[i].problem)))
            << file.members[i + 1].problem.toStdString();
    }
    EXPECT_EQ(file.members[4].path, QStringLiteral("/abs/с;точкой.zsr"));
    // Written again: the notes stay where they were, the unreadable lines as they stood.
    EXPECT_EQ(PortfolioLines(file),
              (QStringList{QStringLiteral("# вклады семьи"), QStringLiteral("Сбер;вклады/а.zsr"), QString(),
                           QStringLiteral("  # второй"), QStringLiteral("без точки с запятой"),
                           QStringLiteral(";b.zsr"), QStringLiteral("ВТБ;"),
                           QStringLiteral("Банк;/abs/с;точкой.zsr"), QStringLiteral("# конец")}));
    EXPECT_EQ(MemberFilePath(QStringLiteral("/home/u/p/мои.zsp"), QStringLiteral("../a.zsr")),
              QStringLiteral("/home/u/a.zsr"));
    EXPECT_EQ(MemberPathText(QStringLiteral("/home/u/p/мои.zsp"), QStringLiteral("/home/u/p/x/a.zsr")),
              QStringLiteral("x/a.zsr"));
}

TEST_F(PortfolioTest, AMemberThatCannotBeReadIsNamedAndTheRestComputed) {
    QTemporaryDir dir;
    QRandomGenerator rng(5);
    const QString path = WritePortfolio(dir, {{QStringLiteral("Сбер"), RandomCalculation(rng)}});
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::Append));
    out.write("ВТБ;нет такого.zsr\nпросто строка\n");
    out.close();
    const PortfolioReport report = Compute(path, TaxSettings{});
    ASSERT_EQ(report.deposits.size(), 3u);
    EXPECT_TRUE(report.deposits[0].computed());
    const QStringList problems = report.problems();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(
        problems[0].startsWith(QStringLiteral("строка 3 (ВТБ; нет такого.zsr): файл \"нет такого.zsr\"")))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("строка 4"))) << problems[1].toStdString();
    EXPECT_FALSE(report.years.empty());
    // The bank of a deposit not computed is still listed, with nothing in it.
    ASSERT_EQ(report.banks.size(), 2u);
    EXPECT_TRUE(report.banks[1].steps.empty());
    EXPECT_FALSE(ReadPortfolioFile(dir.filePath(QStringLiteral("нет.zsp"))).has_value());
}
