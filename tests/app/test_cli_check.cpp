// zinsora --check: a bank statement checked against a calculation file from the command line.
#include "common/cli_run.h"
#include "common/statement_samples.h"
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "support/codepage.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using clitest::Output;

// Fixture that writes calculation files and bank statements into the test folder, then runs
// --check on them with default run options.
class CliCheckTest : public clitest::CliTest {
protected:
    // 10000 at 6 % from 22.12.2002, monthly for two years, a top-up, amounts cut after kopecks.
    QString calculation() {
        // The calculation file is encoded in CP1251 before it is written, whereas the statements
        // below are written as UTF-8.
        return writeFile(
            QStringLiteral("вклад.zsr"),
            support::EncodeCp1251(QStringLiteral(
                "Interval=1\r\nPeriod=2\r\nProcent=6\r\nProlong=\r\nDop=\r\nNo=\r\nRound=00001\r\n"
                "[Приход]\r\n22.12.2002 10000\r\n15.06.2003 2500\r\n[Расход]\r\n")));
    }

    // The credits the calculation makes, as "dd.mm.yyyy;amount;Капитализация процентов" rows.
    std::vector<std::pair<QString, qint64>> credits() {
        support::testing::ScopedDecimalSeparator comma(u',');
        // The expected credits come from the engine itself, computed in-process with the same
        // settings as calculation(), rather than from a hand-made list.
        deposit::CalculationRequest r;
        r.calculation.deposits = {QStringLiteral("22.12.2002 10000"), QStringLiteral("15.06.2003 2500")};
        r.calculation.interval = QStringLiteral("1");
        r.calculation.years = QStringLiteral("2");
        r.calculation.rate = QStringLiteral("6");
        // "00001" is the same value as Round=00001 in the file, so both describe one calculation.
        r.calculation.flags = deposit::OptionFlags(QStringLiteral("00001"));
        const deposit::DepositRun run = deposit::ComputeDeposit(deposit::ReadDepositPlan(r));
        std::vector<std::pair<QString, qint64>> out;
        // Only accrual records count as credits. Amounts become kopecks by rounding amount × 100,
        // so a double just under 50.95 still gives 5095 and not 5094.
        for (const deposit::DepositRecord &rec : run.records)
            if (rec.kind == deposit::RecordKind::Accrual)
                out.emplace_back(support::DateToText(rec.day), qint64(std::llround(rec.amount * 100)));
        return out;
    }

    QString statement(const std::vector<std::pair<QString, qint64>> &rows) {
        // The opening deposit is listed as a statement would show it, but it is not among the
        // counted credits: a full list still gives 24 matches.
        QString text = QStringLiteral("Дата;Сумма;Описание\r\n22.12.2002;10 000,00;Открытие вклада\r\n");
        // Kopecks are split into rubles and two-digit kopecks: 5095 gives "50,95" and 7 gives
        // "0,07".
        for (const auto &[date, k] : rows)
            text += QStringLiteral("%1;%2,%3;Капитализация процентов\r\n")
                        .arg(date)
                        .arg(k / 100)
                        .arg(k % 100, 2, 10, QChar(u'0'));
        return writeFile(QStringLiteral("выписка.csv"), text.toUtf8());
    }

    Output run(const QStringList &args) { return runWith(args, {}); }

    // 200 000 at 9 % from 10.02.2021 for a year, the interest paid out monthly, rounded to the
    // nearest kopeck with nothing carried on.
    QString payoutCalculation() {
        // Differs from calculation() in amounts, dates, Round=11001 and Payout=1. The payout test
        // strips Payout=1 to get the capitalising variant of the same deposit.
        return writeFile(QStringLiteral("выплата.zsr"),
                         support::EncodeCp1251(QStringLiteral(
                             "Interval=1\r\nPeriod=1\r\nProcent=9\r\nProlong=\r\nDop=\r\nNo=\r\n"
                             "Round=11001\r\nPayout=1\r\n[Приход]\r\n10.02.2021 200000\r\n[Расход]\r\n")));
    }

    // Its payouts by the plain formula: 200 000 × 9 % × days / 365 (2021 and 2022 both have 365
    // days), to the nearest kopeck.
    static std::vector<std::pair<QDate, qint64>> formulaPayouts() {
        std::vector<std::pair<QDate, qint64>> out;
        const QDate start(2021, 2, 10);
        for (int m = 1; m <= 12; ++m) {
            // Works in integers scaled by 10 000: 200 000 rubles is 20 000 000 kopecks, and 9 % ×
            // days / 365 becomes 9 × days / 36 500. Adding 18 250, half the divisor, rounds to the
            // nearest kopeck. Example: 10.02 to 10.03.2021 is 28 days; 20 000 000 × 9 × 28 = 5 040
            // 000 000, plus 18 250, divided by 36 500 gives 138 082 kopecks, that is 1 380,82.
            const qint64 scaled = 20'000'000LL * 9 * start.addMonths(m - 1).daysTo(start.addMonths(m));
            // Each payout is dated on the start's day of the month, from 10.03.2021 through
            // 10.02.2022.
            out.emplace_back(start.addMonths(m), (scaled + 18'250) / 36'500);
        }
        return out;
    }

    // The statement of a bank paying the interest out to a card: each payout as the credit and its
    // transfer on the next day, or as the transfer alone.
    QString payoutStatement(bool withCredits) {
        // Kopecks become "rubles,kk" with no thousands separator, unlike the opening row's "200
        // 000,00".
        auto amount = [](qint64 k) {
            return QStringLiteral("%1,%2").arg(k / 100).arg(k % 100, 2, 10, QChar(u'0'));
        };
        QString text = QStringLiteral("Дата;Сумма;Описание\r\n10.02.2021;200 000,00;Открытие вклада\r\n");
        for (const auto &[day, k] : formulaPayouts()) {
            // With credits, each payout is a positive row on its day and the same amount, negated,
            // on the next day. Without them, it is a single negative row on the payout day.
            if (withCredits)
                text +=
                    QStringLiteral("%1;%2;Начисление процентов\r\n%3;-%2;Перечисление процентов на карту\r\n")
                        .arg(day.toString(QStringLiteral("dd.MM.yyyy")), amount(k),
                             day.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
            else
                text += QStringLiteral("%1;-%2;Выплата процентов на карту\r\n")
                            .arg(day.toString(QStringLiteral("dd.MM.yyyy")), amount(k));
        }
        // Each variant gets its own file name, so writing one never overwrites the other.
        return writeFile(withCredits ? QStringLiteral("с начислениями.csv") : QStringLiteral("выплаты.csv"),
                         text.toUtf8());
    }
};

// Both statement shapes must match all 12 payouts to the kopeck, in JSON and in text, and the text
// must not report a payout-versus-capitalisation mismatch.
TEST_F(CliCheckTest, PaidOutInterestIsCheckedAgainstThePayouts) {
    const auto paid = formulaPayouts();
    for (const bool withCredits : {true, false}) {
        SCOPED_TRACE(withCredits ? "credits and transfers" : "transfers only");
        const QString statementFile = payoutStatement(withCredits);
        const Output o = run({QStringLiteral("--check"), payoutCalculation(), QStringLiteral("--statement"),
                              statementFile, QStringLiteral("--json")});
        EXPECT_EQ(o.exitCode, 0) << o.out.toStdString() << o.err.toStdString();
        const QJsonObject j = QJsonDocument::fromJson(o.rawOut).object();
        const QJsonArray rows = j[QStringLiteral("rows")].toArray();
        // Exactly 12 rows: with credits present, each credit and its next-day transfer make a
        // single row, and the opening deposit makes none.
        ASSERT_EQ(rows.size(), 12) << o.out.toStdString();
        for (int i = 0; i < 12; ++i) {
            const QJsonObject row = rows[i].toObject();
            EXPECT_EQ(row[QStringLiteral("date")].toString(),
                      paid[size_t(i)].first.toString(QStringLiteral("dd.MM.yyyy")));
            // Bank and program amounts are compared in kopecks after rounding, so the doubles from
            // JSON need not be exact.
            EXPECT_EQ(std::llround(row[QStringLiteral("bank")].toDouble() * 100), paid[size_t(i)].second);
            EXPECT_EQ(std::llround(row[QStringLiteral("program")].toDouble() * 100), paid[size_t(i)].second);
        }
        EXPECT_EQ(j[QStringLiteral("matched")].toInt(), 12);
        EXPECT_TRUE(j[QStringLiteral("only_in_statement")].toArray().isEmpty());
        // The file's own Round value, 11001, is expected among the matching settings.
        EXPECT_TRUE(j[QStringLiteral("matching_settings")].toArray().contains(
            QJsonObject{{QStringLiteral("round"), QStringLiteral("11001")}}));
        const Output text = run(
            {QStringLiteral("--check"), payoutCalculation(), QStringLiteral("--statement"), statementFile});
        EXPECT_EQ(text.exitCode, 0);
        EXPECT_TRUE(text.out.contains(QStringLiteral("Все 12 начислений совпадают")))
            << text.out.toStdString();
        EXPECT_FALSE(text.out.contains(QStringLiteral("капитализируются")));
    }
    // The same deposit capitalising its interest: the payouts differ, and the output says why.
    QFile file(payoutCalculation());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString name = writeFile(QStringLiteral("капитализация.zsr"),
                                   file.readAll().replace(QByteArray("Payout=1\r\n"), QByteArray()));
    const Output o =
        run({QStringLiteral("--check"), name, QStringLiteral("--statement"), payoutStatement(false)});
    // Exit status 1 means a mismatch. The first month's amount is the same either way, since
    // nothing has been added to the balance before it, so 11 of the 12 differ.
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(
        o.out.contains(QStringLiteral("Расхождения в 11 из 12 начислений")) &&
        o.out.contains(QStringLiteral("В выписке проценты выплачиваются, а в расчете капитализируются\n")))
        << o.out.toStdString();
}

// 24 monthly credits over two years all match. The text lists date, bank and program amounts
// aligned in columns, and names the rounding setting.
TEST_F(CliCheckTest, MatchingStatementGivesStatusZero) {
    const auto rows = credits();
    ASSERT_EQ(rows.size(), 24u);
    const Output o =
        run({QStringLiteral("--check"), calculation(), QStringLiteral("--statement"), statement(rows)});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Все 24 начисления совпадают"))) << o.out.toStdString();
    // The first month on 10 000 at 6 % over 31 days: 10 000 × 0.06 × 31 / 365 = 50.958…, which
    // appears as 50,95, as the fixture's "cut after kopecks" says; rounding to the nearest kopeck
    // would give 50,96.
    EXPECT_TRUE(o.out.contains(QStringLiteral("22.01.2003           50,95           50,95")))
        << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Round=00001"))) << o.out.toStdString();
}

TEST_F(CliCheckTest, JsonNamesTheDifferingAndMissingCredits) {
    auto rows = credits();
    // Three edits to a matching list: one credit 3 kopecks high, one credit removed, and one extra
    // date. Together they must give exit status 1.
    rows[5].second += 3;                    // the bank credited 0,03 too much on one day
    const QString missing = rows[20].first; // and skipped another
    rows.erase(rows.begin() + 20);
    rows.emplace_back(QStringLiteral("31.12.2004"), 100); // and credited a day the calculation does not
    const Output o = run({QStringLiteral("--check"), calculation(), QStringLiteral("--statement"),
                          statement(rows), QStringLiteral("--json")});
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    QJsonParseError error;
    const QJsonObject j = QJsonDocument::fromJson(o.rawOut, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    // QJsonObject keeps its keys sorted, so keys() gives them alphabetically whatever order the
    // output used.
    EXPECT_EQ(j.keys(), (QStringList{"differ", "matched", "matching_settings", "only_in_calculation",
                                     "only_in_statement", "rows"}));
    // The raw text starts with "rows", so the writer uses its own key order rather than the sorted
    // one checked above.
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("{\"rows\":[{\"date\":\"22.01.2003\",\"bank\":50.95,"
                                                "\"program\":50.95,\"difference\":0}")))
        << o.out.toStdString();
    // The 24 credits, less the removed one and the changed one, leave 22 that match.
    EXPECT_EQ(j[QStringLiteral("matched")].toInt(), 22);
    EXPECT_EQ(j[QStringLiteral("differ")].toInt(), 1);
    EXPECT_EQ(j[QStringLiteral("only_in_statement")].toArray(), QJsonArray{QStringLiteral("31.12.2004")});
    EXPECT_EQ(j[QStringLiteral("only_in_calculation")].toArray(), QJsonArray{missing});
    const QJsonArray table = j[QStringLiteral("rows")].toArray();
    // 25 rows: the 22 matching, the one that differs, the one only in the calculation and the
    // extra one only in the statement, which comes last.
    ASSERT_EQ(table.size(), 25);
    // Index 5 is untouched by the removal at index 20, so it is still the raised credit. The
    // difference is bank minus program, hence +0.03.
    EXPECT_EQ(table[5].toObject()[QStringLiteral("difference")].toDouble(), 0.03);
    // The statement-only row has no program amount, so that field is null rather than 0.
    EXPECT_TRUE(table[24].toObject()[QStringLiteral("program")].isNull());
    EXPECT_TRUE(j[QStringLiteral("matching_settings")].toArray().isEmpty());
}

// Malformed command lines give status 2 and the usage text. Files that cannot be read or
// understood give status 1, with the reason on stderr.
TEST_F(CliCheckTest, WrongCommandLinesAndUnreadableFiles) {
    const QString calc = calculation();
    // The four bad lines are: no --statement, nothing after --check, a stray extra argument, and
    // an unknown option.
    for (const QStringList &args :
         {QStringList{QStringLiteral("--check"), calc}, QStringList{QStringLiteral("--check")},
          QStringList{QStringLiteral("--check"), calc, QStringLiteral("--statement"), calc,
                      QStringLiteral("x")},
          QStringList{QStringLiteral("--check"), calc, QStringLiteral("--statement"), calc,
                      QStringLiteral("--bogus")}}) {
        const Output o = run(args);
        EXPECT_EQ(o.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("Использование: zinsora --check")));
    }
    const Output noStatement = run({QStringLiteral("--check"), calc, QStringLiteral("--statement"),
                                    dir.filePath(QStringLiteral("нет.csv"))});
    EXPECT_EQ(noStatement.exitCode, 1);
    EXPECT_TRUE(noStatement.err.contains(QStringLiteral("не удалось прочитать выписку")))
        << noStatement.err.toStdString();
    // The file name is accepted with or without quotes around it.
    EXPECT_TRUE(noStatement.err.contains(QStringLiteral("нет.csv: файл не найден")) ||
                noStatement.err.contains(QStringLiteral("нет.csv\": файл не найден")));
    const Output noCalc = run({QStringLiteral("--check"), dir.filePath(QStringLiteral("нет.zsr")),
                               QStringLiteral("--statement"), statement(credits())});
    EXPECT_EQ(noCalc.exitCode, 1);
    EXPECT_TRUE(noCalc.err.contains(QStringLiteral("нет.zsr\" не найден"))) << noCalc.err.toStdString();
    // A CSV whose two columns hold no recognisable dates.
    const Output noColumns = run({QStringLiteral("--check"), calc, QStringLiteral("--statement"),
                                  writeFile(QStringLiteral("пусто.csv"), "a;b\r\nc;d\r\n")});
    EXPECT_EQ(noColumns.exitCode, 1);
    EXPECT_TRUE(noColumns.err.contains(QStringLiteral("не найден столбец с датой")))
        << noColumns.err.toStdString();
}

// Drawing a PDF needs the GUI application object instead of the plain one.
class CliCheckFormatsTest : public CliCheckTest {
protected:
    static void SetUpTestSuite() { samples::GuiApplication(); }
};

// The same statement as a bank's PDF and as its Excel workbook, read by their content whatever
// their names: every credit matches, and one credit changed by a kopeck is the only difference.
TEST_F(CliCheckFormatsTest, PdfAndExcelStatements) {
    const auto rows = credits();
    // Builds the statement's operations in kopecks. They start with the 10 000,00 opening, then
    // list each credit with its running balance. The 2 500 top-up is placed just before the first
    // credit dated after 15.06.2003. changed is the index of the credit raised by one kopeck; -1
    // raises none.
    auto operations = [&rows](int changed) {
        std::vector<samples::Operation> ops{{QDate(2002, 12, 22), 1'000'000, false, 1'000'000}};
        qint64 balance = 1'000'000;
        bool toppedUp = false;
        for (int i = 0; i < int(rows.size()); ++i) {
            const QDate day = QDate::fromString(rows[size_t(i)].first, QStringLiteral("dd.MM.yyyy"));
            if (!toppedUp && day > QDate(2003, 6, 15)) { // the top-up, after the credits before it
                toppedUp = true;
                balance += 250'000;
                ops.push_back({QDate(2003, 6, 15), 250'000, false, balance});
            }
            const qint64 k = rows[size_t(i)].second + (i == changed ? 1 : 0);
            balance += k;
            ops.push_back({day, k, true, balance});
        }
        return ops;
    };
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "PDF" : "Excel");
        const QString path =
            dir.filePath(pdf ? QStringLiteral("выписка.pdf") : QStringLiteral("выписка.bin"));
        // -1 keeps every credit exact; 11 makes the twelfth credit one kopeck higher.
        for (const int changed : {-1, 11}) {
            const auto ops = operations(changed);
            ASSERT_TRUE(pdf ? samples::WritePdf(path, samples::DepositLayout(ops))
                            : samples::WriteXlsx(path, samples::SplitColumnsWorkbook(ops)));
            const Output o = run({QStringLiteral("--check"), calculation(), QStringLiteral("--statement"),
                                  path, QStringLiteral("--json")});
            EXPECT_EQ(o.exitCode, changed < 0 ? 0 : 1) << o.out.toStdString() << o.err.toStdString();
            const QJsonObject j = QJsonDocument::fromJson(o.rawOut).object();
            EXPECT_EQ(j[QStringLiteral("matched")].toInt(), changed < 0 ? 24 : 23) << o.out.toStdString();
            EXPECT_EQ(j[QStringLiteral("differ")].toInt(), changed < 0 ? 0 : 1);
            if (changed >= 0) {
                // A row's index equals the credit's index, because neither the opening nor the
                // top-up becomes a row.
                const QJsonObject row = j[QStringLiteral("rows")].toArray()[changed].toObject();
                EXPECT_EQ(row[QStringLiteral("date")].toString(), rows[size_t(changed)].first);
                EXPECT_EQ(row[QStringLiteral("difference")].toDouble(), 0.01);
            }
        }
    }
    // A scan is refused with its reason.
    const QString scan = dir.filePath(QStringLiteral("скан.pdf"));
    ASSERT_TRUE(samples::WriteScannedPdf(scan));
    const Output o = run({QStringLiteral("--check"), calculation(), QStringLiteral("--statement"), scan});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains(
        QStringLiteral("в PDF-файле нет текста: похоже, это скан. Нужна выписка с текстовым слоем")))
        << o.err.toStdString();
}

} // namespace
