// Texts, paths, line lists and list files of the support library.
#include "support/textlist.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace support;

namespace {

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString U(const char *s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST(TextListTexts, RangesReplacementsAndNouns) {
    EXPECT_EQ(LowerCaseRange(U("Автор этой программы:"), 1, 1), U("автор этой программы:"));
    EXPECT_EQ(LowerCaseRange(U("ABCD"), 2, 3), U("AbcD"));
    EXPECT_EQ(LowerCaseRange(U("ABCD"), 0, 0), U("abcd")); // to below 1 means the end
    EXPECT_EQ(LowerCaseRange(U("ABCD"), 3, 99), U("ABcd"));
    EXPECT_EQ(LowerCaseRange(U("ABC"), 5, 2), U("ABC")); // an empty range never repeats text
    const SplitText s = SplitAtRange(U("abcdef"), 2, 4);
    EXPECT_EQ(s.before, U("a"));
    EXPECT_EQ(s.range, U("bcd"));
    EXPECT_EQ(s.after, U("ef"));

    EXPECT_EQ(ReplaceAll(U("a/b//c"), U("/"), U("\\")), U("a\\b\\\\c"));
    EXPECT_EQ(ReplaceAll(U("aaa"), U("a"), U("aa")), U("aaaaaa"));
    EXPECT_EQ(ReplaceAll(U("abc"), QString(), U("x")), U("abc"));
    EXPECT_EQ(ReplaceAll(U("aaaa"), U("aa"), U("b")), U("bb"));
    EXPECT_EQ(ReplaceAll(U("Abc"), U("a"), U("x")), U("Abc"));

    EXPECT_EQ(ReverseText(U("абв")), U("вба"));
    EXPECT_EQ(ReverseText(U("a😀b")), U("b😀a"));
    EXPECT_EQ(ReverseText(QString()), QString());

    struct Noun {
        qint64 n;
        const char *text;
    };
    const Noun nouns[] = {{0, "0 байт"},     {1, "1 байтик"},   {2, "2 байта"},    {3, "3 байта"},
                          {4, "4 байта"},    {5, "5 байт"},     {11, "11 байт"},   {12, "12 байт"},
                          {14, "14 байт"},   {21, "21 байтик"}, {22, "22 байта"},  {105, "105 байт"},
                          {111, "111 байт"}, {112, "112 байт"}, {114, "114 байт"}, {121, "121 байтик"},
                          {-1, "-1 байт"},   {-2, "-2 байт"}};
    for (const Noun &c : nouns)
        EXPECT_EQ(CountWithNoun(c.n, U("байтик"), U("байта"), U("байт")), U(c.text));

    EXPECT_EQ(MaxOfInts({3, -1, 7, 2}), 7);
    EXPECT_EQ(MaxOfInts({-5}), -5);
}

TEST(TextListPaths, PartsOfWindowsAndUnixPaths) {
    struct Folder {
        const char *path, *whole, *own;
    };
    const Folder folders[] = {
        {"C:\\a\\b\\f.txt", "C:\\a\\b\\", "b\\"},
        {"C:\\a\\b\\", "C:\\a\\", "a\\"},
        {"C:\\a\\b\\\\", "C:\\a\\", "a\\"},
        {"C:\\", "", ""},
        {"f.txt", "", ""},
        {"", "", ""},
        {"C:f.txt", "C:", "C:"},
        {"/home/u/prog", "/home/u/", "u/"},
        {"/home/u/dir/", "/home/u/", "u/"},
        {"/prog", "/", "/"},
        {"/", "", ""},
    };
    for (const Folder &c : folders) {
        EXPECT_EQ(FolderOf(U(c.path), true), U(c.whole)) << c.path;
        EXPECT_EQ(FolderOf(U(c.path), false), U(c.own)) << c.path;
    }

    EXPECT_EQ(FileNameOf(U("C:\\a\\f.tar.gz"), true), U("f.tar.gz"));
    EXPECT_EQ(FileNameOf(U("C:\\a\\f.tar.gz"), false), U("f.tar"));
    EXPECT_EQ(FileNameOf(U("/a.b/noext"), false), U("noext"));
    EXPECT_EQ(FileNameOf(U("C:x.zsr"), true), U("x.zsr"));
    EXPECT_EQ(FileExtOf(U("C:\\a\\f.tar.gz"), true), U(".gz"));
    EXPECT_EQ(FileExtOf(U("C:\\a\\f.tar.gz"), false), U("gz"));
    EXPECT_EQ(FileExtOf(U("C:\\a.b\\f"), true), QString());
    EXPECT_EQ(FileExtOf(U("/home/a.b/f"), true), QString());

    EXPECT_EQ(EnsureExtension(U("a.TXT"), U("txt")), U("a.TXT"));
    EXPECT_EQ(EnsureExtension(U("atxt"), U("txt")), U("atxt"));
    EXPECT_EQ(EnsureExtension(U("a"), U("txt")), U("a.txt"));
    EXPECT_EQ(EnsureExtension(U("Расчёт.ZSR"), U("zsr")), U("Расчёт.ZSR"));

    QString t = U("a/b");
    EnsureTrailingChar(t, u'/', true);
    EXPECT_EQ(t, U("a/b/"));
    EnsureTrailingChar(t, u'/', true);
    EXPECT_EQ(t, U("a/b/"));
    EnsureTrailingChar(t, u'x', false);
    EXPECT_EQ(t, U("a/b"));
    EnsureTrailingChar(t, u'x', false);
    EXPECT_EQ(t, U("a/b"));
    QString empty;
    EnsureTrailingChar(empty, u'/', true);
    EXPECT_EQ(empty, QString());
}

TEST(TextListPaths, BesideTheProgramAndRelativePaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    const QString real = ProgramFileName(true);
    EXPECT_FALSE(real.isEmpty());
    std::optional<support::testing::ScopedProgramFile> program(std::in_place, folder + U("zinsora"));
    EXPECT_EQ(ProgramFileName(true), folder + U("zinsora"));
    EXPECT_EQ(ProgramFileName(false), U("zinsora"));
    EXPECT_EQ(ProgramFolder(true), folder);
    EXPECT_EQ(PathBesideProgram(U("x.ini")), folder + U("x.ini"));
    EXPECT_EQ(PathBesideProgram(U("D:\\data\\x.zsr")), U("D:\\data\\x.zsr"));
    EXPECT_EQ(PathBesideProgram(U("/abs/x.zsr")), U("/abs/x.zsr"));
    EXPECT_EQ(PathBesideProgram(QString()), QString());

    EXPECT_EQ(ResolveRelativePath(U("..\\x.txt"), U("C:\\a\\b\\")), U("C:\\a\\x.txt"));
    EXPECT_EQ(ResolveRelativePath(U(".\\x.txt"), U("C:\\a\\")), U("C:\\a\\x.txt"));
    EXPECT_EQ(ResolveRelativePath(U("../../x.txt"), U("/a/b/c/")), U("/a/x.txt"));
    EXPECT_EQ(ResolveRelativePath(U("./y/x.txt"), U("/a/b/f.zsr")), U("/a/b/y/x.txt"));
    EXPECT_EQ(ResolveRelativePath(U(".."), U("/a/b/")), U("/a/"));           // a last ".." segment
    EXPECT_EQ(ResolveRelativePath(U("../../../../x"), U("/a/")), QString()); // above the root
    EXPECT_EQ(ResolveRelativePath(U("x.txt"), QString()), folder + U("x.txt"));
    EXPECT_EQ(ResolveRelativePath(QString(), U("/a/")), QString());

    EXPECT_EQ(ResolveDrivePath(QString()), QString());
    EXPECT_EQ(ResolveDrivePath(U("C:\\WINDOWS\\x.wav")), U("C:\\WINDOWS\\x.wav"));
    EXPECT_EQ(ResolveDrivePath(U("?:\\no\\such\\file.wav")), U("?:\\no\\such\\file.wav"));
    EXPECT_EQ(ResolveDrivePath(U(".\\x.wav")), folder + U("x.wav"));

    program.reset();
    EXPECT_EQ(ProgramFileName(true), real); // the real program once the guard is gone
}

TEST(TextListPaths, FoldersAndSizes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deep = dir.path() + U("/один/два/три/");
    EXPECT_TRUE(ForceFolders(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_FALSE(ForceFolders(deep)); // already there

    EXPECT_EQ(FileSizeOf(dir.path() + U("/missing")), -1);
    EXPECT_EQ(FileSizeOf(dir.path()), -1);
    WriteBytes(dir.path() + U("/f.bin"), QByteArray(1234, 'x'));
    EXPECT_EQ(FileSizeOf(dir.path() + U("/f.bin")), 1234);
}

TEST(TextListLines, WholeTextAndLineAccess) {
    struct Split {
        const char *text;
        QStringList lines;
    };
    const Split cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Split &c : cases)
        EXPECT_EQ(SplitListText(U(c.text)), c.lines) << c.text;
    EXPECT_EQ(ListText({"a", "", "b"}), U("a\r\n\r\nb\r\n"));
    EXPECT_EQ(ListText({}), QString());

    QStringList list{"old"};
    SetListLine(list, 3, U("x"));
    EXPECT_EQ(list, QStringList({"old", "", "", "x"}));
    SetListLine(list, -1, U("y"));
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(ListLine(list, 3), U("x"));
    EXPECT_EQ(ListLine(list, 4), QString());
    EXPECT_EQ(ListLine(list, -1), QString());

    const QStringList values{"Interval=1", "Period=24", "Period=36", "ФАЙЛ=a=b"};
    EXPECT_EQ(ListValue(values, U("period"), U("d")), U("24"));
    EXPECT_EQ(ListValue(values, U("Perio"), U("d")), U("d"));
    EXPECT_EQ(ListValue(values, U("файл"), U("d")), U("a=b"));
    EXPECT_EQ(ListValue(values, U("Dop"), U("d")), U("d"));
}

TEST(TextListFiles, Cp1251CoversAllBytesAndReplacesTheRest) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(EncodeCp1251(DecodeCp1251(all)), all);
    EXPECT_EQ(EncodeCp1251(U("Прoграмма Ёё №€")),
              QByteArray("\xCF\xF0o\xE3\xF0\xE0\xEC\xEC\xE0 \xA8\xB8 \xB9\x88"));
    EXPECT_EQ(DecodeCp1251("\xC0\xFF\xA8"), U("АяЁ"));
    EXPECT_EQ(EncodeCp1251(U("a中😀b")), QByteArray("a??b"));
}

TEST(TextListFiles, SaveAndLoadRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + U("/Программа.ini");
    QStringList list{"a", "b"};
    EXPECT_FALSE(LoadListFile(list, name));
    EXPECT_TRUE(list.isEmpty());

    ASSERT_TRUE(SaveListFile({}, name));
    EXPECT_EQ(ReadBytes(name), QByteArray());
    EXPECT_TRUE(LoadListFile(list, name));
    EXPECT_TRUE(list.isEmpty());

    ASSERT_TRUE(SaveListFile({"a", "b"}, name));
    EXPECT_EQ(ReadBytes(name), QByteArray("a\r\nb\r\n"));

    const QStringList lines{U("[Программа: Тест]"), U("Файл=/дом/вклад.zsr"), QString(), U("Ёж=1")};
    ASSERT_TRUE(SaveListFile(lines, name));
    const QByteArray bytes = ReadBytes(name);
    EXPECT_EQ(bytes, EncodeCp1251(ListText(lines)));
    EXPECT_TRUE(bytes.endsWith("\xA8\xE6=1\r\n"));
    EXPECT_TRUE(LoadListFile(list, name));
    EXPECT_EQ(list, lines);
    ASSERT_TRUE(SaveListFile(list, name));
    EXPECT_EQ(ReadBytes(name), bytes); // byte for byte

    WriteBytes(name, "x\ry\nz");
    EXPECT_TRUE(LoadListFile(list, name));
    EXPECT_EQ(list, QStringList({"x", "y", "z"}));
    EXPECT_FALSE(LoadListFile(list, dir.path())); // a folder is no list file
    EXPECT_TRUE(list.isEmpty());
}

TEST(TextListFiles, LargeFileLoadsWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + U("/big.txt");
    QByteArray line("01.02.2024 1234567,89 \xCF\xF0\xE8\xF5\xEE\xE4\r\n");
    QByteArray big;
    big.reserve(50 * 1024 * 1024);
    while (big.size() + line.size() <= 50 * 1024 * 1024)
        big.append(line);
    WriteBytes(name, big);
    QStringList list;
    ASSERT_TRUE(LoadListFile(list, name));
    EXPECT_EQ(list.size(), big.size() / line.size());
    EXPECT_EQ(list.last(), U("01.02.2024 1234567,89 Приход"));
}

TEST(TextListFiles, FailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder in the way of the file: nothing is written and the folder stays.
    const QString folder = dir.path() + U("/busy");
    ASSERT_TRUE(QDir().mkdir(folder));
    WriteBytes(folder + U("/inside.txt"), "keep");
    EXPECT_FALSE(SaveListFile({"new"}, folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ReadBytes(folder + U("/inside.txt")), QByteArray("keep"));

    // A file whose folder cannot be created in (a file in the folder's place).
    WriteBytes(dir.path() + U("/plain"), "x");
    EXPECT_FALSE(SaveListFile({"new"}, dir.path() + U("/plain/list.ini")));

    // A read-only folder (not for the superuser, who may write anywhere).
    if (::geteuid() != 0) {
        const QString ro = dir.path() + U("/ro");
        ASSERT_TRUE(QDir().mkdir(ro));
        const QString name = ro + U("/list.ini");
        ASSERT_TRUE(SaveListFile({"old"}, name));
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(SaveListFile({"new"}, name));
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(ReadBytes(name), QByteArray("old\r\n"));
    }
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList({"plain"}));
}

// Files written by editors on Linux are UTF-8 (with or without the byte-order mark); the program's
// own files are Windows-1251. Each reads as the text it holds.
TEST(TextListFiles, ReadsUtf8AndWindows1251) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + U("/calc.zsr");
    const QStringList lines{U("Procent=11,25"), U("[Приход]"), U("01.01.2024 1000"), U("[Расход]"),
                            U("01.02.2024 500 ₽")};
    const QByteArray utf8 = ListText(lines).toUtf8();
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + utf8, lines},
        {"UTF-8 without mark", utf8, lines},
        {"UTF-8 with LF only", ListText(lines).replace(U("\r\n"), U("\n")).toUtf8(), lines},
        {"Windows-1251", EncodeCp1251(U("[Расход]\r\nЁлка ёж\r\n")), {U("[Расход]"), U("Ёлка ёж")}},
        {"plain ASCII", "Interval=3\r\nPeriod=12\r\n", {U("Interval=3"), U("Period=12")}},
        {"mark and ASCII", "\xEF\xBB\xBFInterval=3\r\n", {U("Interval=3")}},
        // One byte that breaks UTF-8 makes the whole file Windows-1251.
        {"mixed", "\xD0\xA0\xE0\r\n", {U("Р") + QChar(0x00A0) + U("а")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(name, c.bytes);
        QStringList list;
        ListFileError error = ListFileError::Busy;
        ASSERT_TRUE(LoadListFile(list, name, &error));
        EXPECT_EQ(error, ListFileError::None);
        EXPECT_EQ(list, c.expected);
    }
    // Saving writes Windows-1251 again, characters it lacks as "?".
    QStringList list;
    WriteBytes(name, utf8);
    ASSERT_TRUE(LoadListFile(list, name));
    ASSERT_TRUE(SaveListFile(list, name));
    EXPECT_EQ(ReadBytes(name), EncodeCp1251(ListText(lines)));
    EXPECT_TRUE(ReadBytes(name).endsWith("500 ?\r\n"));

    // The strict check: overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
    EXPECT_TRUE(IsUtf8WithNonAscii("a\xD0\xA0"));
    EXPECT_TRUE(IsUtf8WithNonAscii("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsUtf8WithNonAscii("plain"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xC0\x80"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xE0\x80\xAF"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xED\xA0\x80"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xF4\x90\x80\x80"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xD0"));

    // A text whose Windows-1251 bytes would read as UTF-8 ("Вё" is C2 B8, "¸") is written so that
    // it reads back as it was; ordinary Russian text stays Windows-1251.
    const QStringList odd{U("Вё")};
    ASSERT_TRUE(IsUtf8WithNonAscii(EncodeCp1251(U("Вё"))));
    ASSERT_TRUE(SaveListFile(odd, name));
    EXPECT_EQ(ReadBytes(name), QByteArray("\xEF\xBB\xBF\xD0\x92\xD1\x91\r\n"));
    ASSERT_TRUE(LoadListFile(list, name));
    EXPECT_EQ(list, odd);
    ASSERT_TRUE(SaveListFile({U("Вё₽")}, name));
    ASSERT_TRUE(LoadListFile(list, name));
    EXPECT_EQ(list, QStringList{U("Вё?")}); // as any saved character the code page lacks
    ASSERT_TRUE(SaveListFile({U("Вёл")}, name));
    EXPECT_EQ(ReadBytes(name), EncodeCp1251(U("Вёл\r\n")));
    // A text starting with "п»ї" (EF BB BF, the byte-order mark) reads back as written too.
    const QStringList markLike{U("п»їа б")};
    ASSERT_TRUE(SaveListFile(markLike, name));
    ASSERT_TRUE(LoadListFile(list, name));
    EXPECT_EQ(list, markLike);
}

// A lasting error is reported at once with its reason; a file that is busy for a moment is tried
// again, but never for longer than about a tenth of a second.
TEST(TextListFiles, RetriesOnlyPassingErrors) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + U("/list.ini");
    WriteBytes(name, "a\r\n");
    QStringList list;
    ListFileError error = ListFileError::None;

    struct Case {
        const char *what;
        QString path;
        QList<int> simulated;
        ListFileError expected;
    };
    WriteBytes(dir.path() + U("/plain"), "x");
    const Case failures[] = {
        {"missing", dir.path() + U("/нет.ini"), {}, ListFileError::Missing},
        {"under a file", dir.path() + U("/plain/list.ini"), {}, ListFileError::Missing},
        {"empty name", QString(), {}, ListFileError::Missing},
        {"folder", dir.path(), {}, ListFileError::NotAFile},
        {"device", U("/dev/zero"), {}, ListFileError::NotAFile},
        {"no permission", name, {EACCES, 0, 0}, ListFileError::NoPermission},
        {"input/output error", name, {EIO, 0}, ListFileError::ReadFailed},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.what);
        const support::testing::ScopedOpenErrors simulated(c.simulated);
        QElapsedTimer timer;
        timer.start();
        list = QStringList{U("old")};
        EXPECT_FALSE(LoadListFile(list, c.path, &error));
        EXPECT_LT(timer.elapsed(), 60); // the retries of a passing error take 100 ms
        EXPECT_EQ(error, c.expected);
        EXPECT_TRUE(list.isEmpty());
    }
    EXPECT_EQ(ListFileErrorText(ListFileError::Missing), U("файл не найден"));
    EXPECT_EQ(ListFileErrorText(ListFileError::NoPermission), U("нет прав на чтение файла"));

    // Busy three times, then free: read.
    {
        const support::testing::ScopedOpenErrors busy({EBUSY, EAGAIN, ETXTBSY});
        EXPECT_TRUE(LoadListFile(list, name, &error));
        EXPECT_EQ(error, ListFileError::None);
        EXPECT_EQ(list, QStringList{U("a")});
    }

    // Busy for good: given up within the budget.
    {
        const support::testing::ScopedOpenErrors busy(QList<int>(1000, EBUSY));
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(LoadListFile(list, name, &error));
        EXPECT_LT(timer.elapsed(), 400); // 300 waits of up to 9 ms before
        EXPECT_EQ(error, ListFileError::Busy);
    }
    // The errors the guard did not use end with it.
    EXPECT_TRUE(LoadListFile(list, name, &error));
}

// A named pipe with nobody writing to it is no list file; opening it must not wait for a writer.
TEST(TextListFiles, PipeDoesNotBlock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.path() + U("/pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QStringList list;
    ListFileError error = ListFileError::None;
    EXPECT_FALSE(LoadListFile(list, QFile::decodeName(fifo), &error));
    EXPECT_EQ(error, ListFileError::NotAFile);
}
