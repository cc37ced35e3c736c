// The command line as a user types it: help and version without a window or a display, unknown
// options, and the JSON members in their fixed order.
#include "app/cli_common.h"
#include "buildinfo.h"
#include "common/cli_run.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using clitest::Output;

class CliOptionsTest : public clitest::CliTest {
protected:
    // No display of any kind: a window would make the toolkit abort.
    Output run(const QStringList &args) {
        clitest::RunOptions options;
        options.workDir = dir.path();
        options.withDisplay = false;
        return runWith(args, options);
    }
};

} // namespace

TEST_F(CliOptionsTest, HelpNamesEveryModeAndOption) {
    const QStringList everything = {
        "zinsora [ФАЙЛ.zsr]", "--report ФАЙЛ.zsr", "--now",    "--json",   "--loan ФАЙЛ.zsr", "--rate",
        "--per-year",         "--payments",        "--start",  "--months", "--amount",        "--payment",
        "--replay",           "--qr ТЕКСТ",        "--matrix", "--png",    "--svg",           "--version"};
    // Asked for alone, and inside each mode (where it wins over the mode's own checks).
    const QList<QStringList> asks = {{"--help"},
                                     {"-h"},
                                     {"zinsora.zsr", "--help"},
                                     {"--report", "--help"},
                                     {"--loan", "x.zsr", "-h"},
                                     {"--qr", "текст", "--help"}};
    for (const QStringList &args : asks) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Output o = run(args);
        EXPECT_EQ(o.exitCode, 0);
        EXPECT_EQ(o.err, QString());
        EXPECT_TRUE(o.out.startsWith(QStringLiteral("Использование:\n"))) << o.out.toStdString();
        for (const QString &text : everything)
            EXPECT_TRUE(o.out.contains(text)) << text.toStdString();
    }
    // Text that merely looks like an option is the QR code's text or an option's value.
    Output o = run({"--qr", "--help"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_FALSE(o.out.contains(QStringLiteral("Использование")));
}

TEST_F(CliOptionsTest, Version) {
    for (const QString &option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const Output o = run({option});
        EXPECT_EQ(o.exitCode, 0);
        EXPECT_EQ(o.out, QStringLiteral("zinsora %1\n").arg(QString::fromUtf8(buildinfo::Version)));
        EXPECT_EQ(o.err, QString());
    }
}

TEST_F(CliOptionsTest, UnknownOptionsAreUsageErrors) {
    const QList<QStringList> cases = {
        {"--bogus"}, {"-x"}, {"файл.zsr", "--bogus"}, {"--help=1"}, {"--report", "a.zsr", "--bogus"}};
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Output o = run(args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, QString());
        EXPECT_TRUE(o.err.contains(QStringLiteral("Использование"))) << o.err.toStdString();
    }
    const Output o = run({"--bogus"});
    EXPECT_TRUE(o.err.startsWith(QStringLiteral("zinsora: неизвестный параметр \"--bogus\"\n")))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("--qr ТЕКСТ"))); // the usage of every mode
}

// A wrong command line of a mode prints that mode's usage, made from its option table: every option
// with its value name and the first line of its help; the program's help has every mode.
TEST_F(CliOptionsTest, UsageOfEachModeComesFromItsOptions) {
    const QString help = run({"--help"}).out;
    for (const app::CliMode &mode : app::CliModes()) {
        SCOPED_TRACE(mode.name.toStdString());
        const Output o = run({QStringLiteral("--") + mode.name});
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, QString());
        EXPECT_TRUE(o.err.contains(QStringLiteral("Использование: zinsora --") + mode.name))
            << o.err.toStdString();
        EXPECT_TRUE(o.err.endsWith(app::ModeUsageText(mode)));
        EXPECT_TRUE(help.contains(mode.title));
        for (const QCommandLineOption &option : mode.options) {
            QString name = QStringLiteral("--") + option.names().constLast();
            if (!option.valueName().isEmpty())
                name += u' ' + option.valueName();
            EXPECT_TRUE(o.err.contains(name)) << name.toStdString();
            EXPECT_TRUE(o.err.contains(option.description().section(u'\n', 0, 0))) << name.toStdString();
            EXPECT_TRUE(help.contains(name)) << name.toStdString();
        }
    }
}

// The report's JSON members stand in their fixed order, and text passes through the toolkit's
// writer exactly as before: "\r\n" escaped, Cyrillic as UTF-8, the count as a bare number.
TEST_F(CliOptionsTest, ReportJsonTextIsExact) {
    const QString path = dir.filePath(QStringLiteral("вклад.zsr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(support::EncodeCp1251(QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=6\r\nRound=11111\r\n"
                                                 "[Приход]\r\n22.12.2002 10000\r\n[Расход]\r\n")));
    f.close();
    const Output o = run({"--report", path, "--json", "--now", "22.01.2003"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString spaces12(12, u' '), spaces16(16, u' '), spaces39(39, u' '), spaces40(40, u' ');
    EXPECT_TRUE(o.out.startsWith(
        QStringLiteral(
            "{\"records\":[{\"date\":\"22.12.2002\",\"kind\":\"deposit\",\"summary\":\"22.12.2002") +
        spaces12 + QStringLiteral("10000,00") + spaces40 +
        QStringLiteral("10000,00\",\"explanation\":\"0/365 * 0 * 6/100 = 0\\r\\n\",\"amount\":10000,"
                       "\"balance\":10000},"
                       "{\"date\":\"22.01.2003\",\"kind\":\"accrual\",\"summary\":\"22.01.2003") +
        spaces16 + QStringLiteral("50,95%") + spaces39 +
        QStringLiteral("10050,95\",\"explanation\":\"0/365 * 0 * 6/100 = 0\\r\\n9/365 * 10000 * 6/100 = "
                       "14,7945205479452\\r\\n")))
        << o.out.left(600).toStdString();
    EXPECT_TRUE(o.out.endsWith(QStringLiteral(
        "\",\"amount\":52.1,\"balance\":10616.77}],\"today_count\":2,\"status\":[\"Текущая запись: 2\","
        "\"Общее количество записей: 13\",\"Из них на сегодня: 2\",\"На будущий период: 11\"],"
        "\"years\":[{\"year\":2002,\"opening\":0,\"deposits\":10000,\"withdrawals\":0,\"interest\":0,"
        "\"tax\":0,\"closing\":10000},{\"year\":2003,\"opening\":10000,\"deposits\":0,\"withdrawals\":0,"
        "\"interest\":616.77,\"tax\":0,\"closing\":10616.77}],\"totals\":{\"deposits\":10000,"
        "\"withdrawals\":0,\"interest\":616.77,\"tax\":0,\"effective_rate\":6.1677}}\n")))
        << o.out.right(300).toStdString();
}
