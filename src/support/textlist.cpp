// Texts, paths, line lists and list files.
#include "support/textlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSysInfo>

#include <QDeadlineTimer>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace support {

// ---------------------------------------------------------------------------------------------
// Texts

SplitText SplitAtRange(const QString &text, int from, int to) {
    const qsizetype len = text.size();
    qsizetype a = from < 1 ? 1 : from;
    qsizetype b = (to < 1 || to > len) ? len : to;
    // The three parts always join back to the text: a range that starts beyond its end is empty.
    a = std::min(a, len + 1);
    b = std::max(b, a - 1);
    SplitText s;
    s.before = text.left(a - 1);
    s.range = text.mid(a - 1, b - a + 1);
    s.after = text.mid(b);
    return s;
}

QString LowerCaseRange(const QString &text, int from, int to) {
    const SplitText s = SplitAtRange(text, from, to);
    return s.before + s.range.toLower() + s.after;
}

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement) {
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (QStringView(text).mid(i).startsWith(find, Qt::CaseSensitive)) {
            out.append(replacement);
            i += find.size();
        } else {
            out.append(text.at(i));
            ++i;
        }
    }
    return out;
}

QString ReverseText(const QString &text) {
    // Characters outside the basic plane stay whole (their two code units keep their order).
    QString out;
    out.reserve(text.size());
    qsizetype i = text.size();
    while (i > 0) {
        if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate()) {
            out.append(text.at(i - 2));
            out.append(text.at(i - 1));
            i -= 2;
        } else {
            out.append(text.at(i - 1));
            --i;
        }
    }
    return out;
}

QString CountWithNoun(qint64 n, const QString &one, const QString &few, const QString &many) {
    const qint64 r10 = n % 10;
    const qint64 r100 = n % 100;
    const QString *form = &many;
    if (r10 == 1)
        form = &one;
    if (r10 >= 2 && r10 <= 4)
        form = &few;
    if (r100 >= 11 && r100 <= 14)
        form = &many;
    return QString::number(n) + u' ' + *form;
}

int MaxOfInts(std::initializer_list<int> values) {
    if (values.size() == 0)
        return 0;
    return std::max(values);
}

// ---------------------------------------------------------------------------------------------
// Paths

namespace {

QMutex g_programMutex;
QString g_programOverride;

bool IsAnySeparator(QChar c) {
    return c == u'/' || c == u':' || c == u'\\';
}

bool IsSlash(QChar c) {
    return c == u'/' || c == u'\\';
}

// Position (1-based) of the last character of the text that satisfies pred, 0 when none.
template <typename Pred> qsizetype LastPos(const QString &text, Pred pred) {
    for (qsizetype i = text.size(); i > 0; --i) {
        if (pred(text.at(i - 1)))
            return i;
    }
    return 0;
}

bool HasDrivePrefix(const QString &name) {
    return name.size() >= 3 && name.at(1) == u':' && name.at(2) == u'\\';
}

// The separator that ResolveRelativePath writes.
#ifdef Q_OS_WIN
constexpr QChar kNativeSeparator = u'\\';
#else
constexpr QChar kNativeSeparator = u'/';
#endif

QString RealProgramFile() {
    if (QCoreApplication::instance() != nullptr) {
        const QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty())
            return path;
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

} // namespace

void SetProgramFileOverride(const QString &path) {
    QMutexLocker lock(&g_programMutex);
    g_programOverride = path;
}

QString ProgramFileName(bool whole) {
    QString path;
    {
        QMutexLocker lock(&g_programMutex);
        path = g_programOverride;
    }
    if (path.isEmpty())
        path = RealProgramFile();
    return whole ? path : FileNameOf(path, true);
}

QString ProgramFolder(bool whole) {
    return FolderOf(ProgramFileName(true), whole);
}

QString PathBesideProgram(const QString &name) {
    if (name.isEmpty())
        return QString();
    if (HasDrivePrefix(name) || name.startsWith(u'/'))
        return name;
    return ProgramFolder(true) + name;
}

QString FolderOf(const QString &path, bool whole) {
    QString s = path;
    qsizetype p = LastPos(s, IsAnySeparator);
    while (p > 0 && p == s.size()) {
        s.chop(1);
        p = LastPos(s, IsAnySeparator);
    }
    QString result = s.left(p);
    if (!whole && !result.isEmpty()) {
        const QChar last = result.at(result.size() - 1);
        result.chop(1);
        result = result.mid(LastPos(result, IsSlash));
        result.append(last);
    }
    return result;
}

QString FileNameOf(const QString &path, bool withExtension) {
    QString name = path.mid(LastPos(path, IsAnySeparator));
    if (!withExtension) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name.truncate(dot);
    }
    return name;
}

QString FileExtOf(const QString &path, bool withDot) {
    const qsizetype dot = LastPos(path, [](QChar c) { return c == u'.'; });
    const qsizetype sep = LastPos(path, IsAnySeparator);
    if (dot == 0 || dot < sep)
        return QString();
    return path.mid(withDot ? dot - 1 : dot);
}

QString EnsureExtension(const QString &name, const QString &ext) {
    if (name.right(ext.size()).toLower() != ext.toLower())
        return name + u'.' + ext;
    return name;
}

void EnsureTrailingChar(QString &text, QChar c, bool add) {
    if (text.isEmpty())
        return;
    const QChar last = text.at(text.size() - 1);
    if (add) {
        if (last != c)
            text.append(c);
    } else if (IsSlash(last)) {
        text.chop(1);
    }
}

bool ForceFolders(const QString &path) {
    QString p = path;
    if (!p.isEmpty() && IsSlash(p.at(p.size() - 1)))
        p.chop(1);
    if (p.isEmpty())
        return false;
    QDir dir;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (IsSlash(p.at(i)) && i > 0)
            dir.mkdir(p.left(i));
    }
    return dir.mkdir(p);
}

qint64 FileSizeOf(const QString &path) {
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return -1;
    return info.size();
}

QString ResolveDrivePath(const QString &path) {
    QString s = path;
    if (s.isEmpty())
        return s;
    if (s.startsWith(u'\\'))
        s.prepend(u'.');
    if (s.startsWith(u'.'))
        return ResolveRelativePath(s, QString());
    if (HasDrivePrefix(s)) {
        const char16_t first = s.at(0).unicode();
        if ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z'))
            return s;
        s.remove(0, 1);
    }
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        const QString candidate = QChar(letter) + s;
        const QFileInfo info(candidate);
        if (info.exists() && !info.isDir())
            return candidate;
    }
    return path;
}

QString ResolveRelativePath(const QString &rel, const QString &base) {
    if (rel.isEmpty())
        return QString();
    QString b = base.isEmpty() ? ProgramFolder(true) : base;
    QString r = rel;
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (IsSlash(r.at(i)))
            r[i] = kNativeSeparator;
    }
    while (r.startsWith(kNativeSeparator))
        r.remove(0, 1);
    b = FolderOf(b + u' ', true);
    while (r.startsWith(u'.')) {
        // The first segment, up to and including its separator (a last segment has none).
        const qsizetype sep = r.indexOf(kNativeSeparator);
        const QString segment = sep < 0 ? r : r.left(sep);
        r = sep < 0 ? QString() : r.mid(sep + 1);
        if (segment == QStringLiteral("..")) {
            b = FolderOf(b, true);
            if (b.isEmpty())
                return QString();
        }
        // "." and any other segment beginning with "." are skipped.
    }
    return b + r;
}

// ---------------------------------------------------------------------------------------------
// Line lists

QString ListText(const QStringList &list) {
    qsizetype total = 0;
    for (const QString &line : list)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString &line : list) {
        text.append(line);
        text.append(QLatin1String("\r\n"));
    }
    return text;
}

QStringList SplitListText(const QString &text) {
    QStringList list;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            list.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        list.append(text.mid(start));
    return list;
}

namespace {

// Windows-1251 through the C library's iconv. Byte 0x98 has no character in the code page: it
// reads as U+0098 and is written back as 0x98, so no byte of an old file is lost.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }
    // Converts as much as it can; returns false at a sequence it cannot convert (in/out advanced).
    bool convert(const char *&in, size_t &inLeft, QByteArray &out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char buffer[16384];
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            char *src = const_cast<char *>(in);
            const size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            in = src;
            out.append(buffer, qsizetype(sizeof buffer - dstLeft));
            if (rc == size_t(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

QMutex g_randomMutex;
QRandomGenerator g_random(1u);

void RandomRetryWait(const QDeadlineTimer &deadline) {
    qint64 ms = 0;
    {
        QMutexLocker lock(&g_randomMutex);
        ms = g_random.bounded(10);
    }
    ms = std::min<qint64>(ms, std::max<qint64>(0, deadline.remainingTime()));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A list file that another program holds for a moment is tried again, for at most this long in
// all: the files are read and written on the interface's thread.
constexpr int kFileTries = 300;
constexpr int kRetryBudgetMs = 100;

QMutex g_simulatedMutex;
QList<int> g_simulatedOpenErrors;

// The next error that a test asked an open to fail with (0: none).
int TakeSimulatedOpenError() {
    QMutexLocker lock(&g_simulatedMutex);
    return g_simulatedOpenErrors.isEmpty() ? 0 : g_simulatedOpenErrors.takeFirst();
}

// Errors that may be gone a moment later (the file held by another program, a full table of
// open files); anything else (no such file, no permission, a folder) stays.
bool PassingOpenError(int error) {
    switch (error) {
    case EINTR:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EBUSY:
    case ETXTBSY:
    case ENFILE:
    case EMFILE:
        return true;
    default:
        return false;
    }
}

ListFileError OpenErrorKind(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ListFileError::Missing;
    case EISDIR:
    case ENODEV:
    case ENXIO:
        return ListFileError::NotAFile;
    case EACCES:
    case EPERM:
        return ListFileError::NoPermission;
    default:
        return PassingOpenError(error) ? ListFileError::Busy : ListFileError::ReadFailed;
    }
}

// Opens the file for reading without ever waiting on it (a named pipe with no writer would
// block) and accepts only a regular file. Returns the descriptor, or -1 with the error in error.
int OpenRegularFile(const QString &fileName, int &error) {
    error = TakeSimulatedOpenError();
    if (error != 0)
        return -1;
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

// A text in Windows-1251 with Russian letters is practically never valid UTF-8: its letters are
// bytes 0xC0-0xFF, and two of them in a row never form a UTF-8 sequence.
bool IsUtf8WithNonAscii(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool nonAscii = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        // Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
        qsizetype len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (qsizetype k = 2; k < len; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += len;
    }
    return nonAscii;
}

QString DecodeListFileBytes(const QByteArray &bytes) {
    static const QByteArray kBom("\xEF\xBB\xBF");
    if (bytes.startsWith(kBom))
        return QString::fromUtf8(bytes.constData() + kBom.size(), bytes.size() - kBom.size());
    if (IsUtf8WithNonAscii(bytes))
        return QString::fromUtf8(bytes);
    return DecodeCp1251(bytes);
}

namespace testing {

void SimulateOpenErrors(const QList<int> &errors) {
    QMutexLocker lock(&g_simulatedMutex);
    g_simulatedOpenErrors = errors;
}

} // namespace testing

void SeedRandom() {
    QMutexLocker lock(&g_randomMutex);
    g_random.seed(QRandomGenerator::system()->generate());
}

QByteArray EncodeCp1251(const QString &text) {
    thread_local Iconv conv("WINDOWS-1251", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    const char *in = utf8.constData();
    size_t left = size_t(utf8.size());
    while (left > 0) {
        if (conv.valid() && conv.convert(in, left, out))
            break;
        // A character the code page lacks (one UTF-8 sequence) becomes one replacement mark.
        const auto lead = static_cast<unsigned char>(*in);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const bool c1_98 = len == 2 && lead == 0xC2 && left >= 2 && static_cast<unsigned char>(in[1]) == 0x98;
        out.append(c1_98 ? char(0x98) : '?');
        const size_t step = std::min(len, left);
        in += step;
        left -= step;
    }
    return out;
}

QString DecodeCp1251(const QByteArray &bytes) {
    // Every byte of the code page is one UTF-16 unit, so the text is decoded in one pass straight
    // into the string. The undefined byte 0x98 is converted as '?' and then set to U+0098.
    static const char *const kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    thread_local Iconv conv(kUtf16, "WINDOWS-1251");
    QByteArray source = bytes;
    QList<qsizetype> undefined;
    for (qsizetype i = source.indexOf(char(0x98)); i >= 0; i = source.indexOf(char(0x98), i + 1)) {
        undefined.append(i);
        source[i] = '?';
    }
    QString out(source.size(), Qt::Uninitialized);
    const char *in = source.constData();
    size_t inLeft = size_t(source.size());
    char *dst = reinterpret_cast<char *>(out.data());
    size_t dstLeft = size_t(out.size()) * sizeof(QChar);
    if (!conv.valid() ||
        iconv(conv.handle(), const_cast<char **>(&in), &inLeft, &dst, &dstLeft) == size_t(-1))
        return QString::fromLatin1(bytes); // cannot happen with a working C library
    for (const qsizetype i : undefined)
        out[i] = QChar(0x98);
    return out;
}

bool LoadListFile(QStringList &list, const QString &fileName, ListFileError *error) {
    ListFileError dummy = ListFileError::None;
    ListFileError &result = error ? *error : dummy;
    result = ListFileError::None;
    list.clear();
    if (fileName.isEmpty()) {
        result = ListFileError::Missing;
        return false;
    }
    const QDeadlineTimer deadline(kRetryBudgetMs);
    int fd = -1;
    for (int attempt = 0; attempt < kFileTries; ++attempt) {
        int openError = 0;
        fd = OpenRegularFile(fileName, openError);
        if (fd >= 0)
            break;
        result = OpenErrorKind(openError);
        if (!PassingOpenError(openError) || deadline.hasExpired())
            return false;
        RandomRetryWait(deadline);
    }
    if (fd < 0)
        return false;
    result = ListFileError::None;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result = ListFileError::ReadFailed;
        return false;
    }
    QByteArray bytes = file.readAll();
    const bool failed = file.error() != QFileDevice::NoError;
    file.close();
    if (failed) {
        result = ListFileError::ReadFailed;
        return false;
    }
    QString text = DecodeListFileBytes(bytes);
    bytes = QByteArray(); // the bytes are not needed while the lines are cut
    list = SplitListText(text);
    return true;
}

QString ListFileErrorText(ListFileError error) {
    switch (error) {
    case ListFileError::None:
        return QString();
    case ListFileError::Missing:
        return QStringLiteral("файл не найден");
    case ListFileError::NotAFile:
        return QStringLiteral("это не файл");
    case ListFileError::NoPermission:
        return QStringLiteral("нет прав на чтение файла");
    case ListFileError::Busy:
        return QStringLiteral("файл занят другой программой");
    case ListFileError::ReadFailed:
        break;
    }
    return QStringLiteral("файл не удалось прочитать");
}

bool SaveListFile(const QStringList &list, const QString &fileName) {
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (info.isDir())
        return false; // a folder of that name can never be replaced by the file
    if (!info.dir().exists())
        return false; // nor can a file be made in a folder that is not there
    const QString text = ListText(list);
    QByteArray bytes = EncodeCp1251(text);
    // Windows-1251 bytes that happen to form valid UTF-8 would read back as other characters; such
    // a text (never ordinary Russian: see DecodeListFileBytes) is written as UTF-8 with the
    // byte-order mark, which reads back as the Windows-1251 bytes would have read ("?" for the
    // characters the code page lacks, as always). So is a text whose first bytes would read as
    // that mark ("п»ї" at its start).
    if (IsUtf8WithNonAscii(bytes) || bytes.startsWith("\xEF\xBB\xBF"))
        bytes = QByteArray("\xEF\xBB\xBF") + DecodeCp1251(bytes).toUtf8();
    const QDeadlineTimer deadline(kRetryBudgetMs);
    for (int attempt = 0; attempt < kFileTries; ++attempt) {
        if (attempt > 0) {
            if (deadline.hasExpired())
                break;
            RandomRetryWait(deadline);
        }
        // The new content goes to a temporary file beside the target and replaces it only when
        // complete: a failure at any point leaves the old file as it was.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            continue;
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false; // a write error (a full disk, for one) does not go away by retrying
        }
        if (file.commit())
            return true;
    }
    return false;
}

QString ListLine(const QStringList &list, int index) {
    if (index < 0 || index >= list.size())
        return QString();
    return list.at(index);
}

void SetListLine(QStringList &list, int index, const QString &text) {
    if (index < 0)
        return;
    while (list.size() <= index)
        list.append(QString());
    list[index] = text;
}

bool LineHasKey(const QString &line, const QString &key) {
    const qsizetype k = key.size();
    if (line.size() <= k || line.at(k) != u'=')
        return false;
    for (qsizetype i = 0; i < k; ++i) {
        if (line.at(i) != key.at(i) && line.at(i).toLower() != key.at(i).toLower())
            return false;
    }
    return true;
}

QString ListValue(const QStringList &list, const QString &key, const QString &def) {
    for (const QString &line : list) {
        if (LineHasKey(line, key))
            return line.mid(key.size() + 1);
    }
    return def;
}

} // namespace support
