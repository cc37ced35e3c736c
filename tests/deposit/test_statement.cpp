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

#include <set>

using namespace deposit;

namespace {

class StatementTest : public CollectedMessagesTest {};

DepositPlan Plan(const QString &flags) {
    CalculationRequest r;
    r.deposits = {QStringLiteral("15.03.2022 100000"), QStringLiteral("01.07.2022 25000,50"),
                  QStringLiteral("10.02.2024 1234567,89")};
    r.withdrawals = {QStringLiteral("20.11.2023 30000")};
    r.intervalText = QStringLiteral("1");
    r.yearsText = QStringLiteral("3");
    r.rateText = QStringLiteral("7,35");
    r.settings.RateList = QStringLiteral("7,35|01.09.2023 13,5");
    r.settings.OptionFlags = flags;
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
    r.deposits = {QStringLiteral("22.12.2002 10000")};
    r.intervalText = QStringLiteral("1");
    r.yearsText = QStringLiteral("1");
    r.rateText = QStringLiteral("6");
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
