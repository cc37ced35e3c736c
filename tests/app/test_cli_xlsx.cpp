// zinsora --report FILE --xlsx OUT and --loan ... --xlsx OUT: the report as an Excel workbook, with
// no display, beside the usual output. The workbook read back gives the dates and amounts of the
// program's own JSON; a file that cannot be written gives status 1 and says so.
#include "common/cli_run.h"
#include "common/xlsx_reader.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using clitest::Output;

qint64 Kopecks(double roubles) {
    return std::llround(roubles * 100.0);
}

class CliXlsxTest : public clitest::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        file = dir.filePath(QStringLiteral("вклад.zsr"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(support::EncodeCp1251(QStringLiteral(
            "Interval=1\r\nPeriod=3\r\nProcent=11,25\r\nProlong=\r\nDop=\r\nNo=\r\nRound=11011\r\n"
            "[Приход]\r\n15.01.2025 100000\r\n10.03.2025 25000\r\n[Расход]\r\n20.11.2025 30000\r\n")));
    }

    Output run(const QStringList &args) {
        clitest::RunOptions options;
        options.withDisplay = false;
        return runWith(args, options);
    }

    QStringList report(const QStringList &more) const {
        return QStringList{QStringLiteral("--report"), file, QStringLiteral("--now"),
                           QStringLiteral("01.06.2026")} +
               more;
    }

    QString file;
};

const QStringList kLoan{
    QStringLiteral("--loan"),     QStringLiteral("--rate"),  QStringLiteral("12"),
    QStringLiteral("--per-year"), QStringLiteral("12"),      QStringLiteral("--payments"),
    QStringLiteral("24"),         QStringLiteral("--start"), QStringLiteral("15.01.2025"),
    QStringLiteral("--months"),   QStringLiteral("24"),      QStringLiteral("--amount"),
    QStringLiteral("1000000"),    QStringLiteral("--extra"), QStringLiteral("20.06.2025:100000:term"),
    QStringLiteral("--fee"),      QStringLiteral("5000")};

QDate DateOf(const QJsonValue &v) {
    return QDate::fromString(v.toString(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TEST_F(CliXlsxTest, DepositRecordsAsTheJsonTellsThem) {
    const QString path = dir.filePath(QStringLiteral("отчет.xlsx"));
    const Output plain = run(report({}));
    const Output o = run(report({QStringLiteral("--xlsx"), path}));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, plain.out); // the workbook comes beside the usual output
    const QJsonArray records = QJsonDocument::fromJson(run(report({QStringLiteral("--json")})).rawOut)
                                   .object()
                                   .value(QStringLiteral("records"))
                                   .toArray();
    ASSERT_GT(records.size(), 10);

    QString error;
    const std::optional<xlsxtest::Book> book = xlsxtest::ReadBook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 3u);
    EXPECT_EQ(book->sheets[0].name, QStringLiteral("Вклад"));
    const xlsxtest::Sheet *ops = book->sheet(QStringLiteral("Операции"));
    ASSERT_TRUE(ops && book->sheet(QStringLiteral("По годам")));
    ASSERT_EQ(ops->rows(), records.size() + 1);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject r = records[i].toObject();
        const int row = int(i) + 1;
        EXPECT_EQ(book->date(*ops, row, 0), DateOf(r.value(QStringLiteral("date"))));
        EXPECT_EQ(Kopecks(book->number(*ops, row, 2).value_or(-1)),
                  Kopecks(r.value(QStringLiteral("amount")).toDouble()));
        EXPECT_EQ(Kopecks(book->number(*ops, row, 3).value_or(-1)),
                  Kopecks(r.value(QStringLiteral("balance")).toDouble()));
    }
}

TEST_F(CliXlsxTest, LoanScheduleAsTheJsonTellsIt) {
    const QString path = dir.filePath(QStringLiteral("кредит.xlsx"));
    const Output o = run(kLoan + QStringList{QStringLiteral("--xlsx"), path});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, run(kLoan).out);
    const QJsonObject json =
        QJsonDocument::fromJson(run(kLoan + QStringList{QStringLiteral("--json")}).rawOut).object();
    const QJsonArray rows = json.value(QStringLiteral("rows")).toArray();
    ASSERT_GT(rows.size(), 10);

    QString error;
    const std::optional<xlsxtest::Book> book = xlsxtest::ReadBook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 4u);
    const xlsxtest::Sheet *schedule = book->sheet(QStringLiteral("График платежей"));
    ASSERT_TRUE(schedule && book->sheet(QStringLiteral("Досрочные погашения")));
    EXPECT_TRUE(schedule->frozenFirstRow);
    ASSERT_EQ(schedule->rows(), rows.size() + 2);
    const char *columns[] = {"payment", "principal", "interest", "debt"};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject r = rows[i].toObject();
        const int row = int(i) + 1;
        EXPECT_EQ(book->date(*schedule, row, 0), DateOf(r.value(QStringLiteral("date"))));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Kopecks(book->number(*schedule, row, c + 1).value_or(-1)),
                      Kopecks(r.value(QLatin1String(columns[c])).toDouble()))
                << row << " " << columns[c];
    }
    // The totals with the full cost.
    const xlsxtest::Sheet *totals = book->sheet(QStringLiteral("Итоги"));
    ASSERT_TRUE(totals);
    bool found = false;
    for (int r = 0; r < totals->rows(); ++r) {
        if (book->text(*totals, r, 0) != QStringLiteral("Полная стоимость кредита, % годовых"))
            continue;
        found = true;
        const double psk =
            json.value(QStringLiteral("totals")).toObject().value(QStringLiteral("psk")).toDouble();
        EXPECT_NEAR(book->number(*totals, r, 1).value_or(0) * 100, psk, 0.0005 + 1e-9);
    }
    EXPECT_TRUE(found);
}

TEST_F(CliXlsxTest, AFailedWriteSaysSoWithStatusOne) {
    const QString missing = dir.filePath(QStringLiteral("нет/отчет.xlsx"));
    for (const QStringList &args :
         {report({QStringLiteral("--xlsx"), missing}), kLoan + QStringList{QStringLiteral("--xlsx"), missing},
          report({QStringLiteral("--xlsx"), dir.path()})}) {
        const Output o = run(args);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("zinsora: Не удалось записать файл")))
            << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    // No name is a wrong command line.
    EXPECT_EQ(run(report({QStringLiteral("--xlsx")})).exitCode, 2);
}
