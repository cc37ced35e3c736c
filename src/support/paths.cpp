// The program's own file and operations on path texts.
#include "support/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace support {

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

namespace testing {

ScopedProgramFile::ScopedProgramFile(const QString &path) {
    QMutexLocker lock(&g_programMutex);
    previous_ = g_programOverride;
    g_programOverride = path;
}

ScopedProgramFile::~ScopedProgramFile() {
    QMutexLocker lock(&g_programMutex);
    g_programOverride = previous_;
}

} // namespace testing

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
} // namespace support
