// Start-up of the desktop program, in steps that tests can run one by one.
#pragma once

#include "support/listfile.h"

#include <QString>
#include <QStringList>

class QApplication;
class QDialog;

namespace ui {
class MainWindow;
class DepositSettingsDialog;
} // namespace ui

namespace app {

struct GuiWindows {
    ui::MainWindow *mainWindow = nullptr; // owns the dialogs
    ui::DepositSettingsDialog *settingsDialog = nullptr;
    QDialog *formulaDialog = nullptr; // null until the formula dialog exists
    QDialog *loanWindow = nullptr;    // null until the loan window exists
};

// The toolkit's own texts (file dialogs, standard buttons) in Russian.
bool InstallRussianTranslations(QApplication &app);
// The units' start-up: the support unit (settings store, updater list; the copy of an updater
// replaced by an earlier download is removed), the conversion error box and the key-sequence
// watcher.
void InitUnits();
// Creates the main window, the settings dialog, the formula dialog and the loan window in that
// order, then runs the main window's start-up (the calculation is opened and computed) and shows
// in the status bar why the file could not be read, if it could not.
// arguments: the command line without the program itself.
GuiWindows CreateWindows(const QStringList &arguments);
// Why the calculation file could not be read (error: what opening it met), for the status bar
// ("Файл ... не найден: открыт пустой расчет."); empty when it was read or no file is named.
QString OpenProblemText(const QString &fileName, support::ListFileError error);
// A calculation file that could not be opened at start opens as the empty calculation; the status
// bar says so until the user works with the window.
void ShowOpenProblem(ui::MainWindow *mainWindow);
// Everything RunGui does before the message loop; the main window is shown.
GuiWindows StartGui(QApplication &app);

} // namespace app
