// Starting other programs, detached and without a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Splits a command line into program and arguments (double quotes group blanks) and starts it
// detached. Failures are silent; returns whether the process started.
bool RunCommandLine(const QString &commandLine);
QStringList SplitCommandLine(const QString &commandLine);
// Opens a file in the desktop's default application for it (Windows: notepad.exe for text).
bool OpenInTextEditor(const QString &path);

// Tests replace process start with a recorder; an empty function restores the real start.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &args)>;
void SetProcessStarter(ProcessStarter starter);

} // namespace platform
