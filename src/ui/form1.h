// TForm1: the main window of the deposit calculation.
#pragma once

#include "deposit/calcfile.h"
#include "deposit/entrylines.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "ui/mainaccess.h"
#include "ui/recordmodel.h"

#include <QMainWindow>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <array>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace ui {

class DepositInsights;
class TForm2;

// The lines of a multi-line box as the program reads them: split at line breaks, one final
// empty line (the caret's line after a last line break) not counted. An empty box has no lines.
QStringList MemoLines(const QPlainTextEdit *memo);
void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines);
// Puts the cursor on a line of the box (0-based) and selects the line, so that the user sees the
// line a message is about.
void SelectMemoLine(QPlainTextEdit *memo, int line);
// The reporter of the entry-date check of a box's lines: before each message it selects the line
// the message is about, then shows the message.
deposit::ValidationReporter EntryLineReporter(QPlainTextEdit *memo, const QStringList &lines);

// Fits texts into a width: when the widest of the texts is wider than maxWidth in the widget's
// font, the font is narrowed (horizontal stretch, then size) until it fits. Returns the widest
// text's width in the font finally set.
int FitFontToWidth(QWidget *widget, const QStringList &texts, int maxWidth);
// Moves a window to the middle of its screen's free area.
void CenterOnScreen(QWidget *window);

// A sentence with edits in its gaps ("Начислять каждые [ ] месяцев. ..."), built as a row of
// labels. The container bears the sentence as it reads with blanks in place of the edits.
class TLabelRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    TLabelRow(const QString &name, const QString &text, const QStringList &parts, QWidget *parent);
    QString text() const { return m_text; }
    QLabel *part(int i) const { return m_parts.value(i); }
    int partCount() const { return int(m_parts.size()); }

private:
    QString m_text;
    QList<QLabel *> m_parts;
};

class TForm1 : public QMainWindow, public MainWindowAccess {
    Q_OBJECT
public:
    // arguments: the program's command-line arguments without the program itself.
    // FormCreate runs here: the settings file is rebuilt and the calculation opened and computed.
    explicit TForm1(const QStringList &arguments, QWidget *parent = nullptr);
    ~TForm1() override;

    // The dialogs created after the main window (the settings dialog, the formula dialog and the
    // loan window); null ones are skipped by their commands.
    void SetDialogs(TForm2 *form2, QDialog *form3, QDialog *form4);
    TForm2 *Form2() const { return m_form2; }

    // Module state.
    QString CalcFileName;
    deposit::CalcSettings CalcSettings;

    // Handlers.
    void FormCreate();
    void Open();
    void Button1Click();
    void Button2Click();
    void Edit3Change();
    void ListBox1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void N12Click();
    void N13Click();
    void N22Click();
    void N22QRClick();
    void N23Click();
    void UpdateMainCaption();
    void RememberLastFile();
    void ShowCalculationResult(const deposit::CalculationResult &result);

    // True when the calculation differs from the file it was opened from or saved to ("*" in the
    // caption); New, Open, a recent file, a dropped file and closing ask before it is dropped.
    bool IsModified() const { return m_modified; }
    // True while the record list shows the results of an earlier state of the lists, fields or
    // settings (greyed, with a hint in the status bar) until the next computation.
    bool ResultsStale() const { return m_stale; }
    // The last calculation files opened or saved, the newest first (at most RecentFileCount).
    static constexpr int RecentFileCount = 5;
    QStringList RecentFiles() const;
    // Opens a calculation file from the recent list or dropped on the window, after asking about
    // unsaved changes. False when nothing was opened.
    bool OpenCalculationFile(const QString &fileName);

    // Status panel texts (0..3) and the first visible record, for tests and other windows.
    QString statusText(int panel) const;
    int topRecord() const;
    int visibleRecordRows() const;

    // MainWindowAccess.
    QString intervalText() const override;
    QString yearsText() const override;
    QString rateText() const override;
    QStringList incomeLines() const override;
    QStringList expenseLines() const override;
    void setExpenseLines(const QStringList &lines) override;
    deposit::CalcSettings calcSettings() const override;
    QStringList recordItems() const override;
    int selectedRecord() const override;
    QString recordExplanation(int index) const override;
    std::optional<deposit::RecordFormula> recordFormula(int index) const override;
    QWidget *window() override;
    QString calcFileName() const override { return CalcFileName; }

    // Controls (named as in the window's design).
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TRecordListBox *ListBox1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    TLabelRow *Label1 = nullptr;
    TLabelRow *Label2 = nullptr;
    QAction *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr, *N6 = nullptr, *N8 = nullptr,
            *N12 = nullptr, *N13 = nullptr, *N22 = nullptr, *N23 = nullptr;
    QAction *NCalc = nullptr, *NSettings = nullptr; // "Вычислить" (F9) and "Настроить..." (F6) in "Расчеты"
    QMenu *RecentMenu = nullptr;         // "Последние расчеты" in "Файл"
    QLabel *StaleLabel = nullptr;        // the status bar's hint while the results are out of date
    DepositInsights *Insights = nullptr; // the tabs "Записи" (ListBox1) and "По годам"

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
    void createControls();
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
    bool saveCalculation();
    bool saveCalculationAs();
    bool closeNotepads();
    void setResultsStale(bool stale);
    // Recent files and the window's place.
    void rememberRecentFile(const QString &fileName);
    void forgetRecentFile(const QString &fileName);
    void writeRecentFiles(const QStringList &files);
    void rebuildRecentMenu();
    bool restoreWindowPosition();
    void storeWindowPosition();

    QStringList m_arguments;
    QWidget *m_client = nullptr;
    std::array<QLabel *, 4> m_panels{};
    deposit::RecordExplanations m_explanations;
    bool m_centered = false;
    TForm2 *m_form2 = nullptr;
    QDialog *m_form3 = nullptr;
    QDialog *m_form4 = nullptr;
    QStringList m_savedLines; // the calculation as last opened or saved
    bool m_modified = false;
    bool m_loading = false;
    bool m_stale = false;
    QPalette m_listPalette, m_memo3Palette;
};

} // namespace ui
