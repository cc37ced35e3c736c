// Starting other programs, detached and without a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Splits a command line into program and arguments (double quotes group blanks) and starts it
// detached. Failures are silent; returns whether the process started.
// In test mode (platform/testmode.h) no real process is ever started: without a starter
// installed by SetProcessStarter the call does nothing and returns false.
bool RunCommandLine(const QString &commandLine);
// Blanks (spaces, tabs) separate elements; a double quote starts or ends a quoted stretch, in
// which blanks belong to the element; the quotes themselves are dropped ("" gives an empty
// element). Example: "\"C:\\Prog Files\\a.exe\" /hide x" -> {C:\Prog Files\a.exe, /hide, x}.
QStringList SplitCommandLine(const QString &commandLine);
// Opens a file in the desktop's default application for it (Windows: notepad.exe for text).
// Goes through the process starter as ("xdg-open", {path}) when one is installed.
bool OpenInTextEditor(const QString &path);

// Tests replace process start with a recorder; an empty function restores the real start.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &args)>;
void SetProcessStarter(ProcessStarter starter);

} // namespace platform
