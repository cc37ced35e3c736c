// zinsora --portfolio: every deposit of a portfolio file together from the command line.
#include "common/cli_run.h"
#include "common/xlsx_reader.h"
#include "support/codepage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>

namespace {

using clitest::Output;

QByteArray Calculation(const QString &firstDeposit) {
    return support::EncodeCp1251(
        QStringLiteral("Interval=1\r\nPeriod=3\r\nProcent=16\r\nProlong=\r\nDop=\r\nNo=\r\nRound=11011\r\n"
                       "Payout=1\r\n[Приход]\r\n") +
        firstDeposit + QStringLiteral("\r\n[Расход]\r\n"));
}

class CliPortfolioTest : public clitest::CliTest {
protected:
    // Two deposits of 800,000 roubles in one bank, interest paid out, and one in another bank.
    QString portfolio(const QByteArray &extraLines = {}) {
        writeFile(QStringLiteral("а.zsr"), Calculation(QStringLiteral("01.01.2024 800000")));
        writeFile(QStringLiteral("б.zsr"), Calculation(QStringLiteral("15.03.2024 800000")));
        writeFile(QStringLiteral("в.zsr"), Calculation(QStringLiteral("10.05.2025 300000")));
        return writeFile(QStringLiteral("мои.zsp"),
                         QStringLiteral("# семья\nСбер;а.zsr\nСбер;б.zsr\nВТБ;в.zsr\n").toUtf8() +
                             extraLines);
    }
    Output run(const QStringList &args) { return runWith(args, {}); }
};

TEST_F(CliPortfolioTest, JsonHoldsEveryPartAndAddsUpTheMembersReports) {
    const QString file = portfolio();
    const Output o = run({QStringLiteral("--portfolio"), file, QStringLiteral("--now"),
                          QStringLiteral("01.06.2025"), QStringLiteral("--json")});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(o.rawOut).object();
    for (const char *key : {"deposits", "years", "banks", "calendar", "totals"})
        EXPECT_TRUE(root.contains(QLatin1String(key))) << key;
    const QJsonArray deposits = root[QStringLiteral("deposits")].toArray();
    ASSERT_EQ(deposits.size(), 3);
    EXPECT_EQ(deposits[0].toObject()[QStringLiteral("bank")].toString(), QStringLiteral("Сбер"));
    EXPECT_EQ(deposits[2].toObject()[QStringLiteral("file")].toString(), QStringLiteral("в.zsr"));
    for (const char *key : {"deposits", "withdrawals", "interest", "paid_out", "closing"})
        EXPECT_TRUE(deposits[0].toObject().contains(QLatin1String(key))) << key;

    // Each year's interest paid out is the sum of the members' own --report --json years.
    std::map<int, double> paid;
    for (const char *member : {"а.zsr", "б.zsr", "в.zsr"}) {
        const Output own =
            run({QStringLiteral("--report"), dir.filePath(QString::fromUtf8(member)),
                 QStringLiteral("--json"), QStringLiteral("--now"), QStringLiteral("01.06.2025")});
        ASSERT_EQ(own.exitCode, 0);
        for (const QJsonValue &y :
             QJsonDocument::fromJson(own.rawOut).object()[QStringLiteral("years")].toArray())
            paid[y[QStringLiteral("year")].toInt()] += y[QStringLiteral("paid_out")].toDouble();
    }
    const QJsonArray years = root[QStringLiteral("years")].toArray();
    ASSERT_EQ(years.size(), int(paid.size()));
    for (const QJsonValue &y : years) {
        for (const char *key : {"year", "interest", "paid_out", "deposits", "withdrawals", "closing",
                                "tax_free", "taxed", "tax", "interest_after_tax", "tax_due"})
            EXPECT_TRUE(y.toObject().contains(QLatin1String(key))) << key;
        EXPECT_NEAR(y[QStringLiteral("paid_out")].toDouble(), paid[y[QStringLiteral("year")].toInt()], 0.005);
        if (y[QStringLiteral("year")].toInt() == 2025) {
            EXPECT_EQ(y[QStringLiteral("tax_free")].toDouble(), 210000.0);
            EXPECT_EQ(y[QStringLiteral("tax_due")].toString(), QStringLiteral("01.12.2026"));
            const double taxed = y[QStringLiteral("paid_out")].toDouble() - 210000.0;
            EXPECT_EQ(y[QStringLiteral("taxed")].toDouble(), std::round(taxed * 100) / 100);
            EXPECT_EQ(y[QStringLiteral("tax")].toDouble(), std::floor(taxed * 0.13 + 0.5));
        }
    }
    const QJsonArray banks = root[QStringLiteral("banks")].toArray();
    ASSERT_EQ(banks.size(), 2);
    const QJsonObject sber = banks[0].toObject();
    EXPECT_EQ(sber[QStringLiteral("bank")].toString(), QStringLiteral("Сбер"));
    EXPECT_EQ(sber[QStringLiteral("limit")].toDouble(), 1400000.0);
    EXPECT_EQ(sber[QStringLiteral("over_from")].toString(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(sber[QStringLiteral("max_over")].toDouble(), 200000.0);
    EXPECT_EQ(sber[QStringLiteral("max_over_date")].toString(), QStringLiteral("15.03.2024"));
    EXPECT_TRUE(banks[1].toObject()[QStringLiteral("over_from")].isNull());
    const QJsonArray calendar = root[QStringLiteral("calendar")].toArray();
    ASSERT_FALSE(calendar.isEmpty());
    for (const char *key : {"date", "bank", "file", "kind", "amount"})
        EXPECT_TRUE(calendar[0].toObject().contains(QLatin1String(key))) << key;
    EXPECT_EQ(calendar[0][QStringLiteral("date")].toString(), QStringLiteral("01.06.2025"));
    const QJsonObject totals = root[QStringLiteral("totals")].toObject();
    EXPECT_TRUE(totals[QStringLiteral("effective_rate")].isDouble());
    EXPECT_LT(totals[QStringLiteral("effective_rate_after_tax")].toDouble(),
              totals[QStringLiteral("effective_rate")].toDouble());
}

TEST_F(CliPortfolioTest, TextYearsAndPdf) {
    const QString file = portfolio();
    const QString pdf = dir.filePath(QStringLiteral("отчет.pdf"));
    const Output text = run({QStringLiteral("--portfolio"), file, QStringLiteral("--now"),
                             QStringLiteral("01.06.2025"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("С 15.03.2024 в банке Сбер вклады превышают страховую сумму "
                                                 "на 200 000,00 ₽")))
        << text.out.toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    const Output years = run({QStringLiteral("--portfolio"), file, QStringLiteral("--years"),
                              QStringLiteral("--now"), QStringLiteral("01.06.2025")});
    ASSERT_EQ(years.exitCode, 0);
    EXPECT_TRUE(years.out.startsWith(QStringLiteral("Год"))) << years.out.toStdString();
    EXPECT_TRUE(years.out.contains(QStringLiteral("Эффективная ставка всех вкладов")));
}

// --xlsx: the years as numbers and dates, the same figures as the JSON; a failed write exits 1.
TEST_F(CliPortfolioTest, WorkbookHoldsTheYearsOfTheJson) {
    const QString file = portfolio();
    const QString book = dir.filePath(QStringLiteral("мои.xlsx"));
    const Output o =
        run({QStringLiteral("--portfolio"), file, QStringLiteral("--now"), QStringLiteral("01.06.2025"),
             QStringLiteral("--json"), QStringLiteral("--xlsx"), book});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonArray years = QJsonDocument::fromJson(o.rawOut).object()[QStringLiteral("years")].toArray();
    QString error;
    const std::optional<xlsxtest::Book> read = xlsxtest::ReadBook(book, &error);
    ASSERT_TRUE(read) << error.toStdString();
    for (const char *name : {"Вклады", "По годам", "Банки", "Что предстоит"})
        EXPECT_TRUE(read->sheet(QString::fromUtf8(name))) << name;
    const xlsxtest::Sheet *sheet = read->sheet(QStringLiteral("По годам"));
    ASSERT_TRUE(sheet && sheet->frozenFirstRow);
    ASSERT_FALSE(years.isEmpty());
    for (int i = 0; i < years.size(); ++i) {
        const QJsonObject y = years[i].toObject();
        const int row = i + 1;
        EXPECT_EQ(read->number(*sheet, row, 0), y[QStringLiteral("year")].toDouble());
        // Проценты, Выплачено процентов, Налог, Проценты после налога: to the kopeck.
        const std::pair<int, const char *> money[] = {
            {3, "interest"}, {4, "paid_out"}, {5, "closing"}, {8, "tax"}, {9, "interest_after_tax"}};
        for (const auto &[column, key] : money) {
            const std::optional<double> cell = read->number(*sheet, row, column);
            ASSERT_TRUE(cell) << key;
            EXPECT_EQ(std::llround(*cell * 100), std::llround(y[QLatin1String(key)].toDouble() * 100)) << key;
        }
        const QJsonValue due = y[QStringLiteral("tax_due")];
        if (due.isString()) {
            EXPECT_EQ(read->date(*sheet, row, 10),
                      QDate::fromString(due.toString(), QStringLiteral("dd.MM.yyyy")));
        }
    }
    const Output failed = run({QStringLiteral("--portfolio"), file, QStringLiteral("--xlsx"),
                               dir.filePath(QStringLiteral("нет/мои.xlsx"))});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("Не удалось записать файл"))) << failed.err.toStdString();
}

TEST_F(CliPortfolioTest, ExitStatusesAndTheLineOfAMemberNotRead) {
    const QString file = portfolio("ВТБ;пропал.zsr\n");
    const Output partial = run({QStringLiteral("--portfolio"), file, QStringLiteral("--json")});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_TRUE(partial.err.contains(QStringLiteral("строка 5 (ВТБ; пропал.zsr)")))
        << partial.err.toStdString();
    const QJsonArray deposits =
        QJsonDocument::fromJson(partial.rawOut).object()[QStringLiteral("deposits")].toArray();
    ASSERT_EQ(deposits.size(), 4);
    EXPECT_TRUE(deposits[3].toObject().contains(QStringLiteral("error")));
    EXPECT_TRUE(deposits[0].toObject().contains(QStringLiteral("interest")));

    const QList<QStringList> wrong = {
        {QStringLiteral("--portfolio")},
        {QStringLiteral("--portfolio"), dir.filePath(QStringLiteral("нет.zsp"))},
        {QStringLiteral("--portfolio"), file, QStringLiteral("--json"), QStringLiteral("--years")},
        {QStringLiteral("--portfolio"), file, QStringLiteral("--now"), QStringLiteral("32.01.2025")},
        {QStringLiteral("--portfolio"), file, QStringLiteral("--key-rate"), QStringLiteral("01.01.2025")},
        {QStringLiteral("--portfolio"), file, QStringLiteral("--other-income"), QStringLiteral("-5")},
        {QStringLiteral("--portfolio"), file, QStringLiteral("--bogus")},
        {QStringLiteral("--portfolio"), file, QStringLiteral("лишний")}};
    for (const QStringList &args : wrong) {
        const Output o = run(args);
        EXPECT_EQ(o.exitCode, 2) << args.join(u' ').toStdString() << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty()) << args.join(u' ').toStdString();
    }
    // The other income fills the 13 % band: the tax of 2025 grows.
    const auto tax2025 = [this, &file](const QStringList &more) {
        const Output o =
            run(QStringList{QStringLiteral("--portfolio"), file, QStringLiteral("--json")} + more);
        for (const QJsonValue &y :
             QJsonDocument::fromJson(o.rawOut).object()[QStringLiteral("years")].toArray())
            if (y[QStringLiteral("year")].toInt() == 2025)
                return y[QStringLiteral("tax")].toDouble();
        return -1.0;
    };
    const double plain = tax2025({});
    const double over = tax2025({QStringLiteral("--other-income"), QStringLiteral("3000000")});
    EXPECT_GT(plain, 0);
    EXPECT_NEAR(over, plain * 15 / 13, 2.0);
}

} // namespace
