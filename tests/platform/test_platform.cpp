// Registry stand-in, command-line splitting and process start, and the sound file table.
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "platform/testmode.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// No test of this program starts a real process or plays a sound.
class TestModeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { platform::testing::SetTestMode(true); }
};
const ::testing::Environment *const kTestMode = ::testing::AddGlobalTestEnvironment(new TestModeEnvironment);

// The store lives in the user's configuration folder: point it (and HOME) at a temporary
// folder before anything opens it.
class Registry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        qputenv("HOME", dir_->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir_->path() + QStringLiteral("/config")).toLocal8Bit());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString StoreFile() {
        QDirIterator it(dir_->path(), {QStringLiteral("*.conf")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    static QTemporaryDir *dir_;
};
QTemporaryDir *Registry::dir_ = nullptr;

TEST_F(Registry, RoundTripAndTypeMismatch) {
    const QString key = QStringLiteral("Zinsora\\Блокнот");
    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Width"), 640), 640);
    EXPECT_EQ(RegReadString(key, QStringLiteral("Font"), QStringLiteral("нет")), QStringLiteral("нет"));

    RegWriteInteger(key, QStringLiteral("Width"), -123456);
    RegWriteInteger(key, QStringLiteral("Size"), 0);
    RegWriteString(key, QStringLiteral("Font"), QStringLiteral("Courier New; 10"));
    RegWriteString(key, QStringLiteral("Digits"), QStringLiteral("42"));
    RegWriteString(key, QStringLiteral("Empty"), QString());

    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Width"), 1), -123456);
    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Size"), 1), 0);
    EXPECT_EQ(RegReadString(key, QStringLiteral("Font"), QString()), QStringLiteral("Courier New; 10"));
    EXPECT_EQ(RegReadString(key, QStringLiteral("Empty"), QStringLiteral("x")), QString());
    // A value of the other type gives the default.
    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Digits"), 7), 7);
    EXPECT_EQ(RegReadString(key, QStringLiteral("Width"), QStringLiteral("d")), QStringLiteral("d"));
    // Sub-keys are separate.
    EXPECT_EQ(RegReadInteger(QStringLiteral("Zinsora"), QStringLiteral("Width"), 5), 5);

    // The types survive the file being read again from disk (a new program run).
    const QString file = StoreFile();
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(file.startsWith(dir_->path() + QStringLiteral("/config/")));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n\n"); // changes the size, so the store reads the file again
    }
    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Width"), 1), -123456);
    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Digits"), 7), 7);
    EXPECT_EQ(RegReadString(key, QStringLiteral("Digits"), QString()), QStringLiteral("42"));
    EXPECT_EQ(RegReadString(key, QStringLiteral("Width"), QStringLiteral("d")), QStringLiteral("d"));

    // Overwriting with the other type replaces the value.
    RegWriteString(key, QStringLiteral("Width"), QStringLiteral("широко"));
    EXPECT_EQ(RegReadInteger(key, QStringLiteral("Width"), 3), 3);
    EXPECT_EQ(RegReadString(key, QStringLiteral("Width"), QString()), QStringLiteral("широко"));
}

struct SplitCase {
    const char *line;
    std::vector<const char *> parts;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, Parts) {
    QStringList expected;
    for (const char *p : GetParam().parts)
        expected << QString::fromUtf8(p);
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(GetParam().line)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"notepad.exe", {"notepad.exe"}},
                      SplitCase{"  a.exe   /hide  ", {"a.exe", "/hide"}},
                      SplitCase{"\"C:\\Program Files\\v.exe\" /hide", {"C:\\Program Files\\v.exe", "/hide"}},
                      SplitCase{"editor \"Вычисления по состоянию на 01.01.2024.txt\"",
                                {"editor", "Вычисления по состоянию на 01.01.2024.txt"}},
                      SplitCase{"a \"\" b", {"a", "", "b"}}, SplitCase{"a\"b c\"d e", {"ab cd", "e"}},
                      SplitCase{"a \"unterminated b", {"a", "unterminated b"}}));

TEST(Process, StartsThroughTheStarterWithoutAShell) {
    QString program;
    QStringList args;
    int calls = 0;
    SetProcessStarter([&](const QString &p, const QStringList &a) {
        ++calls;
        program = p;
        args = a;
        return true;
    });
    EXPECT_TRUE(RunCommandLine(QStringLiteral("\"/opt/my prog/vetrolink\" /hide; rm -rf x")));
    EXPECT_EQ(program, QStringLiteral("/opt/my prog/vetrolink"));
    EXPECT_EQ(args, QStringList({QStringLiteral("/hide;"), QStringLiteral("rm"), QStringLiteral("-rf"),
                                 QStringLiteral("x")}));
    EXPECT_FALSE(RunCommandLine(QStringLiteral("   ")));
    EXPECT_EQ(calls, 1);

    EXPECT_TRUE(OpenInTextEditor(QStringLiteral("/tmp/отчёт 1.txt")));
    EXPECT_EQ(args, QStringList{QStringLiteral("/tmp/отчёт 1.txt")});
    EXPECT_EQ(calls, 2);

    // With the recorder removed, test mode still starts nothing.
    SetProcessStarter({});
    ASSERT_TRUE(platform::testing::TestMode());
    EXPECT_FALSE(RunCommandLine(QStringLiteral("/bin/true")));
    EXPECT_FALSE(OpenInTextEditor(QStringLiteral("/tmp/отчёт 1.txt")));
}

TEST(Sound, FileNamesByKindAndSystemVersion) {
    EXPECT_EQ(EventSoundFileName(EventSound::Warning, 10), QStringLiteral("Windows Error.wav"));
    EXPECT_EQ(EventSoundFileName(EventSound::Warning, 5), QStringLiteral("Windows XP - ошибка.wav"));
    EXPECT_EQ(EventSoundFileName(EventSound::Error, 6), QStringLiteral("Windows Critical Stop.wav"));
    EXPECT_EQ(EventSoundFileName(EventSound::Error, 5),
              QStringLiteral("Windows XP - критическая ошибка.wav"));
    EXPECT_EQ(EventSoundFileName(EventSound::Information, 5), QStringLiteral("notify.wav"));
    EXPECT_EQ(EventSoundFileName(EventSound::Question, 6), QStringLiteral("Windows Exclamation.wav"));
    EXPECT_EQ(EventSoundFileName(EventSound::Question, 5), QStringLiteral("Windows XP - восклицание.wav"));
    // Silent in test mode, and stopping nothing is harmless.
    ASSERT_TRUE(platform::testing::TestMode());
    EXPECT_EQ(PlayEventSound(EventSound::Error), 0);
    StopSound(0);
    StopSound(12345);
}

} // namespace
