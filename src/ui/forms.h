// Entry points of the windows that the main window opens. Each is implemented beside its window.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace ui {

class MainWindowAccess;

// The formula dialog and the loan window: created once at start-up, shown modally by the menu.
QDialog *CreateForm3(QWidget *parent); // "Формула для вычисления процентов..."
QDialog *CreateForm4(QWidget *parent); // "Вычисление кредитного потенциала..."

// The QR window with the author's contacts (TForm1.N22QRClick).
void ShowContactQR(QWidget *parent);

// Menu commands of the main window.
void ExportRecordList(MainWindowAccess &main);                                 // N6Click
void ShowProgramAboutFromMenu(QWidget *parent, std::function<void()> qrClick); // N22Click
void ShowUpdaterFromMenu(QWidget *parent);                                     // N23Click
// BitBtn1Click of the settings dialog: the help text, with the captions of the dialog's
// controls found by object name (CheckBox1..4, RadioButton1..2).
void ShowSettingsHelp(QWidget *form2);

// The application-wide key-sequence watcher (TFotoAutor), installed once at start-up,
// before any window is created.
void InstallKeySequenceWatcher();

} // namespace ui
