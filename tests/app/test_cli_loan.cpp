// zinsora --loan: the schedule grid as text and as JSON, the payment computed or given, and the
// failures (usage, a bad list line with --replay, no payments).
#include "app/cli.h"
#include "deposit/calcfile.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

struct CliRun {
    int status = 0;
    QString out, err;
};

class LoanCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::SetDecimalSeparatorOverride(u',');
        ASSERT_TRUE(dir.isValid());
        deposit::CalculationFile file;
        file.calculation.rate = "12";
        file.calculation.deposits = {"15.01.2024 100000", "01.03.2024 5000"};
        file.calculation.withdrawals = {"15.02.2024 20000"};
        ASSERT_TRUE(deposit::WriteCalculationFile(file, dir.filePath("loan.zsr")));
    }
    void TearDown() override { support::SetDecimalSeparatorOverride(QChar()); }

    CliRun run(const QStringList &options) {
        QStringList args{"--loan", dir.filePath("loan.zsr")};
        args << options;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        CliRun r;
        r.status = app::RunLoanCli(args);
        r.out = QString::fromStdString(::testing::internal::GetCapturedStdout());
        r.err = QString::fromStdString(::testing::internal::GetCapturedStderr());
        return r;
    }

    QTemporaryDir dir;
    const QStringList example{"--rate",  "12",         "--per-year", "12", "--payments", "12",
                              "--start", "15.01.2024", "--months",   "12", "--amount",   "100000"};
};

} // namespace

TEST_F(LoanCliTest, TextGridWithTheComputedPayment) {
    const CliRun r = run(example);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const QStringList lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 15); // heading, 12 payments, totals, and the empty rest after the last "\n"
    EXPECT_EQ(lines[0], "Дата\tК оплате\tОсновной долг\tПроценты\tОстаток долга");
    EXPECT_EQ(lines[1], "15.02.2024\t8884,88\t7868,49\t1016,39\t92131,51");
    EXPECT_EQ(lines[12], "15.01.2025\t8869,61\t8780,25\t89,36\t0,00");
    EXPECT_EQ(lines[13], "Итого:\t106603,29\t100000,00\t6603,29\t");
    EXPECT_EQ(lines[14], "");
}

TEST_F(LoanCliTest, JsonWithReplayAndAGivenPayment) {
    const CliRun r = run(QStringList(example) << "--payment"
                                              << "8884,88"
                                              << "--replay"
                                              << "--json");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The keys of the window come first as they always were; the rows and totals follow.
    ASSERT_TRUE(r.out.contains("\"\"]],\"rows\":[{")) << r.out.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.keys(), QStringList({"grid", "k_label", "payment", "rows", "totals"}));
    EXPECT_EQ(o["rows"].toArray().size(), o["grid"].toArray().size() - 2);
    EXPECT_EQ(o["totals"].toObject()["payments"].toInt(), o["rows"].toArray().size());
    EXPECT_EQ(o["k_label"].toString(), "= 1,01");
    EXPECT_EQ(o["payment"].toString(), "8884,88");
    const QJsonArray grid = o["grid"].toArray();
    ASSERT_GE(grid.size(), 5);
    EXPECT_EQ(grid[0].toArray()[0].toString(), "Дата");
    EXPECT_EQ(grid[1].toArray().toVariantList(),
              QVariantList({"15.02.2024", "20000,00", "18983,61", "1016,39", "81016,39"}));
    EXPECT_EQ(grid[2].toArray().toVariantList(),
              QVariantList({"01.03.2024", "-5000,00", "-5398,44", "398,44", "86414,83"}));
    EXPECT_EQ(grid.last().toArray()[0].toString(), "Итого:");
    EXPECT_EQ(grid.last().toArray()[4].toString(), "");
}

TEST_F(LoanCliTest, RelativeFileAndUnknownPerYear) {
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QStringList args{"--loan", "loan.zsr"};
    args << example;
    args[5] = "0"; // --per-year 0: K unknown, the schedule does not need it
    ::testing::internal::CaptureStdout();
    const int status = app::RunLoanCli(args);
    const QString out = QString::fromStdString(::testing::internal::GetCapturedStdout());
    QDir::setCurrent(old);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.startsWith("Дата\t"));
}

TEST_F(LoanCliTest, Failures) {
    deposit::CalculationFile bad;
    bad.calculation.deposits = {"15.01.2024 100000", "1.3.2024 5000"};
    ASSERT_TRUE(deposit::WriteCalculationFile(bad, dir.filePath("loan.zsr")));
    CliRun r = run(QStringList(example) << "--replay");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "В текстовом поле \"Приход\" 2-я строка содержит неверную дату: 1.3.2024 5000\n");

    r = run(QStringList(example) << "--payments"
                                 << "0"); // the later value counts
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Количество платежей равно нулю"));

    r = run(example.mid(0, 10)); // no --amount
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("--loan"));
    r = run(QStringList(example) << "--bogus");
    EXPECT_EQ(r.status, 2);
    r = run(QStringList(example) << "--payment"); // an option without its value
    EXPECT_EQ(r.status, 2);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunLoanCli(QStringList{"--loan", dir.filePath("missing.zsr")} << example), 1);
    EXPECT_TRUE(QString::fromStdString(::testing::internal::GetCapturedStderr()).contains("missing.zsr"));
}

namespace {

CliRun RunWithoutFile(const QStringList &options) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    CliRun r;
    r.status = app::RunLoanCli(QStringList{"--loan"} << options);
    r.out = QString::fromStdString(::testing::internal::GetCapturedStdout());
    r.err = QString::fromStdString(::testing::internal::GetCapturedStderr());
    return r;
}

} // namespace

TEST_F(LoanCliTest, DifferentiatedWithoutAFile) {
    const QStringList loan{
        "--rate",     "12",       "--per-year", "12",       "--payments", "12",     "--start",
        "15.01.2024", "--months", "12",         "--amount", "1200000",    "--type", "differentiated"};
    CliRun r = RunWithoutFile(loan);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n')[1], "15.02.2024\t112196,72\t100000,00\t12196,72\t1100000,00");

    r = RunWithoutFile(QStringList(loan) << "--json");
    ASSERT_EQ(r.status, 0);
    // The window's keys first, then the rows and the totals.
    EXPECT_TRUE(r.out.startsWith("{\"k_label\":\"= 1,01\",\"payment\":")) << r.out.toStdString();
    EXPECT_LT(r.out.indexOf("\"grid\":"), r.out.indexOf("\"rows\":"));
    EXPECT_TRUE(
        r.out.contains("\"rows\":[{\"date\":\"15.02.2024\",\"payment\":112196.72,\"principal\":100000,"
                       "\"interest\":12196.72,\"debt\":1100000,\"extra\":false},"));
    EXPECT_TRUE(r.out.contains("\"totals\":{\"paid\":"));
    EXPECT_FALSE(r.out.contains("without_extras"));
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o["rows"].toArray().size(), 12);
    EXPECT_EQ(o["totals"].toObject()["principal"].toDouble(), 1200000.0);
    EXPECT_EQ(o["totals"].toObject()["payments"].toInt(), 12);
    EXPECT_TRUE(o["totals"].toObject()["effective_rate"].isDouble());
}

TEST_F(LoanCliTest, ExtrasAndWhatTheySave) {
    const CliRun r = run(QStringList(example) << "--extra"
                                              << "15.03.2024:20000:term"
                                              << "--extra-monthly"
                                              << "1000,5:payment:01.06.2024"
                                              << "--json");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = o["rows"].toArray();
    ASSERT_GT(rows.size(), 3);
    EXPECT_EQ(rows[2].toObject()["date"].toString(), "15.03.2024");
    EXPECT_TRUE(rows[2].toObject()["extra"].toBool());
    EXPECT_EQ(rows[2].toObject()["payment"].toDouble(), 20000.0);
    EXPECT_EQ(rows.last().toObject()["debt"].toDouble(), 0.0);
    EXPECT_EQ(o["without_extras"].toObject()["payments"].toInt(), 12);
    EXPECT_EQ(o["without_extras"].toObject()["interest"].toDouble(), 6603.29);
    EXPECT_GT(o["interest_saved"].toDouble(), 1000);
    EXPECT_NEAR(o["interest_saved"].toDouble(), 6603.29 - o["totals"].toObject()["interest"].toDouble(),
                0.005);
}

// Without --type the same schedule gives the same JSON as with --type annuity.
TEST_F(LoanCliTest, OneJsonForOneSchedule) {
    const CliRun plain = RunWithoutFile(QStringList(example) << "--json");
    const CliRun typed = RunWithoutFile(QStringList(example) << "--json"
                                                             << "--type"
                                                             << "annuity");
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, typed.out);
    const QJsonObject totals = QJsonDocument::fromJson(plain.out.toUtf8()).object()["totals"].toObject();
    EXPECT_EQ(totals["payments"].toInt(), 12);
    EXPECT_EQ(totals["extras"].toInt(), 0);
    EXPECT_EQ(totals["last_payment"].toDouble(), 8869.61);
    EXPECT_EQ(totals["debt_left"].toDouble(), 0.0);
    EXPECT_NEAR(totals["psk"].toDouble(), 12.0, 0.1);
}

// "payment" extras state the payment after them; the loan keeps its last day; a fee and insurance
// enter the full cost.
TEST_F(LoanCliTest, LowerPaymentFeeAndInsurance) {
    const CliRun r = RunWithoutFile(QStringList(example) << "--extra"
                                                         << "20.04.2024:30000:payment"
                                                         << "--fee"
                                                         << "1500"
                                                         << "--insurance"
                                                         << "0,5%"
                                                         << "--json");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = o["rows"].toArray();
    const QJsonObject extra = rows[3].toObject();
    EXPECT_TRUE(extra["extra"].toBool());
    EXPECT_EQ(extra["payment_after"].toDouble(), rows[4].toObject()["payment"].toDouble());
    EXPECT_LT(extra["payment_after"].toDouble(), 8884.88);
    EXPECT_FALSE(rows[4].toObject().contains("payment_after"));
    const QJsonObject totals = o["totals"].toObject();
    EXPECT_EQ(totals["last_date"].toString(), "15.01.2025");
    EXPECT_EQ(totals["payments"].toInt(), 12);
    EXPECT_EQ(totals["extras"].toInt(), 1);
    EXPECT_EQ(totals["fee"].toDouble(), 1500.0);
    EXPECT_EQ(totals["insurance"].toDouble(), 500.0); // 0,5 % of 100000 on the first day
    EXPECT_GT(totals["psk"].toDouble(), o["without_extras"].toObject()["psk"].toDouble() - 1);
    EXPECT_GT(totals["psk"].toDouble(), 13);
    EXPECT_EQ(o["without_extras"].toObject()["last_date"].toString(), "15.01.2025");
}

TEST_F(LoanCliTest, BadKindAndExtraValues) {
    const struct {
        QStringList options;
        const char *named;
    } cases[] = {
        {{"--type", "annuitet"}, "--type"},
        {{"--extra", "32.01.2024:5000:term"}, "--extra"},
        {{"--extra", "15.03.2024:пять:term"}, "--extra"},
        {{"--extra", "15.03.2024:-5:term"}, "--extra"},
        {{"--extra", "15.03.2024:5000:shorter"}, "--extra"},
        {{"--extra", "15.03.2024:5000"}, "--extra"},
        {{"--extra-monthly", "5000:term:01.13.2024"}, "--extra-monthly"},
        {{"--extra-monthly", "15.03.2024:5000:term"}, "--extra-monthly"},
        // Outside the loan: on its first day or after its last payment.
        {{"--extra", "15.01.2024:5000:term"}, "--extra"},
        {{"--extra", "01.01.2030:5000:payment"}, "--extra"},
        {{"--extra-monthly", "5000:term:16.01.2025"}, "--extra-monthly"},
        {{"--fee", "-5"}, "--fee"},
        {{"--insurance", "5x%"}, "--insurance"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliRun r = run(QStringList(example) << c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named) + ": \"")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("неверное значение")) << r.err.toStdString();
    }
    const CliRun after = run(QStringList(example) << "--extra"
                                                  << "01.01.2030:5000:payment");
    EXPECT_EQ(after.err, "zinsora: неверное значение параметра --extra: \"01.01.2030:5000:payment\" (дата "
                         "01.01.2030 позже последнего платежа по графику (15.01.2025))\n");
    // The replay takes its lists from a file and knows only the annuity.
    EXPECT_EQ(RunWithoutFile(QStringList(example) << "--replay").status, 2);
    EXPECT_EQ(run(QStringList(example) << "--replay"
                                       << "--type"
                                       << "differentiated")
                  .status,
              2);
}

// Without --payment the computed payment's last payment closes the loan; the same payment given
// with --payment leaves what it leaves, as it always did.
TEST_F(LoanCliTest, ComputedPaymentClosesTheLoan) {
    const QStringList mortgage{"--rate",  "9,6",        "--per-year", "12",  "--payments", "360",
                               "--start", "18.10.2019", "--months",   "360", "--amount",   "4407000"};
    CliRun r = RunWithoutFile(QStringList(mortgage) << "--json");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = o["rows"].toArray();
    ASSERT_EQ(rows.size(), 360);
    const QJsonObject last = rows.last().toObject();
    EXPECT_EQ(last["date"].toString(), "18.10.2049");
    EXPECT_EQ(last["debt"].toDouble(), 0.0);
    const double before = rows.at(358).toObject()["debt"].toDouble();
    EXPECT_NEAR(last["payment"].toDouble(), before + last["interest"].toDouble(), 0.005);
    EXPECT_EQ(o["totals"].toObject()["debt_left"].toDouble(), 0.0);
    EXPECT_EQ(o["totals"].toObject()["principal"].toDouble(), 4407000.0);
    const QString payment = o["payment"].toString();

    r = RunWithoutFile(QStringList(mortgage) << "--payment" << payment << "--json");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o["totals"].toObject()["debt_left"].toDouble(), 1002.39);
    EXPECT_EQ(support::MoneyText(o["rows"].toArray().last().toObject()["payment"].toDouble()), payment);
}

// --first-payment: the payments fall on its day from it on; it must be after the start and at most
// two months after it, a date, and not with --replay.
TEST_F(LoanCliTest, FirstPaymentDay) {
    CliRun r = run(QStringList(example) << "--first-payment"
                                        << "28.02.2024");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[1], "28.02.2024\t8884,88\t7442,26\t1442,62\t92557,74"); // 44 days of 2024
    EXPECT_TRUE(lines[2].startsWith("28.03.2024\t8884,88\t"));
    EXPECT_TRUE(lines[12].startsWith("28.01.2025\t")) << lines[12].toStdString();
    EXPECT_TRUE(lines[12].endsWith("\t0,00"));

    struct Bad {
        QStringList options;
        const char *says;
    } bad[] = {
        {{"--first-payment", "15.01.2024"}, "должен быть позже выдачи займа (15.01.2024)"},
        {{"--first-payment", "14.01.2024"}, "должен быть позже выдачи займа"},
        {{"--first-payment", "16.03.2024"}, "не позже 15.03.2024"},
        {{"--first-payment", "31.02.2024"}, "нужна дата дд.мм.гггг"},
        {{"--first-payment", "28.02.2024", "--replay"}, "--first-payment не применяется с --replay"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.options.join(' ').toStdString());
        r = run(QStringList(example) << b.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(b.says))) << r.err.toStdString();
    }
    // The usage of --loan names the option.
    r = run(example.mid(0, 10));
    EXPECT_TRUE(r.err.contains("--first-payment дд.мм.гггг")) << r.err.toStdString();
}
