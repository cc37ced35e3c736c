// zinsora --report: the built program run as a script would run it.
#include "common/cli_run.h"
#include "common/csv_reader.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using clitest::Output;

class CliReportTest : public clitest::CliTest {
protected:
    using clitest::CliTest::writeFile;
    QString writeFile(const QString &name, const QString &text) {
        return writeFile(name, support::EncodeCp1251(text));
    }

    Output run(const QStringList &args, const QString &locale = QStringLiteral("ru_RU.UTF-8"),
               const QString &workDir = QString()) {
        clitest::RunOptions options;
        options.locale = locale;
        options.workDir = workDir;
        return runWith(args, options);
    }

    // The worked example: 10000 at 6 % from 22.12.2002, monthly, one year, every option on.
    QString example() {
        return writeFile(QStringLiteral("пример.zsr"),
                         QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=6\r\nProlong=\r\nDop=\r\nNo=\r\n"
                                        "Round=11111\r\n[Приход]\r\n22.12.2002 10000\r\n[Расход]\r\n"));
    }
};

QString Spaces(int n) {
    return QString(n, u' ');
}

} // namespace

TEST_F(CliReportTest, TextReportInBothSeparators) {
    const QString file = example();
    Output o = run({QStringLiteral("--report"), file, QStringLiteral("--now"), QStringLiteral("01.01.2003")});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
    QStringList lines = o.out.split(u'\n');
    ASSERT_EQ(lines.size(), 13 + 1 + 4 + 1); // the last "\n" ends the output
    EXPECT_EQ(lines[0], QStringLiteral("22.12.2002") + Spaces(12) + "10000,00" + Spaces(40) + "10000,00");
    EXPECT_EQ(lines[1], QStringLiteral("22.01.2003") + Spaces(16) + "50,95%" + Spaces(27 + 12) + "10050,95");
    EXPECT_EQ(lines[13], QString());
    EXPECT_EQ(lines.mid(14), QStringList({QStringLiteral("Текущая запись: 1"),
                                          QStringLiteral("Общее количество записей: 13"),
                                          QStringLiteral("Из них на сегодня: 1"),
                                          QStringLiteral("На будущий период: 12"), QString()}));

    o = run({QStringLiteral("--report"), file, QStringLiteral("--now"), QStringLiteral("01.01.2003")},
            QStringLiteral("C"));
    ASSERT_EQ(o.exitCode, 0);
    lines = o.out.split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("22.01.2003") + Spaces(16) + "50.95%" + Spaces(27 + 12) + "10050.95");

    // A relative name is taken from the working folder.
    o = run({QStringLiteral("--report"), QFileInfo(file).fileName(), QStringLiteral("--now"),
             QStringLiteral("1.1.2003")},
            QStringLiteral("ru_RU.UTF-8"), dir.path());
    ASSERT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("22.12.2002")));
}

TEST_F(CliReportTest, JsonReport) {
    const Output o = run({QStringLiteral("--report"), example(), QStringLiteral("--json"),
                          QStringLiteral("--now"), QStringLiteral("22.01.2003")});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.rawOut.contains("\\r\\n"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(o.rawOut, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root.keys(),
              QStringList({QStringLiteral("records"), QStringLiteral("status"), QStringLiteral("today_count"),
                           QStringLiteral("totals"), QStringLiteral("years")}));
    const QJsonArray records = root.value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), 13);
    const QJsonObject first = records[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("date")).toString(), QStringLiteral("22.12.2002"));
    EXPECT_EQ(first.value(QStringLiteral("kind")).toString(), QStringLiteral("deposit"));
    EXPECT_EQ(first.value(QStringLiteral("explanation")).toString(),
              QStringLiteral("0/365 * 0 * 6/100 = 0\r\n"));
    const QJsonObject second = records[1].toObject();
    EXPECT_EQ(second.value(QStringLiteral("date")).toString(), QStringLiteral("22.01.2003"));
    EXPECT_EQ(second.value(QStringLiteral("kind")).toString(), QStringLiteral("accrual"));
    EXPECT_EQ(second.value(QStringLiteral("summary")).toString(),
              QStringLiteral("22.01.2003") + Spaces(16) + "50,95%" + Spaces(27 + 12) + "10050,95");
    EXPECT_EQ(second.value(QStringLiteral("explanation")).toString(),
              QStringLiteral("0/365 * 0 * 6/100 = 0\r\n"
                             "9/365 * 10000 * 6/100 = 14,7945205479452\r\n"
                             "Округление - 14,79 (14,7945205479452)\r\n"
                             "22/365 * 10000 * 6/100 = 36,1643835616438\r\n"
                             "Итого: 50,9543835616438"));
    EXPECT_EQ(root.value(QStringLiteral("today_count")).toInt(), 2);
    const QJsonArray status = root.value(QStringLiteral("status")).toArray();
    ASSERT_EQ(status.size(), 4);
    EXPECT_EQ(status[0].toString(), QStringLiteral("Текущая запись: 2"));
    EXPECT_EQ(status[3].toString(), QStringLiteral("На будущий период: 11"));
}

TEST_F(CliReportTest, FailuresAndUsage) {
    // The first bad line of "Приход" is reported before any line of "Расход".
    const QString bad = writeFile(QStringLiteral("bad.zsr"),
                                  QStringLiteral("[Приход]\r\n01.01.2024 1\r\n31.02.2024 10\r\n1.1.2024 5\r\n"
                                                 "[Расход]\r\nxx\r\n"));
    Output o = run({QStringLiteral("--report"), bad});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.out.isEmpty());
    EXPECT_EQ(o.err, QStringLiteral(
                         "В текстовом поле \"Приход\" 2-я строка содержит неверную дату: 31.02.2024 10\n"));
    o = run({QStringLiteral("--report"),
             writeFile(QStringLiteral("bad2.zsr"),
                       QStringLiteral("[Приход]\r\n01.01.2024 1\r\n[Расход]\r\n\t\r\n"))});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, QStringLiteral("В текстовом поле \"Расход\" 1-я строка содержит неверную дату: \t\n"));

    // An unreadable number: its message, and the run goes on with 0.
    o = run({QStringLiteral("--report"),
             writeFile(QStringLiteral("rate.zsr"),
                       QStringLiteral("Procent=1e999\r\nPeriod=0\r\n[Приход]\r\n01.01.2024 1\r\n")),
             QStringLiteral("--json")});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.err.contains(QStringLiteral("' is not a valid floating point value.")));
    EXPECT_TRUE(
        o.out.startsWith(QStringLiteral("{\"records\":[{\"date\":\"01.01.2024\",\"kind\":\"deposit\"")));

    // A file without entries is an empty calculation: no records, four empty status texts.
    const QString empty = writeFile(QStringLiteral("пусто.zsr"), QString());
    o = run({QStringLiteral("--report"), empty});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, QStringLiteral("\n\n\n\n\n"));
    o = run({QStringLiteral("--report"), empty, QStringLiteral("--json")});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, QStringLiteral("{\"records\":[],\"today_count\":0,\"status\":[\"\",\"\",\"\",\"\"],"
                                    "\"years\":[],\"totals\":{\"deposits\":0,\"withdrawals\":0,"
                                    "\"interest\":0,\"tax\":0,\"effective_rate\":null}}\n"));

    // A missing or unreadable file is an error that names the file; nothing is printed.
    const struct {
        QString name, message;
    } unreadable[] = {
        {dir.filePath(QStringLiteral("нет.zsr")), QStringLiteral("не найден")},
        {dir.path(), QStringLiteral("не удалось прочитать")}, // a folder
    };
    for (const auto &file : unreadable) {
        for (const QString &json : {QString(), QStringLiteral("--json")}) {
            QStringList args{QStringLiteral("--report"), file.name};
            if (!json.isEmpty())
                args << json;
            SCOPED_TRACE(args.join(u' ').toStdString());
            o = run(args);
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_TRUE(o.out.isEmpty());
            EXPECT_TRUE(o.err.contains(file.message)) << o.err.toStdString();
            EXPECT_TRUE(o.err.contains(QStringLiteral("\"%1\"").arg(file.name))) << o.err.toStdString();
        }
    }

    const QList<QStringList> usage = {
        {QStringLiteral("--report")},
        {QStringLiteral("--report"), QStringLiteral("--json")},
        {QStringLiteral("--report"), bad, QStringLiteral("--verbose")},
        {QStringLiteral("--report"), bad, QStringLiteral("--now")},
        {QStringLiteral("--report"), bad, bad},
    };
    for (const QStringList &args : usage) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        o = run(args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_TRUE(o.err.contains(QStringLiteral("--report")));
    }
}

namespace {} // namespace

TEST_F(CliReportTest, JsonCarriesAmountsYearsAndTotals) {
    const Output o = run({QStringLiteral("--report"), example(), QStringLiteral("--json"),
                          QStringLiteral("--now"), QStringLiteral("22.01.2003")});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    // The new members come after the old ones, in their own order.
    EXPECT_TRUE(o.rawOut.contains(
        "\"explanation\":\"0/365 * 0 * 6/100 = 0\\r\\n\",\"amount\":10000,\"balance\":10000}"));
    EXPECT_TRUE(o.rawOut.contains("Итого: 50,9543835616438\",\"amount\":50.95,\"balance\":10050.95}"));
    EXPECT_TRUE(
        o.rawOut.contains("\"status\":[\"Текущая запись: 2\",\"Общее количество записей: 13\","
                          "\"Из них на сегодня: 2\",\"На будущий период: 11\"],\"years\":[{\"year\":2002,"
                          "\"opening\":0,\"deposits\":10000,\"withdrawals\":0,\"interest\":0,\"tax\":0,"
                          "\"closing\":10000},{\"year\":2003,\"opening\":10000,"));
    const QJsonObject root = QJsonDocument::fromJson(o.rawOut).object();
    const QJsonArray records = root.value(QStringLiteral("records")).toArray();
    const QJsonArray years = root.value(QStringLiteral("years")).toArray();
    ASSERT_EQ(years.size(), 2);
    const QJsonObject y2003 = years[1].toObject();
    const double closing = records.last().toObject().value(QStringLiteral("balance")).toDouble();
    EXPECT_DOUBLE_EQ(y2003.value(QStringLiteral("closing")).toDouble(), closing);
    double interest = 0;
    for (const QJsonValue &r : records)
        if (r.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("accrual"))
            interest += r.toObject().value(QStringLiteral("amount")).toDouble();
    EXPECT_NEAR(y2003.value(QStringLiteral("interest")).toDouble(), interest, 1e-6);
    const QJsonObject totals = root.value(QStringLiteral("totals")).toObject();
    EXPECT_EQ(totals.keys(), QStringList({QStringLiteral("deposits"), QStringLiteral("effective_rate"),
                                          QStringLiteral("interest"), QStringLiteral("tax"),
                                          QStringLiteral("withdrawals")}));
    EXPECT_EQ(totals.value(QStringLiteral("deposits")).toDouble(), 10000);
    EXPECT_EQ(totals.value(QStringLiteral("tax")).toDouble(), 0);
    const double rate = totals.value(QStringLiteral("effective_rate")).toDouble();
    EXPECT_GT(rate, 6.0);
    EXPECT_LT(rate, 6.3);
}

TEST_F(CliReportTest, TaxYearsTableAndRate) {
    // 10,000,000 at 20 % from 01.01.2024, credited once a year: the interest of 2025 is taxed.
    const QString file = writeFile(
        QStringLiteral("налог.zsr"),
        QStringLiteral(
            "Interval=12\r\nPeriod=1\r\nProcent=20\r\nRound=11111\r\n[Приход]\r\n01.01.2024 10000000\r\n"));
    auto yearsOf = [&](const QStringList &extra) {
        const Output o = run(QStringList{QStringLiteral("--report"), file, QStringLiteral("--json")} + extra);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        return QJsonDocument::fromJson(o.rawOut).object();
    };
    const QJsonObject untaxed = yearsOf({});
    const QJsonArray years = untaxed.value(QStringLiteral("years")).toArray();
    ASSERT_EQ(years.size(), 2);
    const double interest = years[1].toObject().value(QStringLiteral("interest")).toDouble();
    ASSERT_GT(interest, 1000000);
    EXPECT_EQ(years[1].toObject().value(QStringLiteral("tax")).toDouble(), 0);

    const struct {
        QStringList args;
        double rate;
    } cases[] = {{{QStringLiteral("--tax")}, 0.13},
                 {{QStringLiteral("--tax"), QStringLiteral("--tax-rate"), QStringLiteral("15")}, 0.15},
                 {{QStringLiteral("--tax-rate"), QStringLiteral("15,0")}, 0.15}};
    for (const auto &c : cases) {
        const QJsonObject taxed = yearsOf(c.args);
        const double expected = std::floor((interest - 210000) * c.rate + 0.5);
        EXPECT_EQ(taxed.value(QStringLiteral("years"))
                      .toArray()[1]
                      .toObject()
                      .value(QStringLiteral("tax"))
                      .toDouble(),
                  expected)
            << c.args.join(u' ').toStdString();
        EXPECT_EQ(taxed.value(QStringLiteral("totals")).toObject().value(QStringLiteral("tax")).toDouble(),
                  expected);
    }

    const Output table =
        run({QStringLiteral("--report"), file, QStringLiteral("--years"), QStringLiteral("--tax")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    const QStringList lines = table.out.split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0].split(u' ', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("Год"), QStringLiteral("На"), QStringLiteral("начало"),
                           QStringLiteral("Внесено"), QStringLiteral("Снято"), QStringLiteral("Проценты"),
                           QStringLiteral("Налог"), QStringLiteral("Проценты"), QStringLiteral("после"),
                           QStringLiteral("налога"), QStringLiteral("На"), QStringLiteral("конец")}));
    // Aligned: every row of the table is as long as the heading.
    EXPECT_EQ(lines[1].size(), lines[0].size());
    EXPECT_EQ(lines[3].size(), lines[0].size());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2024 ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("10000000,00")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Итого")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Эффективная ставка: 19,")) &&
                lines[4].endsWith(QStringLiteral(" % годовых")))
        << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Эффективная ставка после налога: ")));

    // The figures after the tax come in --json only with the tax.
    const QJsonObject taxed = yearsOf({QStringLiteral("--tax")});
    const QJsonObject year = taxed.value(QStringLiteral("years")).toArray()[1].toObject();
    EXPECT_EQ(year.value(QStringLiteral("interest_after_tax")).toDouble(),
              year.value(QStringLiteral("interest")).toDouble() -
                  year.value(QStringLiteral("tax")).toDouble());
    EXPECT_TRUE(taxed.value(QStringLiteral("totals"))
                    .toObject()
                    .value(QStringLiteral("effective_rate_after_tax"))
                    .isDouble());
    EXPECT_FALSE(
        untaxed.value(QStringLiteral("totals")).toObject().contains(QStringLiteral("interest_after_tax")));
    EXPECT_FALSE(years[1].toObject().contains(QStringLiteral("paid_out")));
}

// The tax by the year's law from the command line: the key-rate changes of one run, the other
// income that shares the threshold, and how the tax was reached in the JSON.
TEST_F(CliReportTest, TaxKeyRateAndOtherIncomeOptions) {
    // 10,000,000 at 20 % from 01.01.2024, credited once a year: 2,000,000 of interest in 2025.
    const QString file = writeFile(
        QStringLiteral("налог2.zsr"),
        QStringLiteral(
            "Interval=12\r\nPeriod=1\r\nProcent=20\r\nRound=11111\r\n[Приход]\r\n01.01.2024 10000000\r\n"));
    auto year2025 = [&](const QStringList &extra) {
        const Output o = run(
            QStringList{QStringLiteral("--report"), file, QStringLiteral("--json"), QStringLiteral("--tax")} +
            extra);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        return QJsonDocument::fromJson(o.rawOut)
            .object()
            .value(QStringLiteral("years"))
            .toArray()[1]
            .toObject();
    };
    const QJsonObject plain = year2025({});
    const qint64 interest = std::llround(plain.value(QStringLiteral("interest")).toDouble() * 100); // kopecks
    ASSERT_GT(interest, 190000000);
    // Whole roubles, halves up, of a tax in hundredths of a kopeck.
    const auto roubles = [](qint64 hundredths) { return double((hundredths + 5000) / 10000); };
    EXPECT_EQ(plain.value(QStringLiteral("tax_free")).toDouble(), 210000);
    EXPECT_EQ(plain.value(QStringLiteral("key_rate")).toDouble(), 21);
    EXPECT_EQ(plain.value(QStringLiteral("taxed")).toDouble(), double(interest - 21000000) / 100);
    EXPECT_EQ(plain.value(QStringLiteral("tax")).toDouble(), roubles((interest - 21000000) * 13));
    // 25 % from 01.01.2025 for this run: 250,000 free.
    const QJsonObject raised = year2025({QStringLiteral("--key-rate"), QStringLiteral("01.01.2025:25")});
    EXPECT_EQ(raised.value(QStringLiteral("tax_free")).toDouble(), 250000);
    EXPECT_EQ(raised.value(QStringLiteral("key_rate")).toDouble(), 25);
    EXPECT_EQ(raised.value(QStringLiteral("tax")).toDouble(), roubles((interest - 25000000) * 13));
    // 2,000,000 of other income leaves 400,000 under the 2,400,000 threshold at 13 %, the rest 15 %.
    const QJsonObject other = year2025({QStringLiteral("--other-income"), QStringLiteral("2 000 000")});
    EXPECT_EQ(other.value(QStringLiteral("tax")).toDouble(),
              roubles(40000000 * 13 + (interest - 21000000 - 40000000) * 15));
    // 2024 is taxed too, but has no interest; the untaxed JSON has none of these keys.
    const Output untaxed = run({QStringLiteral("--report"), file, QStringLiteral("--json")});
    EXPECT_FALSE(untaxed.out.contains(QStringLiteral("tax_free")));

    for (const QStringList &bad :
         {QStringList{QStringLiteral("--key-rate"), QStringLiteral("2025:25")},
          QStringList{QStringLiteral("--key-rate"), QStringLiteral("01.01.2025:120")},
          QStringList{QStringLiteral("--other-income"), QStringLiteral("-1")}}) {
        const Output o = run(QStringList{QStringLiteral("--report"), file, QStringLiteral("--tax")} + bad);
        EXPECT_EQ(o.exitCode, 2) << bad.join(u' ').toStdString();
        EXPECT_FALSE(o.err.isEmpty());
    }

    // The notes of --years say how the tax was reached.
    const Output table =
        run({QStringLiteral("--report"), file, QStringLiteral("--years"), QStringLiteral("--tax")});
    EXPECT_TRUE(table.out.contains(
        QStringLiteral("2025: необлагаемая сумма 210 000,00 ₽ = 1 000 000 ₽ × 21 % "
                       "(ключевая ставка на 01.01.2025, действует с 28.10.2024)")))
        << table.out.toStdString();
}

// A withdrawal larger than the balance is named on standard error; the report stands.
TEST_F(CliReportTest, WithdrawalBeyondTheBalanceIsNamed) {
    const QString file =
        writeFile(QStringLiteral("минус.zsr"),
                  QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=0\r\nRound=11111\r\n"
                                 "[Приход]\r\n01.01.2025 1000\r\n[Расход]\r\n01.02.2025 1500\r\n"));
    const Output o = run({QStringLiteral("--report"), file, QStringLiteral("--json")});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.err.contains(QStringLiteral("1-я строка списка \"Расход\" "
                                              "(01.02.2025): снятие 1 500,00 ₽ "
                                              "больше остатка 1 000,00 ₽")))
        << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("\"balance\":-500")));
}

// --payout pays the interest out for one run; a file that pays out says so itself.
TEST_F(CliReportTest, PayoutFromTheOptionAndFromTheFile) {
    const QString capitalised = writeFile(
        QStringLiteral("выплата.zsr"),
        QStringLiteral(
            "Interval=1\r\nPeriod=1\r\nProcent=12\r\nRound=\r\n[Приход]\r\n01.01.2025 1000000\r\n"));
    const QString paid =
        writeFile(QStringLiteral("выплата2.zsr"),
                  QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=12\r\nRound=\r\nPayout=1\r\n"
                                 "[Приход]\r\n01.01.2025 1000000\r\n"));
    const Output plain =
        run({QStringLiteral("--report"), capitalised, QStringLiteral("--now"), QStringLiteral("01.06.2025")});
    const Output option = run({QStringLiteral("--report"), capitalised, QStringLiteral("--payout"),
                               QStringLiteral("--now"), QStringLiteral("01.06.2025")});
    const Output file =
        run({QStringLiteral("--report"), paid, QStringLiteral("--now"), QStringLiteral("01.06.2025")});
    ASSERT_EQ(option.exitCode, 0) << option.err.toStdString();
    EXPECT_EQ(option.out, file.out);
    EXPECT_NE(plain.out, option.out);
    const QStringList lines = option.out.split(u'\n');
    EXPECT_EQ(lines[1], QStringLiteral("01.02.2025") + Spaces(37) + QStringLiteral("10191,78%") + Spaces(8) +
                            QStringLiteral("1000000,00"));

    const Output json =
        run({QStringLiteral("--report"), paid, QStringLiteral("--json"), QStringLiteral("--tax")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(json.rawOut).object();
    const QJsonArray records = o.value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), 13);
    double sum = 0;
    for (int i = 1; i < records.size(); ++i) {
        const QJsonObject r = records[i].toObject();
        EXPECT_EQ(r.value(QStringLiteral("kind")).toString(), QStringLiteral("payout"));
        EXPECT_EQ(r.value(QStringLiteral("balance")).toDouble(), 1000000);
        sum += r.value(QStringLiteral("amount")).toDouble();
    }
    const QJsonObject totals = o.value(QStringLiteral("totals")).toObject();
    EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("paid_out")).toDouble(), 120000);
    EXPECT_NEAR(sum, 120000, 1e-6);
    EXPECT_EQ(totals.value(QStringLiteral("interest")).toDouble(), 0);
    // 120,000 is under the allowance of 210,000: no tax.
    EXPECT_EQ(totals.value(QStringLiteral("interest_after_tax")).toDouble(), 120000);
    const QJsonArray years = o.value(QStringLiteral("years")).toArray();
    EXPECT_EQ(years[0].toObject().value(QStringLiteral("closing")).toDouble(), 1000000);
}

TEST_F(CliReportTest, CsvRecordsInBothSeparators) {
    const QString file = example();
    const struct {
        QString locale;
        QChar separator;
        QString interest, balance;
    } cases[] = {{QStringLiteral("ru_RU.UTF-8"), u';', QStringLiteral("50,95"), QStringLiteral("10050,95")},
                 {QStringLiteral("C"), u',', QStringLiteral("50.95"), QStringLiteral("10050.95")}};
    for (const auto &c : cases) {
        const Output o = run({QStringLiteral("--report"), file, QStringLiteral("--csv")}, c.locale);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        ASSERT_TRUE(o.rawOut.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(o.rawOut.endsWith("\r\n"));
        const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(o.rawOut.mid(3)), c.separator);
        ASSERT_EQ(rows.size(), 14u);
        EXPECT_EQ(rows[0], QStringList({QStringLiteral("Дата"), QStringLiteral("Операция"),
                                        QStringLiteral("Сумма"), QStringLiteral("Остаток")}));
        for (const QStringList &row : rows)
            EXPECT_EQ(row.size(), 4);
        EXPECT_EQ(rows[1][1], QStringLiteral("Приход"));
        EXPECT_EQ(rows[2], QStringList({QStringLiteral("22.01.2003"), QStringLiteral("Начисление процентов"),
                                        c.interest, c.balance}));
    }
}

TEST_F(CliReportTest, NewOptionsRejectBadUse) {
    const QString file = example();
    const QList<QStringList> bad = {{QStringLiteral("--json"), QStringLiteral("--csv")},
                                    {QStringLiteral("--years"), QStringLiteral("--json")},
                                    {QStringLiteral("--tax-rate"), QStringLiteral("abc")},
                                    {QStringLiteral("--tax-rate"), QStringLiteral("0")},
                                    {QStringLiteral("--tax-rate"), QStringLiteral("101")}};
    for (const QStringList &args : bad) {
        const Output o = run(QStringList{QStringLiteral("--report"), file} + args);
        EXPECT_EQ(o.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("Использование:")));
    }
}
