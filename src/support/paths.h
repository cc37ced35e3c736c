// The program's own file and folder, and operations on path texts ("\" and "/" both separate).
#pragma once

#include <QString>

namespace support {

// The running program's file.
QString ProgramFileName(bool whole);
QString ProgramFolder(bool whole);

namespace testing {
// Makes the program's file appear to be `path` for as long as it lives (its folder then holds the
// settings file and the list files the program keeps beside itself), then restores the previous.
class ScopedProgramFile {
public:
    explicit ScopedProgramFile(const QString &path);
    ~ScopedProgramFile();
    ScopedProgramFile(const ScopedProgramFile &) = delete;
    ScopedProgramFile &operator=(const ScopedProgramFile &) = delete;

private:
    QString previous_;
};
} // namespace testing

// Pins the program's file (empty restores the real one). Tests use testing::ScopedProgramFile.
void SetProgramFileOverride(const QString &path);

// A name that is already absolute ("X:\..." or "/...") is returned unchanged.
QString PathBesideProgram(const QString &name);
QString FolderOf(const QString &path, bool whole);
QString FileNameOf(const QString &path, bool withExtension);
QString FileExtOf(const QString &path, bool withDot);
QString EnsureExtension(const QString &name, const QString &ext);
void EnsureTrailingChar(QString &text, QChar c, bool add);
bool ForceFolders(const QString &path); // "\" and "/" both separate levels
qint64 FileSizeOf(const QString &path);
QString ResolveDrivePath(const QString &path);
// Writes the platform's separator; a last segment ".." or "." without a separator after it is
// read like one with it.
QString ResolveRelativePath(const QString &rel, const QString &base);

} // namespace support
