// The main window of the deposit calculation.
#pragma once

#include "deposit/calcfile.h"
#include "deposit/entrylines.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "ui/common/mainaccess.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/statementcheckdialog.h"
#include "ui/main/recordmodel.h"

#include <QMainWindow>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace ui {

class DepositInsights;
class DepositSettingsDialog;
class ProgramSettings;

class MainWindow : public QMainWindow, public MainWindowAccess, public StatementCheckTarget {
    Q_OBJECT
public:
    // arguments: the program's command-line arguments without the program itself; settings: the
    // program's settings, made at start-up (the window keeps them for the program's lifetime and
    // hands them to the windows that need them). The window is built empty: startUp() opens the
    // calculation.
    MainWindow(const QStringList &arguments, std::unique_ptr<ProgramSettings> settings,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The dialogs created after the main window (the settings dialog, the formula dialog and the
    // loan window); null ones are skipped by their commands.
    void setDialogs(DepositSettingsDialog *settings, QDialog *formula, QDialog *loan);
    DepositSettingsDialog *settingsDialog() const { return m_settingsDialog; }
    ProgramSettings &settings() const { return *m_settings; }

    // The start-up sequence, run once the window and its dialogs exist: the settings file is
    // rebuilt, the calculation named by the arguments (or the last one) is opened and computed,
    // and the updater is started when the settings ask for it.
    void startUp();

    // The calculation file shown.
    QString calculationFileName;
    // The calculation shown (MainWindowAccess, StatementCheckTarget), and putting another one into
    // the window as if typed.
    deposit::Calculation calculation() const override;
    void setCalculation(const deposit::Calculation &calculation);

    // Reads calculationFileName into the window and computes it.
    void loadCalculation();
    // Why the last calculation file opened could not be read (None when it was).
    support::ListFileError openError() const { return m_openError; }
    void editSettings();
    void computeDeposit();
    void showSelectedExplanation();
    void newCalculation();
    void openCalculation();
    // False when the calculation was not saved (cancelled or failed, which is said).
    bool saveCalculation();
    bool saveCalculationAs();
    void exportRecords();
    void showInterestFormula();
    void showLoanWindow();
    void showAbout();
    void showContactQr();
    void showUpdater();
    // "Сверка с выпиской банка..." (mainwindow_statement.cpp): the statement check, the rules it
    // takes into the settings and the operations it takes into the lists.
    void checkStatement();
    void applyOptionFlags(const QString &flags) override;
    void replaceEntryLists(const QStringList &deposits, const QStringList &withdrawals) override;
    void updateCaption();
    void rememberLastFile();
    void showCalculationResult(deposit::CalculationResult result);

    // True when the calculation differs from the file it was opened from or saved to ("*" in the
    // caption); New, Open, a recent file, a dropped file and closing ask before it is dropped.
    bool isModified() const { return m_modified; }
    // True while the record list shows the results of an earlier state of the lists, fields or
    // settings (greyed, with a hint in the status bar) until the next computation.
    bool resultsStale() const { return m_stale; }
    // The last calculation files opened or saved, the newest first (at most RecentFileCount).
    static constexpr int RecentFileCount = 5;
    QStringList recentFiles() const;
    // Opens a calculation file from the recent list or dropped on the window, after asking about
    // unsaved changes. False when nothing was opened.
    bool openCalculationFile(const QString &fileName);

    // Status panel texts (0..3) and the first visible record, for tests and other windows.
    QString statusText(int panel) const;
    int topRecord() const;
    int visibleRecordRows() const;

    // MainWindowAccess.
    void setExpenseLines(const QStringList &lines) override;
    QStringList recordItems() const override;
    int selectedRecord() const override;
    QString recordExplanation(int index) const override;
    std::optional<deposit::RecordFormula> recordFormula(int index) const override;
    QWidget *window() override;
    QString calcFileName() const override { return calculationFileName; }

    // "Проценты: капитализировать / выплачивать" in the status bar: paid out or added to the deposit.
    bool interestPaidOut() const;
    void setInterestPaidOut(bool paidOut);
    // "Расчеты → Регулярные пополнения и снятия...": the lines made by the dialog go into their list
    // in date order, as one step of its undo history.
    void addRegularOperations();
    // Shows why the calculation file could not be opened at start in the status bar, until the user
    // works with the window.
    void showOpenProblem(const QString &text);

signals:
    // The main window has closed: the program ends (other windows open by then close with it).
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls (their object names are those of their fields: depositsEdit, rateEdit, newAction...); other
    // windows ask the window, tests find them by those names.
    QPlainTextEdit *depositsEdit = nullptr;
    QPlainTextEdit *withdrawalsEdit = nullptr;
    QPlainTextEdit *explanationView = nullptr;
    QLineEdit *intervalEdit = nullptr;
    QLineEdit *yearsEdit = nullptr;
    QLineEdit *rateEdit = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *computeButton = nullptr;
    RecordListView *recordList = nullptr;
    QStatusBar *statusLine = nullptr;
    SentenceRow *accrualRow = nullptr;
    SentenceRow *optionsRow = nullptr;
    QAction *newAction = nullptr, *openAction = nullptr, *saveAction = nullptr, *saveAsAction = nullptr,
            *exportAction = nullptr, *exitAction = nullptr, *formulaAction = nullptr, *loanAction = nullptr,
            *aboutAction = nullptr, *updaterAction = nullptr;
    QAction *computeAction = nullptr,
            *settingsAction = nullptr; // "Вычислить" (F9) and "Настроить..." (F6) in "Расчеты"
    QMenu *recentMenu = nullptr; // "Последние расчеты" in "Файл"
    // The notes above the tables, wrapped to their width: the results are out of date, and
    // "С dd.mm.yyyy остаток превышает страховую сумму ...".
    QLabel *staleHint = nullptr;
    QLabel *insuranceHint = nullptr;
    // "Проценты: капитализировать / выплачивать" (index 1: paid out), under the deposit's terms.
    QLabel *interestModeLabel = nullptr;
    QComboBox *interestModeBox = nullptr;
    QAction *regularOperationsAction = nullptr; // "Регулярные пополнения и снятия..." in "Расчеты"
    // The tabs in the record list's place: the records, the yearly summary and the balance chart.
    DepositInsights *insights = nullptr;

    void createControls();
    void createEntryControls();
    void createStatusLine();
    void createTermsRow();
    int placeTermsRow(); // returns where the tables begin
    void agreeTermNouns(); // "месяц / месяца / месяцев", "год / года / лет" after the numbers
    void connectControls();
    // The entry lists being put into their boxes are there now (see MemoLineCache).
    void settleEntryLists();
    void createMenu();
    void arrangeLabelRows();
    void placeControls();
    void fitToScreen();
    void setPanelText(int panel, const QString &text);

    // Unsaved changes and out-of-date results.
    deposit::CalculationFile currentFile() const;
    void contentsEdited();
    void updateModified();
    void takeSavedState();
    bool maySaveChanges();
    bool closeNotepads();
    void setResultsStale(bool stale);
    // Recent files and the window's place.
    void showInputWarnings(const deposit::Calculation &calculation, const deposit::DepositRun &run);
    void rememberRecentFile(const QString &fileName);
    void forgetRecentFile(const QString &fileName);
    void writeRecentFiles(const QStringList &files);
    void rebuildRecentMenu();
    bool restoreWindowPosition();
    void storeWindowPosition();

    std::unique_ptr<ProgramSettings> m_settings;
    QStringList m_arguments;
    QWidget *m_client = nullptr;
    std::array<QLabel *, 4> m_panels{};
    deposit::RecordExplanations m_explanations;
    support::ListFileError m_openError = support::ListFileError::None;
    MemoLineCache m_depositLines, m_withdrawalLines; // the lines of depositsEdit and withdrawalsEdit
    bool m_centered = false;
    DepositSettingsDialog *m_settingsDialog = nullptr;
    QDialog *m_formulaDialog = nullptr;
    QDialog *m_loanWindow = nullptr;
    QStringList m_savedLines; // the calculation as last opened or saved
    bool m_modified = false;
    bool m_loading = false;
    bool m_stale = false;
    // What opening the file noticed (unknown section headers): shown with the next computation's
    // warnings, in one message.
    QStringList m_fileWarnings;
    // How the open file is stored and the lines it was read from; it is saved back the same way.
    support::TextEncoding m_fileEncoding = support::TextEncoding::Cp1251;
    QStringList m_fileLines;
    // The settings lists and switches of the calculation shown (its fields, entry lists and payout
    // choice are in the controls).
    deposit::Calculation m_settingsPart;
    QPalette m_listPalette, m_explanationPalette;
};

} // namespace ui
