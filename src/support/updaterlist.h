// The line list "vetronet.ini" through which the program talks to its separate updater.
#pragma once

#include <QString>
#include <QStringList>

namespace support {

QString UpdaterFileName(); // "vetrolink.exe"
QString UpdaterExePath();  // PathBesideProgram(UpdaterFileName())
QString UpdaterListFile(); // "vetronet.ini" in AppFolder(AppFileKind::Data)
QString UpdaterBaseUrl();  // build setting, path "/my_program/vetrolink"
QString ProgramPageUrl();  // build setting, path "/my_program/zinsora"
QString ProgramFileLine(); // "<file name='%s' caption='%s' size='4498432' data='20240524'>"
QStringList &UpdaterList();
void LoadUpdaterList(); // load and fill line 0 with UpdaterBaseUrl when empty (not saved)
void SetUpdaterLine(int index, const QString &line, bool overwrite, bool save);
// False for an installed program (its folder is not writable): it is updated by the system's
// package manager, never replaces its own files and does not start the updater.
bool SelfUpdateAllowed();
// What the updater window says instead of offering downloads when SelfUpdateAllowed() is false.
QString PackagedUpdatesText();
// The name the present updater is moved to while a new one is downloaded.
QString OldUpdaterPath();
// Removes the copy left by an earlier download (start-up; the file may have been in use then).
void RemoveOldUpdaterCopy();

} // namespace support
