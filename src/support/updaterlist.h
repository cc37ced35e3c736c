// The line list "vetronet.ini" through which the program talks to its separate updater.
#pragma once

#include <QString>
#include <QStringList>

namespace support {

QString UpdaterFileName();  // "vetrolink.exe"
QString UpdaterExePath();   // PathBesideProgram(UpdaterFileName())
QString UpdaterListFile();  // PathBesideProgram("vetronet.ini")
QString UpdaterBaseUrl();   // build setting, path "/my_program/vetrolink"
QString ProgramPageUrl();   // build setting, path "/my_program/zinsora"
QString ProgramFileLine();  // "<file name='%s' caption='%s' size='4498432' data='20240524'>"
QStringList &UpdaterList();
void LoadUpdaterList();     // load and fill line 0 with UpdaterBaseUrl when empty (not saved)
void SetUpdaterLine(int index, const QString &line, bool overwrite, bool save);

} // namespace support
