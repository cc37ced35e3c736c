// Where the program keeps its own files.
//
// A portable copy (the program's folder is writable for the user) keeps its settings file and the
// updater list beside the program, as it always has. An installed program (its folder belongs to
// the system) keeps them in the user's folders: the settings in the configuration folder, the
// updater list in the data folder (QStandardPaths::AppConfigLocation and AppDataLocation).
#pragma once

#include <QString>
#include <optional>

namespace support {

// True when the user may create files in the program's folder (a portable copy).
bool ProgramFolderWritable();

enum class AppFileKind {
    Settings, // "Программа.ini"
    Data,     // "vetronet.ini" and other files the program writes for itself
};
// The folder for files of that kind, with its trailing separator. The user's folder is created
// when it is missing.
QString AppFolder(AppFileKind kind);
// The full path of a file of that kind.
QString AppFilePath(AppFileKind kind, const QString &name);

namespace testing {
// Decides ProgramFolderWritable() instead of the file system (tests run as the superuser, who may
// write anywhere); std::nullopt restores the real check.
void SetProgramFolderWritableOverride(std::optional<bool> writable);
// The same decision for as long as the guard lives; the previous one is back when it ends.
class ScopedProgramFolderWritable {
public:
    explicit ScopedProgramFolderWritable(std::optional<bool> writable);
    ~ScopedProgramFolderWritable();
    ScopedProgramFolderWritable(const ScopedProgramFolderWritable &) = delete;
    ScopedProgramFolderWritable &operator=(const ScopedProgramFolderWritable &) = delete;

private:
    std::optional<bool> previous_;
};
} // namespace testing

} // namespace support
