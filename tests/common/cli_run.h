// Runs the built program as a script would: the shared part of the command-line tests.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace clitest {

struct Output {
    int exitCode = -1;
    QString out, err;
    QByteArray rawOut;
};

struct RunOptions {
    QString locale = QStringLiteral("ru_RU.UTF-8");
    QString home;            // HOME and XDG_CONFIG_HOME: the test's temporary folder
    QString workDir;         // the working directory; the test's own when empty
    bool withDisplay = true; // false: no display of any kind (a window would make the toolkit abort)
};

// The program built beside the tests.
inline QString ProgramPath() {
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/zinsora"))
        .absoluteFilePath();
}

inline Output Run(const QString &program, const QStringList &args, const RunOptions &options) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LC_NUMERIC"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), options.locale);
    env.insert(QStringLiteral("HOME"), options.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), options.home);
    if (options.withDisplay) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
    }
    p.setProcessEnvironment(env);
    if (!options.workDir.isEmpty())
        p.setWorkingDirectory(options.workDir);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    Output o;
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.rawOut = p.readAllStandardOutput();
    o.out = QString::fromUtf8(o.rawOut);
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// A test suite with an application object (the program is found beside the test's own file), a
// temporary folder and the program's path.
class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "cli_test";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            application() = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application().reset(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = ProgramPath();
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    }

    // A file of the given bytes in the test's folder; its path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    Output runWith(const QStringList &args, RunOptions options) {
        if (options.home.isEmpty())
            options.home = dir.path();
        return clitest::Run(program, args, options);
    }

    static std::unique_ptr<QCoreApplication> &application() {
        static std::unique_ptr<QCoreApplication> app;
        return app;
    }

    QTemporaryDir dir;
    QString program;
};

} // namespace clitest
