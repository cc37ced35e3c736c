// The main window's calculation file: the start-up, opening, saving, unsaved changes, the recent
// files and the window's place.
#include "ui/main/mainwindow.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/validation.h"
#include "platform/process.h"
#include "support/codepagecheck.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/filesafety.h"
#include "ui/common/forms.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/extras/notepad.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>

namespace ui {

// ---- start-up ----

void MainWindow::startUp() {
    m_settings->rebuildWithDefaults(RecentFileCount);

    calculationFileName = m_settings->lastFile();
    if (!m_arguments.isEmpty()) {
        // A name typed in a shell means the shell's current folder.
        const QString arg = m_arguments.first();
        calculationFileName = arg.isEmpty() || QDir::isAbsolutePath(arg)
                                  ? arg
                                  : QDir::cleanPath(QDir::current().absoluteFilePath(arg));
    }

    loadCalculation();
    // A file given on the command line (or by the file manager) is the last file as much as one
    // chosen in the window.
    if (!m_arguments.isEmpty() && QFileInfo(calculationFileName).isFile()) {
        rememberLastFile();
        rememberRecentFile(calculationFileName);
    }
    rebuildRecentMenu();

    support::SetUpdaterLine(2, support::ProgramPageUrl(), false, false);
    support::SetUpdaterLine(3, support::ProgramFileLine(), true, true);

    if (m_settings->checkForUpdates() && support::SelfUpdateAllowed()) {
        const QString updater = support::UpdaterExePath();
        if (QFileInfo(updater).isFile())
            platform::RunCommandLine(u'"' + updater + QStringLiteral("\" /hide"));
    }
}

// ---- calculation file ----

namespace {

// A message given to a status bar before its window shows would leave the panels visible under
// it: it is given again once the bar shows.
class MessageOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            auto *bar = static_cast<QStatusBar *>(watched);
            const QString message = bar->currentMessage();
            if (!message.isEmpty()) {
                bar->clearMessage();
                bar->showMessage(message);
            }
            deleteLater();
        }
        return false;
    }
};

} // namespace

void MainWindow::showOpenProblem(const QString &text) {
    QStatusBar *bar = statusLine;
    bar->showMessage(text);
    if (!bar->isVisible())
        bar->installEventFilter(new MessageOnShow(bar));
    bar->setToolTip(text);
    // The message covers the record panels: it goes as soon as the user works with the window.
    const auto clear = [bar] {
        bar->clearMessage();
        bar->setToolTip(QString());
    };
    connect(computeButton, &QPushButton::clicked, bar, clear);
    for (QPlainTextEdit *memo : {depositsEdit, withdrawalsEdit})
        connect(memo, &QPlainTextEdit::textChanged, bar, clear);
    for (QLineEdit *edit : {intervalEdit, yearsEdit, rateEdit})
        connect(edit, &QLineEdit::textEdited, bar, clear);
    for (QAction *action : {newAction, openAction})
        connect(action, &QAction::triggered, bar, clear);
}

void MainWindow::loadCalculation() {
    m_loading = true;
    depositsEdit->clear();
    withdrawalsEdit->clear();
    explanationView->clear();
    {
        const QSignalBlocker block(recordList);
        recordList->clear();
    }

    if (!calculationFileName.isEmpty() && !QDir::isAbsolutePath(calculationFileName))
        calculationFileName = support::PathBesideProgram(calculationFileName);
    const deposit::CalculationFile file = deposit::ReadCalculationFile(calculationFileName, &m_openError);
    m_fileWarnings = file.warnings;
    m_fileEncoding = file.encoding;
    m_fileLines = file.lines;
    updateCaption();

    // A long list goes into its box on another thread while the calculation is computed.
    setCalculation(file.calculation);
    setResultsStale(false);

    computeDeposit();
    settleEntryLists();
    m_loading = false;
    takeSavedState();
}

void MainWindow::rememberLastFile() {
    m_settings->setLastFile(calculationFileName);
}

void MainWindow::newCalculation() {
    if (!maySaveChanges())
        return;
    calculationFileName.clear();
    rememberLastFile();
    loadCalculation();
}

void MainWindow::openCalculation() {
    if (!maySaveChanges())
        return;
    const QString name = GetOpenFileName(this, QString(), deposit::CalcFileFilter());
    if (name.isEmpty())
        return;
    calculationFileName = name;
    rememberLastFile();
    loadCalculation();
    rememberRecentFile(calculationFileName);
}

deposit::CalculationFile MainWindow::currentFile() const {
    deposit::CalculationFile file;
    file.calculation = calculation();
    file.encoding = m_fileEncoding;
    file.lines = m_fileLines;
    return file;
}

// "Сохранить": without a file name "Сохранить как..."; a character that Windows-1251 lacks is
// named before anything is written; a failure says why and keeps the earlier file.
bool MainWindow::saveCalculation() {
    if (calculationFileName.isEmpty())
        return saveCalculationAs();
    const deposit::CalculationFile file = currentFile();
    const QStringList lines = deposit::CalculationLines(file);
    const qsizetype firstDeposit = file.calculation.payout ? 9 : 8; // after the key lines and "[Приход]"
    const qsizetype firstWithdrawal = firstDeposit + file.calculation.deposits.size() + 1;
    const auto where = [&](qsizetype line) {
        static const char *const fields[] = {"поле интервала начисления",
                                             "поле количества лет",
                                             "ставках",
                                             "пролонгациях",
                                             "датах начисления процентов",
                                             "датах без начисления процентов",
                                             "флажках настроек"};
        if (line >= firstWithdrawal)
            return QStringLiteral("строке %1 списка \"Расход\"").arg(line - firstWithdrawal + 1);
        if (line >= firstDeposit)
            return QStringLiteral("строке %1 списка \"Приход\"").arg(line - firstDeposit + 1);
        if (line < 7)
            return QString::fromUtf8(fields[line]);
        return LinePlace(line);
    };
    // A UTF-8 file holds every character; only the program's own code page needs the check.
    if (file.encoding == support::TextEncoding::Cp1251 && !ConfirmCodePage(lines, where))
        return false;
    if (!deposit::WriteCalculationFile(file, calculationFileName)) {
        const qint64 bytes = support::ListFileBytes(lines, file.encoding).size();
        ShowError(QString(), QStringLiteral("Не удалось сохранить файл \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(calculationFileName),
                                      WriteFailureReason(calculationFileName, bytes)));
        return false;
    }
    m_fileLines = lines; // the file as it stands now
    takeSavedState();
    rememberLastFile();
    return true;
}

// "Сохранить как...": a name that was not written (cancelled or failed) leaves the calculation
// under its earlier name.
bool MainWindow::saveCalculationAs() {
    // "Нет" to replacing another file opens the dialog again at the name chosen.
    QString name, start;
    for (;;) {
        name = start.isEmpty() ? GetSaveFileName(this, QString(), deposit::CalcFileFilter())
                               : GetSaveFileName(this, QString(), deposit::CalcFileFilter(), start);
        if (name.isEmpty())
            return false;
        name = support::EnsureExtension(name, QStringLiteral("zsr"));
        if (name == calculationFileName || ConfirmReplaceFile(name))
            break;
        start = name;
    }
    const QString previous = calculationFileName;
    calculationFileName = name;
    if (!saveCalculation()) {
        calculationFileName = previous;
        return false;
    }
    rememberLastFile();
    updateCaption();
    rememberRecentFile(calculationFileName);
    return true;
}

bool MainWindow::maySaveChanges() {
    if (!m_modified)
        return true;
    return MaySaveChanges(support::FileNameOf(calculationFileName, true),
                          QStringLiteral("Сохранить изменения в новом расчете?"),
                          [this] { return saveCalculation(); });
}

void MainWindow::takeSavedState() {
    m_savedLines = deposit::CalculationLines(currentFile());
    m_modified = false;
    updateCaption();
}

void MainWindow::updateModified() {
    if (m_loading)
        return;
    const bool modified = deposit::CalculationLines(currentFile()) != m_savedLines;
    if (modified != m_modified) {
        m_modified = modified;
        updateCaption();
    }
}

void MainWindow::contentsEdited() {
    if (m_loading)
        return;
    updateModified();
    setResultsStale(true);
}

bool MainWindow::openCalculationFile(const QString &fileName) {
    if (!maySaveChanges())
        return false;
    if (!QFileInfo(fileName).isFile()) {
        ShowError(QString(),
                  QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(fileName)));
        forgetRecentFile(fileName);
        return false;
    }
    calculationFileName = fileName;
    rememberLastFile();
    loadCalculation();
    rememberRecentFile(calculationFileName);
    return true;
}

// ---- recent files ----

QStringList MainWindow::recentFiles() const {
    QStringList files;
    for (const QString &name : m_settings->recentFiles(RecentFileCount)) {
        if (!name.isEmpty() && !files.contains(name))
            files << name;
    }
    return files;
}

void MainWindow::writeRecentFiles(const QStringList &files) {
    m_settings->setRecentFiles(files, RecentFileCount);
    rebuildRecentMenu();
}

// Only files that exist are kept, and no name the settings file cannot hold (a character outside
// its code page).
void MainWindow::rememberRecentFile(const QString &fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() ||
        support::FirstUnencodableCp1251(fileName).found())
        return;
    QStringList files = recentFiles();
    files.removeAll(fileName);
    files.prepend(fileName);
    writeRecentFiles(files.mid(0, RecentFileCount));
}

void MainWindow::forgetRecentFile(const QString &fileName) {
    QStringList files = recentFiles();
    if (files.removeAll(fileName) > 0)
        writeRecentFiles(files);
}

void MainWindow::rebuildRecentMenu() {
    recentMenu->clear();
    const QStringList files = recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files.at(i);
        QString shown = QDir::toNativeSeparators(file);
        if (shown.size() > 70)
            shown = shown.left(20) + QStringLiteral("…") + shown.right(49);
        QAction *a = recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(shown.replace(u'&', QStringLiteral("&&"))));
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        a->setData(file);
        a->setStatusTip(QDir::toNativeSeparators(file));
        connect(a, &QAction::triggered, this, [this, file] { openCalculationFile(file); });
    }
    recentMenu->setEnabled(!files.isEmpty());
}

// ---- the window's place ----

bool MainWindow::restoreWindowPosition() {
    return RestoreWindowPlace(this, m_settings->windowPlace());
}

void MainWindow::storeWindowPosition() {
    // A maximised window keeps the place and size it had before (the saved place holds both).
    if (!isVisible())
        return;
    m_settings->setWindowPlace(WindowPlaceText(this));
}

void MainWindow::updateCaption() {
    const QString name = support::FileNameOf(calculationFileName, true);
    const QString mark = m_modified ? QStringLiteral("*") : QString();
    if (name.isEmpty())
        setWindowTitle(mark + support::AppTitle());
    else
        setWindowTitle(mark + name + QStringLiteral(" - ") + support::AppTitle());
}

} // namespace ui
