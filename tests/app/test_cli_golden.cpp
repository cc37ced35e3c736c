// The command-line outputs recorded in tests/app/golden/ stay byte for byte the same: the text and
// JSON reports, the loan schedule and the QR matrix, in both decimal separators.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// One line of cases.txt: the case name (also the base name of its .out file), the locale put into
// LC_ALL, the expected exit status and the arguments.
struct GoldenCase {
    QString name, locale;
    int exitCode = 0;
    QStringList args;
};

// Reads "name|locale|exit|args" lines. Empty lines, lines starting with # and lines without
// exactly four fields are skipped. A file that cannot be opened gives no cases.
QList<GoldenCase> ReadCases(const QString &fileName) {
    QList<GoldenCase> cases;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'|');
        if (fields.size() != 4)
            continue;
        // Arguments are split on spaces, so no single argument can contain one. A non-numeric exit
        // field becomes 0.
        cases.append({fields[0], fields[1], fields[2].toInt(), fields[3].split(u' ', Qt::SkipEmptyParts)});
    }
    return cases;
}

} // namespace

TEST(CliGolden, OutputsStayAsRecorded) {
    int argc = 1;
    char name[] = "test_cli_golden";
    char *argv[] = {name, nullptr};
    // applicationDirPath needs the application object. The program is found at ../src/zinsora,
    // relative to the test binary's folder.
    QCoreApplication app(argc, argv);
    const QString golden = qEnvironmentVariable("ZINSORA_TEST_SOURCE_DIR") + QStringLiteral("/app/golden");
    const QString program =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/zinsora"))
            .absoluteFilePath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    const QList<GoldenCase> cases = ReadCases(golden + QStringLiteral("/cases.txt"));
    // Requiring at least 10 cases makes a missing or unreadable cases file fail instead of passing
    // with nothing run.
    ASSERT_GE(cases.size(), 10) << golden.toStdString();

    // The calculation files are read from a copy, in a folder of the test's own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &file : QDir(golden).entryList({QStringLiteral("*.zsr")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(golden + u'/' + file, dir.filePath(file)));

    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QFile expectedFile(golden + u'/' + c.name + QStringLiteral(".out"));
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
        const QByteArray expected = expectedFile.readAll();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LANG and LC_NUMERIC are dropped and LC_ALL is set, so the case's locale alone decides
        // the decimal separator. HOME and XDG_CONFIG_HOME point at the temporary folder, so
        // settings are looked up there.
        env.remove(QStringLiteral("LANG"));
        env.remove(QStringLiteral("LC_NUMERIC"));
        env.insert(QStringLiteral("LC_ALL"), c.locale);
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << p.readAllStandardError().toStdString();
        const QByteArray out = p.readAllStandardOutput();
        if (out != expected) {
            // Finds the first differing byte and prints up to 120 bytes of each output, starting
            // 40 before it. If one output is a prefix of the other, that byte is the shorter
            // length.
            qsizetype at = 0;
            while (at < out.size() && at < expected.size() && out[at] == expected[at])
                ++at;
            ADD_FAILURE() << "the output differs from byte " << at << ": got \""
                          << out.mid(qMax<qsizetype>(0, at - 40), 120).toStdString() << "\", expected \""
                          << expected.mid(qMax<qsizetype>(0, at - 40), 120).toStdString() << "\"";
        }
    }
}
