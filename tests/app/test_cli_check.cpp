// zinsora --check: a bank statement checked against a calculation file from the command line.
#include "common/cli_run.h"
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "support/codepage.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using clitest::Output;

class CliCheckTest : public clitest::CliTest {
protected:
    // 10000 at 6 % from 22.12.2002, monthly for two years, a top-up, amounts cut after kopecks.
    QString calculation() {
        return writeFile(
            QStringLiteral("вклад.zsr"),
            support::EncodeCp1251(QStringLiteral(
                "Interval=1\r\nPeriod=2\r\nProcent=6\r\nProlong=\r\nDop=\r\nNo=\r\nRound=00001\r\n"
                "[Приход]\r\n22.12.2002 10000\r\n15.06.2003 2500\r\n[Расход]\r\n")));
    }

    // The credits the calculation makes, as "dd.mm.yyyy;amount;Капитализация процентов" rows.
    std::vector<std::pair<QString, qint64>> credits() {
        support::testing::ScopedDecimalSeparator comma(u',');
        deposit::CalculationRequest r;
        r.deposits = {QStringLiteral("22.12.2002 10000"), QStringLiteral("15.06.2003 2500")};
        r.intervalText = QStringLiteral("1");
        r.yearsText = QStringLiteral("2");
        r.rateText = QStringLiteral("6");
        r.settings.RateList = QStringLiteral("6");
        r.settings.OptionFlags = QStringLiteral("00001");
        const deposit::DepositRun run = deposit::ComputeDeposit(deposit::ReadDepositPlan(r));
        std::vector<std::pair<QString, qint64>> out;
        for (const deposit::DepositRecord &rec : run.records)
            if (rec.kind == deposit::RecordKind::Accrual)
                out.emplace_back(support::DateToText(rec.day), qint64(std::llround(rec.amount * 100)));
        return out;
    }

    QString statement(const std::vector<std::pair<QString, qint64>> &rows) {
        QString text = QStringLiteral("Дата;Сумма;Описание\r\n22.12.2002;10 000,00;Открытие вклада\r\n");
        for (const auto &[date, k] : rows)
            text += QStringLiteral("%1;%2,%3;Капитализация процентов\r\n")
                        .arg(date)
                        .arg(k / 100)
                        .arg(k % 100, 2, 10, QChar(u'0'));
        return writeFile(QStringLiteral("выписка.csv"), text.toUtf8());
    }

    Output run(const QStringList &args) { return runWith(args, {}); }
};

TEST_F(CliCheckTest, MatchingStatementGivesStatusZero) {
    const auto rows = credits();
    ASSERT_EQ(rows.size(), 24u);
    const Output o =
        run({QStringLiteral("--check"), calculation(), QStringLiteral("--statement"), statement(rows)});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Все 24 начисления совпадают"))) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("22.01.2003           50,95           50,95")))
        << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("Round=00001"))) << o.out.toStdString();
}

TEST_F(CliCheckTest, JsonNamesTheDifferingAndMissingCredits) {
    auto rows = credits();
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
    EXPECT_EQ(j.keys(), (QStringList{"differ", "matched", "matching_settings", "only_in_calculation",
                                     "only_in_statement", "rows"}));
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("{\"rows\":[{\"date\":\"22.01.2003\",\"bank\":50.95,"
                                                "\"program\":50.95,\"difference\":0}")))
        << o.out.toStdString();
    EXPECT_EQ(j[QStringLiteral("matched")].toInt(), 22);
    EXPECT_EQ(j[QStringLiteral("differ")].toInt(), 1);
    EXPECT_EQ(j[QStringLiteral("only_in_statement")].toArray(), QJsonArray{QStringLiteral("31.12.2004")});
    EXPECT_EQ(j[QStringLiteral("only_in_calculation")].toArray(), QJsonArray{missing});
    const QJsonArray table = j[QStringLiteral("rows")].toArray();
    ASSERT_EQ(table.size(), 25);
    EXPECT_EQ(table[5].toObject()[QStringLiteral("difference")].toDouble(), 0.03);
    EXPECT_TRUE(table[24].toObject()[QStringLiteral("program")].isNull());
    EXPECT_TRUE(j[QStringLiteral("matching_settings")].toArray().isEmpty());
}

TEST_F(CliCheckTest, WrongCommandLinesAndUnreadableFiles) {
    const QString calc = calculation();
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
    EXPECT_TRUE(noStatement.err.contains(QStringLiteral("нет.csv: файл не найден")) ||
                noStatement.err.contains(QStringLiteral("нет.csv\": файл не найден")));
    const Output noCalc = run({QStringLiteral("--check"), dir.filePath(QStringLiteral("нет.zsr")),
                               QStringLiteral("--statement"), statement(credits())});
    EXPECT_EQ(noCalc.exitCode, 1);
    EXPECT_TRUE(noCalc.err.contains(QStringLiteral("нет.zsr\" не найден"))) << noCalc.err.toStdString();
    const Output noColumns = run({QStringLiteral("--check"), calc, QStringLiteral("--statement"),
                                  writeFile(QStringLiteral("пусто.csv"), "a;b\r\nc;d\r\n")});
    EXPECT_EQ(noColumns.exitCode, 1);
    EXPECT_TRUE(noColumns.err.contains(QStringLiteral("не найден столбец с датой")))
        << noColumns.err.toStdString();
}

} // namespace
