// Entry points of the windows that the main window opens. Each is implemented beside its window.
#pragma once

#include "deposit/yearly.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace ui {

class ProgramSettings;

class MainWindowAccess;

// The formula dialog and the loan window: created once at start-up, shown modally by the menu.
QDialog *CreateInterestFormulaDialog(QWidget *parent); // "Формула для вычисления процентов..."
QDialog *CreateLoanWindow(QWidget *parent); // "Вычисление кредитного потенциала..."

// The QR window with the author's contacts.
void ShowContactQR(QWidget *parent);

// Menu commands of the main window.
void ExportRecordList(MainWindowAccess &main); // "Экспорт в файл *.txt..."
void ShowProgramAboutFromMenu(QWidget *parent, std::function<void()> qrClick); // "О программе..."
void ShowUpdaterFromMenu(QWidget *parent, ProgramSettings &settings); // "Обновление программы..."
// The help button of the settings dialog: the help text, with the captions of the dialog's
// controls found by object name.
void ShowSettingsHelp(QWidget *settingsDialog);

// What the portfolio window ("Мои вклады...") asks of the main window, given by the menu.
struct PortfolioHooks {
    // The file of the calculation the main window shows (empty for one without a file).
    std::function<QString()> currentCalculationFile;
    // Opens a calculation file in the main window (asking about its unsaved changes first).
    std::function<void(const QString &fileName)> openCalculation;
    // The program's tax settings: the key rates, the other income and the insurance limit.
    std::function<deposit::TaxSettings()> taxSettings;
};
// "Мои вклады...": the one portfolio window, shown (not modal) and brought to the front.
void ShowPortfolioWindow(QWidget *parent, const PortfolioHooks &hooks);

// The application-wide key-sequence watcher, installed once at start-up,
// before any window is created.
void InstallKeySequenceWatcher();

} // namespace ui
