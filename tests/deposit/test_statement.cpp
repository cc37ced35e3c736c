// Bank statements: reading every form a bank writes, comparing the credits with the calculation's
// and finding the rules under which the calculation gives them.
#include "common/convert_fixture.h"
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "deposit/statement.h"
#include "deposit/statementcheck.h"
#include "support/codepage.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <set>

using namespace deposit;

namespace {

class StatementTest : public CollectedMessagesTest {};

DepositPlan Plan(const QString &flags) {
    CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("15.03.2022 100000"), QStringLiteral("01.07.2022 25000,50"),
                              QStringLiteral("10.02.2024 1234567,89")};
    r.calculation.withdrawals = {QStringLiteral("20.11.2023 30000")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("3");
    r.calculation.rate = QStringLiteral("7,35");
    r.calculation.rateChanges = {{QStringLiteral("01.09.2023 13,5")}};
    r.calculation.flags = deposit::OptionFlags(flags);
    r.now = 0;
    return ReadDepositPlan(r);
}

struct Style {
    QChar separator;
    bool cp1251;
    bool groupedComma; // "1 234,56" with no-break spaces between thousands, else "1234.56"
    bool twoColumns;   // separate "Приход" and "Расход" columns, else a signed "Сумма"
};

QString Amount(qint64 kopecks, bool groupedComma) {
    QString whole = QString::number(kopecks / 100);
    if (groupedComma)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u'\u00A0');
    return whole + (groupedComma ? u',' : u'.') + QStringLiteral("%1").arg(kopecks % 100, 2, 10, QChar(u'0'));
}

QString Field(const QString &text, QChar separator) {
    if (text.contains(separator) || text.contains(u'"'))
        return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

// The statement a bank following the calculation would print: every record of the run, with a
// preamble, headings and a total line that is not an operation.
QByteArray WriteStatement(const DepositRun &run, const Style &s, std::map<DayNumber, qint64> changed = {}) {
    QStringList lines;
    lines << QStringLiteral("Выписка по счету 42305810000000012345");
    const QChar sep = s.separator;
    lines << (s.twoColumns ? QStringList{QStringLiteral("Дата операции"), QStringLiteral("Приход"),
                                         QStringLiteral("Расход"), QStringLiteral("Назначение платежа")}
                           : QStringList{QStringLiteral("Дата"), QStringLiteral("Сумма операции"),
                                         QStringLiteral("Описание")})
                 .join(sep);
    for (const DepositRecord &r : run.records) {
        qint64 k = qint64(std::llround(r.amount * 100));
        if (auto it = changed.find(r.day); it != changed.end() && r.kind == RecordKind::Accrual)
            k = it->second;
        const bool out = r.kind == RecordKind::Withdrawal;
        const QString what = r.kind == RecordKind::Accrual
                                 ? QStringLiteral("Капитализация процентов по вкладу")
                             : r.kind == RecordKind::Deposit ? QStringLiteral("Пополнение вклада; \"онлайн\"")
                                                             : QStringLiteral("Частичное снятие");
        QStringList f{support::DateToText(r.day)};
        if (s.twoColumns)
            f << (out ? QString() : Amount(k, s.groupedComma))
              << (out ? Amount(k, s.groupedComma) : QString());
        else
            f << (out ? u'-' + Amount(k, s.groupedComma) : Amount(k, s.groupedComma));
        f << what;
        for (QString &x : f)
            x = Field(x, sep);
        lines << f.join(sep);
    }
    lines << Field(QStringLiteral("Итого оборотов"), sep);
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return s.cp1251 ? support::EncodeCp1251(text) : text.toUtf8();
}

DayNumber DayOf(const QDate &d) {
    return support::EncodeDayNumber(d.year(), d.month(), d.day());
}

// 100 000 ₽ at 8 % from 15.03.2021 for a year, 20 000 ₽ taken out on 15.09.2021 after that day's
// payout; the interest paid out monthly, rounded to the nearest kopeck with nothing carried on.
DepositPlan PayoutPlan() {
    CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("15.03.2021 100000")};
    r.calculation.withdrawals = {QStringLiteral("15.09.2021 20000")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("1");
    r.calculation.rate = QStringLiteral("8");
    r.calculation.flags = deposit::OptionFlags(QStringLiteral("11"));
    r.calculation.payout = true;
    return ReadDepositPlan(r);
}

struct Paid {
    DayNumber day;
    qint64 kopecks;
};

// The payouts of PayoutPlan() by the plain formula: balance × 8 % × days / 365 (2021 and 2022 both
// have 365 days), to the nearest kopeck.
std::vector<Paid> FormulaPayouts() {
    std::vector<Paid> paid;
    const QDate start(2021, 3, 15);
    for (int m = 1; m <= 12; ++m) {
        const QDate from = start.addMonths(m - 1), to = start.addMonths(m);
        const qint64 balance = m <= 6 ? 10'000'000 : 8'000'000; // kopecks
        const qint64 scaled = balance * 8 * from.daysTo(to);    // ÷ (100 × 365) gives kopecks
        paid.push_back({DayOf(to), (scaled + 18'250) / 36'500});
    }
    return paid;
}

struct PayoutStyle {
    bool withCredits; // each payout printed as the credit and its transfer out, else the transfer only
    bool twoColumns;  // "Приход" and "Расход" columns, else a signed "Сумма"
    bool newestFirst; // the rows printed from the last day back
};

// The statement of a bank that pays the interest out to a card; a credit's transfer follows it
// 0 to 3 days later.
QString PayoutStatement(const std::vector<Paid> &paid, const PayoutStyle &s) {
    std::vector<std::pair<DayNumber, QString>> rows;
    auto add = [&](DayNumber day, qint64 kopecks, const QString &what) {
        const QString amount = Amount(std::abs(kopecks), true);
        const QString fields = s.twoColumns ? (kopecks > 0 ? amount + u';' : u';' + amount)
                                            : (kopecks > 0 ? amount : u'-' + amount);
        rows.emplace_back(day, support::DateToText(day) + u';' + fields + u';' + what);
    };
    add(support::EncodeDayNumber(2021, 3, 15), 10'000'000, QStringLiteral("Открытие вклада"));
    add(support::EncodeDayNumber(2021, 9, 15), -2'000'000, QStringLiteral("Частичное снятие"));
    for (size_t i = 0; i < paid.size(); ++i) {
        if (s.withCredits) {
            add(paid[i].day, paid[i].kopecks, QStringLiteral("Начисление процентов по вкладу"));
            add(paid[i].day + DayNumber(i % 4), -paid[i].kopecks,
                QStringLiteral("Перечисление процентов на карту *1234"));
        } else {
            add(paid[i].day, -paid[i].kopecks, QStringLiteral("Выплата процентов на карту"));
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    if (s.newestFirst)
        std::reverse(rows.begin(), rows.end());
    QString text = s.twoColumns ? QStringLiteral("Дата;Приход;Расход;Описание\n")
                                : QStringLiteral("Дата;Сумма;Описание\n");
    for (const auto &row : rows)
        text += row.second + u'\n';
    return text;
}

} // namespace

TEST_F(StatementTest, ReadsDatesAndAmountsInEveryForm) {
    struct DateCase {
        const char16_t *text;
        int y, m, d;
    } dates[] = {{u"05.03.2024", 2024, 3, 5},
                 {u"5.3.24", 2024, 3, 5},
                 {u"2024-03-05", 2024, 3, 5},
                 {u"05.03.2024 14:30", 2024, 3, 5},
                 {u" 29.02.2024 ", 2024, 2, 29}};
    for (const DateCase &c : dates) {
        DayNumber day = 0;
        EXPECT_TRUE(ReadStatementDate(QString::fromUtf16(c.text), day))
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(day, support::EncodeDayNumber(c.y, c.m, c.d));
    }
    for (const char16_t *bad : {u"29.02.2023", u"31.04.2024", u"2024/03/05", u"", u"05.03", u"Итого"}) {
        DayNumber day = 0;
        EXPECT_FALSE(ReadStatementDate(QString::fromUtf16(bad), day))
            << QString::fromUtf16(bad).toStdString();
    }
    struct AmountCase {
        const char16_t *text;
        qint64 kopecks;
    } amounts[] = {{u"1 234,56", 123456},
                   {u"1\u00A0234\u00A0567,8", 123456780},
                   {u"-15.5", -1550},
                   {u"\u22120,04", -4},
                   {u"+1 000 ₽", 100000},
                   {u"1.234,56", 123456},
                   {u"1,234.56", 123456},
                   {u"12 руб.", 1200},
                   {u"0,01", 1}};
    for (const AmountCase &c : amounts) {
        qint64 k = 0;
        EXPECT_TRUE(ReadStatementAmount(QString::fromUtf16(c.text), k))
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(k, c.kopecks) << QString::fromUtf16(c.text).toStdString();
    }
    for (const char16_t *bad : {u"1,234", u"abc", u"", u"1.2.3", u"--5", u"12,345"}) {
        qint64 k = 0;
        EXPECT_FALSE(ReadStatementAmount(QString::fromUtf16(bad), k))
            << QString::fromUtf16(bad).toStdString();
    }
    EXPECT_TRUE(IsInterestDescription(QStringLiteral("Выплата ПРОЦЕНТОВ")));
    EXPECT_TRUE(IsInterestDescription(QStringLiteral("Капитализация")));
    EXPECT_TRUE(IsInterestDescription(QStringLiteral("Начисление % по вкладу")));
    EXPECT_FALSE(IsInterestDescription(QStringLiteral("Пополнение")));
}

TEST_F(StatementTest, MoneyOutSpeakingOfInterestIsItsPayout) {
    struct Case {
        const char16_t *description;
        StatementRowKind kind;
    } cases[] = {
        {u"Перечисление процентов на карту", StatementRowKind::Payout},
        {u"Выплата процентов", StatementRowKind::Payout},
        {u"Перечисление процентов", StatementRowKind::Payout},
        {u"Выплата процентов на карту", StatementRowKind::Payout},
        {u"ВЫПЛАТА %% ПО ДОГОВОРУ 123", StatementRowKind::Payout},
        {u"Перевод причисленных процентов на счёт 40817810", StatementRowKind::Payout},
        {u"Удержание НДФЛ с процентов по вкладу", StatementRowKind::Withdrawal},
        {u"Налог на доход в виде процентов", StatementRowKind::Withdrawal},
        {u"Возврат излишне начисленных процентов", StatementRowKind::Withdrawal},
        {u"Комиссия 1% за перевод", StatementRowKind::Withdrawal},
        {u"Перевод на карту *1234", StatementRowKind::Withdrawal},
        {u"Частичное снятие", StatementRowKind::Withdrawal},
    };
    QString text = QStringLiteral("Дата;Сумма;Описание\n");
    for (const Case &c : cases)
        text += QStringLiteral("15.04.2021;-100,00;%1\n").arg(QString::fromUtf16(c.description));
    const Statement st = ReadStatementText(text);
    ASSERT_EQ(st.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(QString::fromUtf16(cases[i].description).toStdString());
        EXPECT_EQ(st.rows[i].kind, cases[i].kind);
        EXPECT_EQ(st.rows[i].kopecks, 10'000);
        EXPECT_EQ(st.rows[i].pair, -1); // no credit to transfer
    }
    // The same words on money in are an interest credit, as before.
    EXPECT_EQ(ReadStatementText(QStringLiteral("Дата;Сумма;Описание\n15.04.2021;100;Выплата процентов\n"))
                  .rows.at(0)
                  .kind,
              StatementRowKind::Interest);
}

TEST_F(StatementTest, PaidOutDepositMatchesItsPayoutsInEveryStatementStyle) {
    const DepositPlan plan = PayoutPlan();
    const DepositRun run = ComputeDeposit(plan);
    const std::vector<Paid> paid = FormulaPayouts();
    // The calculation pays out what the formula gives.
    std::vector<Paid> program;
    for (const DepositRecord &r : run.records)
        if (r.kind == RecordKind::Payout)
            program.push_back({r.day, qint64(std::llround(r.amount * 100))});
    ASSERT_EQ(program.size(), paid.size());
    for (size_t i = 0; i < paid.size(); ++i) {
        EXPECT_EQ(program[i].day, paid[i].day) << i;
        EXPECT_EQ(program[i].kopecks, paid[i].kopecks) << i;
    }
    for (const bool withCredits : {true, false})
        for (const bool two : {false, true})
            for (const bool newestFirst : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "credits " << withCredits << " two " << two << " newest " << newestFirst);
                const Statement st =
                    ReadStatementText(PayoutStatement(paid, {withCredits, two, newestFirst}));
                ASSERT_TRUE(st.problems.empty()) << st.problems[0].reason.toStdString();
                EXPECT_EQ(st.count(StatementRowKind::Payout), 12);
                EXPECT_EQ(st.count(StatementRowKind::Interest), withCredits ? 12 : 0);
                EXPECT_EQ(st.count(StatementRowKind::Deposit), 1);
                EXPECT_EQ(st.count(StatementRowKind::Withdrawal), 1);
                for (const StatementRow &r : st.rows) {
                    if (r.kind != StatementRowKind::Interest && r.kind != StatementRowKind::Payout) {
                        EXPECT_EQ(r.pair, -1);
                        continue;
                    }
                    ASSERT_EQ(r.pair >= 0, withCredits);
                    if (withCredits) {
                        const StatementRow &other = st.rows[size_t(r.pair)];
                        EXPECT_EQ(other.pair, &r - st.rows.data());
                        EXPECT_NE(other.kind, r.kind);
                        EXPECT_EQ(other.kopecks, r.kopecks);
                    }
                }
                const StatementCheck check = CompareStatement(run, st);
                ASSERT_EQ(check.rows.size(), 12u);
                for (size_t i = 0; i < 12; ++i) {
                    EXPECT_EQ(check.rows[i].day, paid[i].day);
                    EXPECT_EQ(check.rows[i].bank.value_or(-1), paid[i].kopecks);
                    EXPECT_TRUE(check.rows[i].matches());
                    EXPECT_GE(check.rows[i].record, 0);
                }
                EXPECT_EQ(CheckVerdict(check), QStringLiteral("Все 12 начислений совпадают"));
                const std::vector<RulesCandidate> rules = SearchRules(plan, st);
                ASSERT_FALSE(rules.empty());
                EXPECT_TRUE(rules[0].current);
                EXPECT_EQ(rules[0].mismatches, 0);
            }
    // The same statement against the deposit capitalising its interest differs from the second
    // month on: the payouts are compared, not taken for withdrawals.
    DepositPlan capitalising = plan;
    capitalising.payout = false;
    const StatementCheck check = CompareStatement(
        ComputeDeposit(capitalising), ReadStatementText(PayoutStatement(paid, {true, false, false})));
    EXPECT_TRUE(check.rows[0].matches());
    EXPECT_EQ(check.differ, 11);
    // And the check says why.
    const Statement paying = ReadStatementText(PayoutStatement(paid, {false, false, false}));
    EXPECT_EQ(PayoutModeNote(capitalising, paying),
              QStringLiteral("В выписке проценты выплачиваются, а в расчете капитализируются"));
    EXPECT_EQ(PayoutModeNote(plan, paying), QString());
    EXPECT_EQ(PayoutModeNote(capitalising, ReadStatementBytes(WriteStatement(ComputeDeposit(capitalising),
                                                                             {u';', false, true, false}))),
              QString());
}

TEST_F(StatementTest, TransferIsPairedWithACreditOfItsAmountUpToTenDaysOld) {
    // The credit of 15.04.2021 and one transfer of the same amount some days later; a credit of
    // another amount between them is never paired.
    struct Case {
        int delay;
        qint64 transfer;
        bool paired;
    } cases[] = {{0, 50'000, true},
                 {3, 50'000, true},
                 {kPayoutTransferDays, 50'000, true},
                 {kPayoutTransferDays + 1, 50'000, false},
                 {1, 49'999, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay << " transfer " << c.transfer);
        const DayNumber credit = support::EncodeDayNumber(2021, 4, 15);
        QString text = QStringLiteral("Дата;Сумма;Описание\n");
        text += QStringLiteral("%1;-%2;Перечисление процентов на карту\n")
                    .arg(support::DateToText(credit + c.delay), Amount(c.transfer, false));
        text += QStringLiteral("%1;%2;Капитализация процентов\n")
                    .arg(support::DateToText(credit + 1), Amount(77, false));
        text += QStringLiteral("%1;%2;Начисление процентов\n")
                    .arg(support::DateToText(credit), Amount(50'000, false));
        const Statement st = ReadStatementText(text);
        ASSERT_EQ(st.rows.size(), 3u);
        EXPECT_EQ(st.rows[0].pair, c.paired ? 2 : -1);
        EXPECT_EQ(st.rows[2].pair, c.paired ? 0 : -1);
        EXPECT_EQ(st.rows[1].pair, -1);
        // A paired transfer is the credit's payout, counted once on the credit's day.
        const StatementCheck check = CompareStatement(DepositRun(), st);
        std::map<DayNumber, qint64> bank;
        for (const CheckRow &r : check.rows)
            bank[r.day] = r.bank.value_or(0);
        std::map<DayNumber, qint64> expected{{credit + 1, 77}};
        expected[credit] += 50'000;
        if (!c.paired)
            expected[credit + c.delay] += c.transfer;
        EXPECT_EQ(bank, expected);
    }
}

TEST_F(StatementTest, OwnAccrualsMatchInEveryEncodingSeparatorAndAmountStyle) {
    const DepositPlan plan = Plan(QStringLiteral("10001"));
    const DepositRun run = ComputeDeposit(plan);
    int accruals = 0;
    for (const DepositRecord &r : run.records)
        accruals += r.kind == RecordKind::Accrual;
    ASSERT_EQ(accruals, 36);
    for (const QChar sep : {QChar(u';'), QChar(u','), QChar(u'\t')})
        for (const bool cp1251 : {false, true})
            for (const bool grouped : {false, true})
                for (const bool two : {false, true}) {
                    const Style style{sep, cp1251, grouped, two};
                    SCOPED_TRACE(QStringLiteral("sep %1 cp1251 %2 grouped %3 two %4")
                                     .arg(sep.unicode())
                                     .arg(cp1251)
                                     .arg(grouped)
                                     .arg(two)
                                     .toStdString());
                    const Statement st = ReadStatementBytes(WriteStatement(run, style));
                    EXPECT_EQ(st.encoding, cp1251 ? QStringLiteral("Windows-1251") : QStringLiteral("UTF-8"));
                    EXPECT_EQ(st.table.separator, sep);
                    EXPECT_TRUE(st.failure.isEmpty());
                    ASSERT_EQ(st.problems.size(), 1u); // the total line
                    EXPECT_EQ(st.problems[0].line, int(run.records.size()) + 3);
                    EXPECT_EQ(st.count(StatementRowKind::Interest), 36);
                    EXPECT_EQ(st.count(StatementRowKind::Deposit), 3);
                    EXPECT_EQ(st.count(StatementRowKind::Withdrawal), 1);
                    const StatementCheck check = CompareStatement(run, st);
                    EXPECT_TRUE(check.allMatch());
                    EXPECT_EQ(check.matched, 36);
                    EXPECT_EQ(CheckVerdict(check), QStringLiteral("Все 36 начислений совпадают"));
                }
}

TEST_F(StatementTest, ChangedCreditIsFoundOnItsDayAndNowhereElse) {
    const DepositPlan plan = Plan(QString());
    const DepositRun run = ComputeDeposit(plan);
    const std::vector<CreditDay> credits = CalculationCredits(run);
    ASSERT_GT(credits.size(), 20u);
    const CreditDay target = credits[17];
    const Statement st = ReadStatementBytes(
        WriteStatement(run, {u';', false, true, false}, {{target.day, target.kopecks - 1}}));
    const StatementCheck check = CompareStatement(run, st);
    ASSERT_EQ(check.rows.size(), credits.size());
    for (const CheckRow &row : check.rows) {
        if (row.day == target.day) {
            EXPECT_EQ(row.difference(), -1);
            EXPECT_EQ(row.record, target.record);
        } else {
            EXPECT_TRUE(row.matches()) << support::DateToText(row.day).toStdString();
        }
    }
    EXPECT_EQ(check.differ, 1);
    EXPECT_EQ(check.firstMismatch(), target.day);
    EXPECT_EQ(check.totalDifference, -1);
    EXPECT_EQ(CheckVerdict(check),
              QStringLiteral(
                  "Расхождение в 1 из 36 начислений, всего \u22120,01 ₽"));
    // The search still finds the rules, with that day as the first difference of each.
    const std::vector<RulesCandidate> rules = SearchRules(plan, st);
    ASSERT_EQ(rules.size(), 32u);
    EXPECT_TRUE(rules[0].current);
    EXPECT_EQ(rules[0].mismatches, 1);
    EXPECT_EQ(rules[0].firstMismatch, target.day);
}

TEST_F(StatementTest, OtherRulesAreMatchedByExactlyTheCombinationsThatProduceThem) {
    // A statement printed under each of a few rules, searched from a calculation with none set.
    for (const char16_t *bankFlags : {u"00001", u"11112", u"01111", u"10102"}) {
        SCOPED_TRACE(QString::fromUtf16(bankFlags).toStdString());
        const DepositRun bankRun = ComputeDeposit(Plan(QString::fromUtf16(bankFlags)));
        const Statement st = ReadStatementBytes(WriteStatement(bankRun, {u'\t', true, false, true}));
        const std::vector<CreditDay> bankCredits = CalculationCredits(bankRun);
        std::set<QString> producing;
        for (int bits = 0; bits < 32; ++bits) {
            QString flags;
            for (int i = 0; i < 4; ++i)
                flags += (bits >> i & 1) ? u'1' : u'0';
            flags += (bits & 16) ? u'2' : u'1';
            const std::vector<CreditDay> c = CalculationCredits(ComputeDeposit(Plan(flags)));
            bool same = c.size() == bankCredits.size();
            for (size_t i = 0; same && i < c.size(); ++i)
                same = c[i].day == bankCredits[i].day && c[i].kopecks == bankCredits[i].kopecks;
            if (same)
                producing.insert(flags);
        }
        const std::vector<RulesCandidate> rules = SearchRules(Plan(QString()), st);
        std::set<QString> found;
        bool leading = true;
        for (const RulesCandidate &r : rules) {
            if (r.mismatches == 0) {
                EXPECT_TRUE(leading) << "a matching combination after a failing one";
                found.insert(r.flags);
                EXPECT_EQ(r.firstMismatch, 0);
            } else {
                leading = false;
                EXPECT_NE(r.firstMismatch, 0);
            }
        }
        EXPECT_TRUE(producing.count(QString::fromUtf16(bankFlags)));
        EXPECT_EQ(found, producing);
    }
}

TEST_F(StatementTest, WorkedExampleOfTheRoundingRules) {
    // 10000 at 6 % from 22.12.2002, credited 50,96 on 22.01.2003 (31 days; 9 + 22 or 10 + 21 when
    // split): mathematical rounding gives it unless the interest is rounded at a 31 December split
    // (14,79 + 36,16438 = 50,95); cutting gives it only with a rounded 1 January split
    // (16,44 + 34,52055 = 50,96055).
    CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("22.12.2002 10000")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("1");
    r.calculation.rate = QStringLiteral("6");
    const DepositPlan plan = ReadDepositPlan(r);
    const Statement st = ReadStatementText(QStringLiteral("22.01.2003 50,96\n"));
    ASSERT_EQ(st.table.layout, StatementLayout::PlainLines);
    ASSERT_EQ(st.rows.size(), 1u);
    std::set<QString> found;
    for (const RulesCandidate &c : SearchRules(plan, st))
        if (c.mismatches == 0)
            found.insert(c.flags);
    std::set<QString> expected;
    for (int bits = 0; bits < 32; ++bits) {
        const bool math = bits & 1, every = bits & 4, round = bits & 8, january = bits & 16;
        const bool gives = math ? !(every && round && !january) : (every && round && january);
        if (gives) {
            QString flags;
            for (int i = 0; i < 4; ++i)
                flags += (bits >> i & 1) ? u'1' : u'0';
            expected.insert(flags + (january ? u'2' : u'1'));
        }
    }
    EXPECT_EQ(expected.size(), 16u);
    EXPECT_EQ(found, expected);
}

TEST_F(StatementTest, PlainLinesAndUnreadableRowsAreListed) {
    const Statement st = ReadStatementText(QStringLiteral("31.01.2024 12,34\n"
                                                          "\n"
                                                          "29.02.2024 1\u00A0012,5\n"
                                                          "30.02.2024 5\n"
                                                          "31.03.2024 пять\n"
                                                          "2024-04-30 7.01\n"));
    ASSERT_EQ(st.rows.size(), 3u);
    EXPECT_EQ(st.rows[1].kopecks, 101250);
    EXPECT_EQ(st.rows[1].line, 3);
    EXPECT_EQ(st.rows[2].kind, StatementRowKind::Interest);
    ASSERT_EQ(st.problems.size(), 2u);
    EXPECT_EQ(st.problems[0].line, 4);
    EXPECT_EQ(st.problems[1].line, 5);
    EXPECT_EQ(st.problems[1].reason, QStringLiteral("не прочитана сумма \"пять\""));
    EXPECT_EQ(st.firstDay, support::EncodeDayNumber(2024, 1, 31));
    EXPECT_EQ(st.lastDay, support::EncodeDayNumber(2024, 4, 30));

    // Quoted fields with separators, doubled quotes and a line break inside; no headings known:
    // the caller's columns.
    const QString csv = QStringLiteral("a;b;c\r\n\"Проценты; \"\"вклад\"\"\";05.03.2024;\"1 000,00\"\r\n"
                                       "\"две\nстроки\";06.03.2024;-5\r\nx;07.03.2024;\r\n");
    StatementColumns c;
    c.description = 0;
    c.date = 1;
    c.amount = 2;
    const Statement q = ReadStatementText(csv, &c);
    ASSERT_EQ(q.rows.size(), 2u);
    EXPECT_EQ(q.rows[0].description, QStringLiteral("Проценты; \"вклад\""));
    EXPECT_EQ(q.rows[0].kind, StatementRowKind::Interest);
    EXPECT_EQ(q.rows[1].kind, StatementRowKind::Withdrawal);
    EXPECT_EQ(q.rows[1].line, 3);
    ASSERT_EQ(q.problems.size(), 2u); // the heading row and the row without an amount
    EXPECT_EQ(q.problems[0].line, 1);
    EXPECT_EQ(q.problems[1].line, 5);
    EXPECT_EQ(q.problems[1].reason, QStringLiteral("нет суммы"));
    // Without the columns nothing is guessed from "a;b;c".
    EXPECT_FALSE(ReadStatementText(csv).failure.isEmpty());
}

TEST_F(StatementTest, VerdictsUseRussianNumberForms) {
    auto verdict = [](int rows, int differing, qint64 total) {
        StatementCheck c;
        for (int i = 0; i < rows; ++i) {
            CheckRow r;
            r.day = i + 1;
            r.bank = 100;
            r.program = i < differing ? 99 : 100;
            c.rows.push_back(r);
        }
        c.differ = differing;
        c.matched = rows - differing;
        c.totalDifference = total;
        return CheckVerdict(c);
    };
    EXPECT_EQ(verdict(24, 0, 0), QStringLiteral("Все 24 начисления совпадают"));
    EXPECT_EQ(verdict(21, 0, 0), QStringLiteral("Все 21 начисление совпадают"));
    EXPECT_EQ(verdict(11, 0, 0), QStringLiteral("Все 11 начислений совпадают"));
    EXPECT_EQ(verdict(1, 0, 0), QStringLiteral("Начисление совпадает"));
    EXPECT_EQ(verdict(0, 0, 0), QStringLiteral("За период выписки начислений процентов нет"));
    EXPECT_EQ(verdict(24, 3, -4),
              QStringLiteral(
                  "Расхождения в 3 из 24 начислений, всего \u22120,04 ₽"));
    EXPECT_EQ(
        verdict(21, 2, 123456),
        QStringLiteral("Расхождения в 2 из 21 начисления, всего +1234,56 ₽"));
}
