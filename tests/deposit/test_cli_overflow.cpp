// zinsora --report on a calculation whose amounts outgrow a double: a message naming the day on
// standard error, exit status 1, and no report with INF or a false 0,00.
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

Outcome Report(const QString &fileText) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calc.zsr"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(support::EncodeCp1251(fileText));
    f.close();
    const QString program =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/zinsora"))
            .absoluteFilePath();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program,
            {QStringLiteral("--report"), path, QStringLiteral("--now"), QStringLiteral("01.01.2024")});
    EXPECT_TRUE(p.waitForFinished(60000));
    Outcome r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString CalcFile(const QString &period, const QString &rate, const QString &deposits) {
    return QStringLiteral("Interval=12\r\nPeriod=%1\r\nProcent=%2\r\nProlong=\r\nDop=\r\nNo=\r\nRound=\r\n"
                          "[Приход]\r\n%3\r\n[Расход]\r\n")
        .arg(period, rate, deposits);
}

class CliOverflow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_cli_overflow";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }
    static inline std::unique_ptr<QCoreApplication> app;
};

} // namespace

TEST_F(CliOverflow, SevenThousandYearsStopWithTheDay) {
    const Outcome r =
        Report(CalcFile(QStringLiteral("7000"), QStringLiteral("11,25"), QStringLiteral("01.01.1500 1000")));
    EXPECT_EQ(r.exitCode, 1);
    const QRegularExpression message(QStringLiteral(
        "^Вычисление остановлено: на \\d\\d\\.\\d\\d\\.\\d{4} суммы стали слишком большими для "
        "вычисления\\.\n$"));
    EXPECT_TRUE(message.match(r.err).hasMatch()) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("INF")));
}

TEST_F(CliOverflow, AnOrdinaryLongCalculationStillSucceeds) {
    const Outcome r =
        Report(CalcFile(QStringLiteral("100"), QStringLiteral("11,25"), QStringLiteral("01.01.1500 1000")));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Общее количество записей: 101")));
}
