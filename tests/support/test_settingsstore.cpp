// The settings file "Программа.ini" and the updater list "vetronet.ini".
#include "common/lenient.h"
#include "support/settingsstore.h"

#include "buildinfo.h"
#include "support/appfolders.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "support/updaterlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace support;

namespace {

QString U(const char *s) {
    return QString::fromUtf8(s);
}

// The "program" lives in a temporary folder, so its settings file and updater list land there.
class ProgramFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + u'/';
        program.emplace(folder + U("zinsora"));
        ini = folder + U("Программа.ini");
    }
    void WriteIni(const QStringList &lines) { ASSERT_TRUE(SaveListFile(lines, ini)); }
    QStringList ReadIni() const {
        QStringList lines;
        LoadListFile(lines, ini);
        return lines;
    }
    QByteArray IniBytes() const {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString folder, ini;
    QStringList messages;
    std::optional<support::testing::ScopedProgramFile> program;
    support::testing::ScopedDecimalSeparator comma{u','};
    lenient::ScopedSink collect{[this](const QString &m) { messages.append(m); }};
};

using SettingsTest = ProgramFolderFixture;
using UpdaterTest = ProgramFolderFixture;

} // namespace

TEST_F(SettingsTest, KeysMatchWithoutCaseAndOnlyBeforeTheirEqualsSign) {
    WriteIni({U("Файлы=x"), U("файл=C:\\a.zsr"), U("ФАЙЛ=second"), U("Другое=a=b"), U("[Программа: t]")});
    SettingsFile store(SettingsFileName());
    EXPECT_EQ(store.FileName(), ini);
    EXPECT_EQ(store.ReadString(U("Файл"), U("def"), false), U("C:\\a.zsr"));
    EXPECT_EQ(store.ReadString(U("Нет"), U("def"), false), U("def"));
    EXPECT_EQ(store.ReadString(U("другое"), QString(), false), U("a=b"));
    EXPECT_EQ(store.ReadString(U("Файлы"), QString(), false), U("x"));
    EXPECT_TRUE(store.ValueExists(U("ФаЙл")));
    EXPECT_FALSE(store.ValueExists(U("Фай")));

    // Writes replace the first line of the key, in the caller's letter case; the duplicate stays.
    store.WriteString(U("Файл"), U("D:\\b.zsr"), true);
    EXPECT_EQ(ReadIni(), QStringList({U("Файлы=x"), U("Файл=D:\\b.zsr"), U("ФАЙЛ=second"), U("Другое=a=b"),
                                      U("[Программа: t]")}));
    EXPECT_EQ(store.ReadString(U("файл"), QString(), true), U("D:\\b.zsr"));
}

TEST_F(SettingsTest, TypedReadsAndWrites) {
    WriteIni({U("a=0x1F"), U("b=12abc"), U("c=0x"), U("d=-5"), U("e=+7"), U("f=2147483648"),
              U("g=-2147483648"), U("h=0xFFFFFFFF"), U("i=0x100000000"), U("j="), U("k= 5"), U("l=0X10"),
              U("m=yes"), U("n=0"), U("o=12,5"), U("p=1.5e3"), U("q=abc")});
    SettingsFile store(ini);
    // The flags are integers: 0 is false, any other true; what is no integer gives the default.
    struct FlagCase {
        const char *key;
        std::optional<bool> value; // none: the default
    };
    const FlagCase flags[] = {
        {"a", true},         {"b", std::nullopt}, {"c", std::nullopt}, {"d", true},
        {"e", true},         {"f", std::nullopt}, {"g", true},         {"h", true},
        {"i", std::nullopt}, {"j", std::nullopt}, {"k", std::nullopt}, {"l", true},
        {"m", std::nullopt}, {"n", false},        {"o", std::nullopt}, {"missing", std::nullopt}};
    for (const FlagCase &c : flags)
        for (const bool def : {false, true})
            EXPECT_EQ(store.ReadBool(U(c.key), def, false), c.value.value_or(def)) << c.key << def;
    EXPECT_TRUE(messages.isEmpty());

    // A new key is appended as the last line; without saving the file keeps its old content.
    const QByteArray before = IniBytes();
    store.WriteString(U("Новый"), U("-42"), false);
    store.WriteBool(U("Флаг"), true, false);
    EXPECT_EQ(IniBytes(), before);
    EXPECT_EQ(store.Lines().mid(17), QStringList({U("Новый=-42"), U("Флаг=1")}));
    store.WriteBool(U("Флаг"), false, true);
    EXPECT_EQ(ReadIni().mid(17), QStringList({U("Новый=-42"), U("Флаг=0")}));
    EXPECT_FALSE(store.ReadBool(U("Флаг"), true, true));
}

TEST_F(SettingsTest, MissingFileIsAnEmptyStoreUntilTheFirstSave) {
    SettingsFile store(ini);
    EXPECT_TRUE(store.Lines().isEmpty());
    EXPECT_EQ(store.ReadString(U("Файл"), U("x"), true), U("x"));
    EXPECT_FALSE(store.ReadBool(U("Обновление"), false, false));
    EXPECT_FALSE(QFile::exists(ini));
    store.WriteString(U("Файл"), U("/home/u/вклад.zsr"), true);
    EXPECT_EQ(IniBytes(), EncodeCp1251(U("Файл=/home/u/вклад.zsr\r\n")));
}

TEST_F(SettingsTest, RebuildKeepsOnlyTheGivenKeysInOrder) {
    WriteIni({U("мусор"), U("Обновление=1"), U("Другое=5"), U("обновление=0")});
    SettingsFile store(ini);
    ASSERT_TRUE(store.RebuildWithDefaults({U("[Программа: t]")},
                                          {{U("Обновление"), U("0")}, {U("Файл"), QString()}}, true));
    const QStringList expected{U("[Программа: t]"), U("Обновление=1"), U("Файл=")};
    EXPECT_EQ(store.Lines(), expected);
    EXPECT_EQ(IniBytes(), EncodeCp1251(ListText(expected)));
    EXPECT_TRUE(store.ReadBool(U("Обновление"), false, true));
    // The header never matches a key.
    EXPECT_FALSE(store.ValueExists(U("[Программа: t]")));
    // Without saving, only the memory copy is rebuilt.
    ASSERT_TRUE(store.RebuildWithDefaults({}, {{U("Файл"), U("x")}}, false));
    EXPECT_EQ(store.Lines(), QStringList{U("Файл=")});
    EXPECT_EQ(IniBytes(), EncodeCp1251(ListText(expected)));
}

TEST_F(SettingsTest, StartUpReadsTheUpdaterList) {
    InitSupport();
    EXPECT_EQ(UpdaterList().value(0), UpdaterBaseUrl());
}

TEST_F(UpdaterTest, NamesAndTheProgramFileLine) {
    EXPECT_EQ(UpdaterFileName(), U("vetrolink.exe"));
    EXPECT_EQ(UpdaterExePath(), folder + U("vetrolink.exe"));
    EXPECT_EQ(UpdaterListFile(), folder + U("vetronet.ini"));
    EXPECT_TRUE(UpdaterBaseUrl().endsWith(U("/my_program/vetrolink")));
    EXPECT_TRUE(ProgramPageUrl().endsWith(U("/my_program/zinsora")));
    EXPECT_EQ(UpdaterBaseUrl(), QString::fromUtf8(buildinfo::UpdaterBaseUrl));
    EXPECT_EQ(ProgramFileLine(),
              U("<file name='zinsora' caption='") + AppTitle() + U("' size='4498432' data='20240524'>"));
    program.emplace(folder + U("calc %1.exe"));
    EXPECT_EQ(ProgramFileLine(),
              U("<file name='calc %1.exe' caption='") + AppTitle() + U("' size='4498432' data='20240524'>"));
}

TEST_F(UpdaterTest, StartUpLinesAndSaves) {
    const QString list = folder + U("vetronet.ini");
    ASSERT_TRUE(SaveListFile({QString(), U("x"), U("http://my.host/p/"), U("изменено")}, list));
    const QByteArray before = [&] {
        QFile f(list);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    LoadUpdaterList(); // line 0 filled in memory only
    EXPECT_EQ(UpdaterList().value(0), UpdaterBaseUrl());
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // The main window's start: line 2 only when empty, line 3 always, then saved.
    SetUpdaterLine(2, ProgramPageUrl(), false, false);
    SetUpdaterLine(3, ProgramFileLine(), true, true);
    SetUpdaterLine(-1, U("ignored"), true, true);
    const QStringList expected{UpdaterBaseUrl(), U("x"), U("http://my.host/p/"), ProgramFileLine()};
    EXPECT_EQ(UpdaterList(), expected);
    QStringList saved;
    ASSERT_TRUE(LoadListFile(saved, list));
    EXPECT_EQ(saved, expected);

    // No file: line 0 from the build, missing lines added empty.
    ASSERT_TRUE(QFile::remove(list));
    LoadUpdaterList();
    EXPECT_EQ(UpdaterList(), QStringList({UpdaterBaseUrl()}));
    SetUpdaterLine(2, ProgramPageUrl(), false, false);
    SetUpdaterLine(3, ProgramFileLine(), true, true);
    ASSERT_TRUE(LoadListFile(saved, list));
    EXPECT_EQ(saved, QStringList({UpdaterBaseUrl(), QString(), ProgramPageUrl(), ProgramFileLine()}));
}

// An installed program (its folder not writable for the user) keeps its settings and the updater
// list in the user's folders, between runs; a settings file left beside it is taken over once.
class InstalledTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + U("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + U("/.local/share")).toUtf8());
        QCoreApplication::setApplicationName(U("zinsora"));
        QStandardPaths::setTestModeEnabled(true);
        writable.emplace(false);
    }
    void TearDown() override {
        writable.reset();
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", oldHome);
        ProgramFolderFixture::TearDown();
    }
    QStringList ProgramFolderFiles() const { return QDir(folder).entryList(QDir::Files); }

    QTemporaryDir home;
    QByteArray oldHome;
    std::optional<support::testing::ScopedProgramFolderWritable> writable;
};

TEST_F(InstalledTest, SettingsLastBetweenRuns) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_TRUE(config.startsWith(home.path()));
    EXPECT_EQ(SettingsFileName(), config + U("/Программа.ini"));
    EXPECT_EQ(UpdaterListFile(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + U("/vetronet.ini"));
    EXPECT_FALSE(SelfUpdateAllowed());

    {
        SettingsFile first(SettingsFileName()); // the first run: the start-up's rebuild, then a file
        first.RebuildWithDefaults({U("[Программа: t]")}, {{U("Обновление"), U("0")}, {U("Файл"), QString()}},
                                  true);
        first.WriteString(U("Файл"), U("/home/u/вклад.zsr"), true);
    }
    LoadUpdaterList();
    SetUpdaterLine(3, ProgramFileLine(), true, true);
    {
        SettingsFile second(SettingsFileName());
        EXPECT_EQ(second.FileName(), config + U("/Программа.ini"));
        EXPECT_EQ(second.ReadString(U("Файл"), QString(), false), U("/home/u/вклад.zsr"));
        EXPECT_EQ(second.Lines().size(), 3);
    }
    QStringList updater;
    ASSERT_TRUE(LoadListFile(updater, UpdaterListFile()));
    EXPECT_EQ(updater.value(3), ProgramFileLine());
    EXPECT_EQ(ProgramFolderFiles(), QStringList()); // nothing beside the program

    // A portable copy's folder writable again: the files beside the program, as before.
    writable.emplace(true);
    EXPECT_EQ(SettingsFileName(), ini);
    EXPECT_EQ(UpdaterListFile(), folder + U("vetronet.ini"));
    EXPECT_TRUE(SelfUpdateAllowed());
}

TEST_F(InstalledTest, PortableSettingsAreTakenOverOnce) {
    WriteIni({U("[Программа: x]"), U("Обновление=1"), U("Файл=/a.zsr")});
    {
        SettingsFile store(SettingsFileName());
        EXPECT_NE(store.FileName(), ini);
        EXPECT_EQ(store.ReadString(U("Файл"), QString(), false), U("/a.zsr"));
        store.WriteString(U("Файл"), U("/b.zsr"), true);
    }
    WriteIni({U("Файл=/changed beside.zsr")}); // read once only: the user's copy wins from now on
    SettingsFile again(SettingsFileName());
    EXPECT_EQ(again.ReadString(U("Файл"), QString(), false), U("/b.zsr"));
    EXPECT_EQ(IniBytes(), EncodeCp1251(U("Файл=/changed beside.zsr\r\n")));
}
