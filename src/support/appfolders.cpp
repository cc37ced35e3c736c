// Where the program keeps its own files.
#include "support/appfolders.h"

#include "support/paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <unistd.h>
#include <utility>

namespace support {

namespace {

QMutex g_mutex;
std::optional<bool> g_writableOverride;

} // namespace

bool ProgramFolderWritable() {
    {
        QMutexLocker lock(&g_mutex);
        if (g_writableOverride)
            return *g_writableOverride;
    }
    const QString folder = ProgramFolder(true);
    if (folder.isEmpty())
        return false;
    // access() answers for the real user and sees read-only file systems as well.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString AppFolder(AppFileKind kind) {
    if (ProgramFolderWritable())
        return ProgramFolder(true);
    const auto location =
        kind == AppFileKind::Settings ? QStandardPaths::AppConfigLocation : QStandardPaths::AppDataLocation;
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        return ProgramFolder(true); // no home folder at all: nothing better to offer
    QDir().mkpath(folder);
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

QString AppFilePath(AppFileKind kind, const QString &name) {
    return AppFolder(kind) + name;
}

namespace testing {

void SetProgramFolderWritableOverride(std::optional<bool> writable) {
    QMutexLocker lock(&g_mutex);
    g_writableOverride = writable;
}

ScopedProgramFolderWritable::ScopedProgramFolderWritable(std::optional<bool> writable) {
    QMutexLocker lock(&g_mutex);
    previous_ = std::exchange(g_writableOverride, writable);
}

ScopedProgramFolderWritable::~ScopedProgramFolderWritable() {
    QMutexLocker lock(&g_mutex);
    g_writableOverride = previous_;
}

} // namespace testing

} // namespace support
