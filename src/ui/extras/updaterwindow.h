// The window "Обновление программ": downloading, starting and configuring the separate updater.
#pragma once

#include <QString>

class QLabel;

namespace ui {

class ProgramSettings;

// Shows in the label whether the updater is beside the program; true when it is.
bool ShowUpdaterPresence(QLabel *label);

// The modal updater window. programPage is what the second "<- Авто" button puts into the
// address of this program (empty: line 2 of the updater list). "Обновлять программу" is read from
// and saved to settings.
void ShowUpdaterWindow(ProgramSettings &settings, const QString &programPage);

} // namespace ui
