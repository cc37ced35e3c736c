// Reading and writing list files whole, with short retries while another program holds them.
#include "support/listfile.h"

#include "support/codepage.h"
#include "support/linelist.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace support {

namespace {

// The errors that testing::ScopedOpenErrors asks the next opens to fail with.
QMutex g_simulatedMutex;
QList<int> g_simulatedOpenErrors;

void RandomRetryWait(const QDeadlineTimer &deadline) {
    qint64 ms = QRandomGenerator::global()->bounded(10);
    ms = std::min<qint64>(ms, std::max<qint64>(0, deadline.remainingTime()));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A list file that another program holds for a moment is tried again, for at most this long in
// all: the files are read and written on the interface's thread.
constexpr int kFileTries = 300;
constexpr int kRetryBudgetMs = 100;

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

namespace testing {

ScopedOpenErrors::ScopedOpenErrors(const QList<int> &errors) {
    QMutexLocker lock(&g_simulatedMutex);
    g_simulatedOpenErrors = errors;
}

ScopedOpenErrors::~ScopedOpenErrors() {
    QMutexLocker lock(&g_simulatedMutex);
    g_simulatedOpenErrors.clear();
}

} // namespace testing

bool LoadListFile(QStringList &list, const QString &fileName, ListFileError *error, TextEncoding *encoding) {
    if (encoding)
        *encoding = TextEncoding::Cp1251;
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
    QString text = DecodeListFileBytes(bytes, encoding);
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

QByteArray ListFileBytes(const QStringList &list, TextEncoding encoding) {
    const QString text = ListText(list);
    switch (encoding) {
    case TextEncoding::Utf8:
        // Without the mark: a text of plain ASCII reads back the same in either encoding.
        return text.toUtf8();
    case TextEncoding::Utf8WithBom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Cp1251:
        break;
    }
    QByteArray bytes = EncodeCp1251(text);
    // Windows-1251 bytes that happen to form valid UTF-8 would read back as other characters; such
    // a text (never ordinary Russian: see DecodeListFileBytes) is written as UTF-8 with the
    // byte-order mark, which reads back as the Windows-1251 bytes would have read ("?" for the
    // characters the code page lacks, as always). So is a text whose first bytes would read as
    // that mark ("п»ї" at its start).
    if (IsUtf8WithNonAscii(bytes) || bytes.startsWith("\xEF\xBB\xBF"))
        bytes = QByteArray("\xEF\xBB\xBF") + DecodeCp1251(bytes).toUtf8();
    return bytes;
}

bool SaveListFile(const QStringList &list, const QString &fileName, TextEncoding encoding) {
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (info.isDir())
        return false; // a folder of that name can never be replaced by the file
    if (!info.dir().exists())
        return false; // nor can a file be made in a folder that is not there
    const QByteArray bytes = ListFileBytes(list, encoding);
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

} // namespace support
