// The portfolio window: its controls, the file commands and the members.
#include "ui/portfolio/portfoliowindow.h"

#include "deposit/calcfile.h"
#include "deposit/portfoliofile.h"
#include "ui/common/filesafety.h"
#include "ui/common/inputdialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/portfolio/portfoliochart.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString kCaption = QStringLiteral("Мои вклады");

} // namespace

// createControls runs before recompute, since recompute fills the table, pages and rate line it
// creates. The caption is set last, from the file state left by recompute.
PortfolioWindow::PortfolioWindow(PortfolioHooks hooks, QWidget *parent)
    : QDialog(parent), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("PortfolioWindow"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    createControls();
    resize(1280, 820);
    recompute();
    updateCaption();
}

void PortfolioWindow::createControls() {
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    // Shared by every menu command. An empty key sequence leaves the action without a shortcut.
    const auto add = [this](QMenu *menu, const QString &caption, const QKeySequence &key, auto handler) {
        QAction *action = menu->addAction(caption);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(file, QStringLiteral("&Создать"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newPortfolio(); });
    add(file, QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openPortfolio(); });
    add(file, QStringLiteral("Со&хранить"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    add(file, QStringLiteral("Сохранить &как..."), QKeySequence(Qt::Key_F12), [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("&Печать..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printReport(); });
    add(file, QStringLiteral("Сохранить в P&DF..."), QKeySequence(), [this] { exportPdf(); });
    add(file, QStringLiteral("Экспорт в &Excel..."), QKeySequence(), [this] {
        exportXlsx();
    })->setObjectName(QStringLiteral("xlsxAction"));
    file->addSeparator();
    add(file, QStringLiteral("&Закрыть"), QKeySequence(), [this] { close(); });
    QMenu *members = bar->addMenu(QStringLiteral("&Вклады"));
    add(members, QStringLiteral("&Добавить файл расчета..."), QKeySequence(Qt::Key_Insert),
        [this] { addCalculationFile(); });
    add(members, QStringLiteral("Добавить &расчет главного окна"), QKeySequence(),
        [this] { addCurrentCalculation(); });
    add(members, QStringLiteral("&Удалить"), QKeySequence(), [this] { removeSelected(); });
    add(members, QStringLiteral("&Открыть в главном окне"), QKeySequence(), [this] { openSelected(); });
    members->addSeparator();
    add(members, QStringLiteral("&Пересчитать"), QKeySequence(Qt::Key_F9), [this] { recompute(); });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(createMemberPane());
    // The result pages are built here, so m_pages exists before it is added to the splitter.
    createResultPages();
    splitter->addWidget(m_pages);
    splitter->setChildrenCollapsible(false);
    // The result pages get four times the member table's share of any extra height.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    layout->addWidget(splitter, 1);
    m_rateLine = new QLabel(this);
    m_rateLine->setObjectName(QStringLiteral("RateLine"));
    m_rateLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_rateLine);
}

QWidget *PortfolioWindow::createMemberPane() {
    auto *pane = new QWidget(this);
    auto *row = new QHBoxLayout(pane);
    row->setContentsMargins(0, 0, 0, 0);
    // Three columns: bank, calculation file and result. Only the bank column is acted on when
    // edited (see itemChanged below).
    m_members = new QTableWidget(0, 3, pane);
    m_members->setObjectName(QStringLiteral("MemberTable"));
    m_members->setHorizontalHeaderLabels(
        {QStringLiteral("Банк"), QStringLiteral("Файл расчета"), QStringLiteral("Итог")});
    m_members->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_members->setSelectionMode(QAbstractItemView::SingleSelection);
    m_members->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    m_members->verticalHeader()->setVisible(false);
    m_members->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_members->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_members->horizontalHeader()->setStretchLastSection(true);
    // Five lines at least, however small the window.
    m_members->setMinimumHeight(m_members->horizontalHeader()->sizeHint().height() +
                                5 * m_members->verticalHeader()->defaultSectionSize() + 4);
    row->addWidget(m_members, 1);
    connect(m_members, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // m_filling is checked so that the table's own filling does not trigger setBank. Edits in
        // other columns are ignored.
        if (!m_filling && item->column() == 0)
            setBank(item->row(), item->text());
    });
    connect(m_members, &QTableWidget::itemSelectionChanged, this, [this] {
        // The buttons are assigned further down in this method; the connection only fires once
        // selection changes after construction. Open also needs a member with no problem, since
        // only those have a usable path.
        m_removeButton->setEnabled(selectedRow() >= 0);
        m_openButton->setEnabled(selectedRow() >= 0 &&
                                 m_file.members[size_t(selectedRow())].problem.isEmpty());
    });
    connect(m_members, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // Double-clicking the bank column starts editing instead, because of the DoubleClicked
        // edit trigger.
        if (column > 0)
            openSelected();
    });

    auto *buttons = new QVBoxLayout;
    const auto button = [this, buttons](const QString &name, const QString &caption, auto handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Not auto-default, so Enter in the table is not taken by a button press.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("AddFileButton"), QStringLiteral("Добавить файл..."),
           [this] { addCalculationFile(); });
    button(QStringLiteral("AddCurrentButton"), QStringLiteral("Добавить расчет главного окна"),
           [this] { addCurrentCalculation(); });
    m_removeButton =
        button(QStringLiteral("RemoveButton"), QStringLiteral("Удалить"), [this] { removeSelected(); });
    m_openButton = button(QStringLiteral("OpenButton"), QStringLiteral("Открыть в главном окне"),
                          [this] { openSelected(); });
    // Both start disabled because no row is selected yet. The selection handler enables them
    // later.
    m_removeButton->setEnabled(false);
    m_openButton->setEnabled(false);
    buttons->addStretch(1);
    row->addLayout(buttons);
    return pane;
}

// ---- the file ----

void PortfolioWindow::setModified(bool modified) {
    // Every change of the flag also updates the title, so the "*" mark always follows it.
    m_modified = modified;
    updateCaption();
}

void PortfolioWindow::updateCaption() {
    const QString name =
        m_fileName.isEmpty() ? QStringLiteral("Новый портфель") : QDir::toNativeSeparators(m_fileName);
    // Example: a modified, unsaved portfolio is titled "*Мои вклады — Новый портфель".
    setWindowTitle((m_modified ? QStringLiteral("*") : QString()) + kCaption + QStringLiteral(" — ") + name);
}

bool PortfolioWindow::maySaveChanges() {
    if (!m_modified)
        return true;
    // Proceeds only if MaySaveChanges returns true, which it does after a save via the given
    // callback or after the user agrees. The new-portfolio prompt is passed for files with no
    // name.
    return MaySaveChanges(QDir::toNativeSeparators(m_fileName),
                          QStringLiteral("Сохранить изменения в новом портфеле?"), [this] { return save(); });
}

void PortfolioWindow::newPortfolio() {
    if (!maySaveChanges())
        return;
    // Returns to an empty, unnamed, unmodified portfolio and recomputes so the table and pages
    // empty out.
    m_file = {};
    m_fileName.clear();
    setModified(false);
    recompute();
}

bool PortfolioWindow::openPortfolio() {
    if (!maySaveChanges())
        return false;
    const QString name =
        GetOpenFileName(this, QStringLiteral("Открыть портфель"), deposit::PortfolioFileFilter());
    if (name.isEmpty())
        return false;
    // The flag is set directly, without setModified, so that openFile's own maySaveChanges check
    // passes without asking a second time.
    m_modified = false; // asked already
    return openFile(name);
}

bool PortfolioWindow::openFile(const QString &fileName) {
    // Also checked here because openFile can be called without going through openPortfolio.
    if (!maySaveChanges())
        return false;
    QString error;
    const QString path = QFileInfo(fileName).absoluteFilePath();
    std::optional<deposit::PortfolioFile> file = deposit::ReadPortfolioFile(path, &error);
    if (!file) {
        ShowError(QString(), QStringLiteral("Портфель не открыт: ") + error);
        return false;
    }
    // In the window the members hold their files' absolute paths.
    for (deposit::PortfolioMember &member : file->members)
        if (member.problem.isEmpty())
            member.path = deposit::MemberFilePath(path, member.path);
    m_file = std::move(*file);
    m_fileName = path;
    setModified(false);
    recompute();
    return true;
}

// Works on a copy, so m_file keeps its absolute paths. Each valid member's path is rewritten
// through MemberPathText for the target file name.
deposit::PortfolioFile PortfolioWindow::fileFor(const QString &fileName) const {
    deposit::PortfolioFile file = m_file;
    for (deposit::PortfolioMember &member : file.members)
        if (member.problem.isEmpty())
            member.path = deposit::MemberPathText(fileName, member.path);
    return file;
}

bool PortfolioWindow::save() {
    // A portfolio that has never been saved goes through Save As, so there is always a name.
    return m_fileName.isEmpty() ? saveAs() : saveTo(m_fileName);
}

bool PortfolioWindow::saveAs() {
    const QString suggested =
        m_fileName.isEmpty() ? QDir::home().filePath(QStringLiteral("Мои вклады.zsp")) : m_fileName;
    const QString name = AskSaveFileName(this, QStringLiteral("Сохранить портфель"),
                                         deposit::PortfolioFileFilter(), suggested, QStringLiteral("zsp"));
    return !name.isEmpty() && saveTo(QFileInfo(name).absoluteFilePath());
}

bool PortfolioWindow::saveTo(const QString &fileName) {
    QString error;
    // On failure, the name and modified flag stay as they were and the error is shown.
    if (!deposit::WritePortfolioFile(fileFor(fileName), fileName, &error)) {
        ShowError(QString(), error);
        return false;
    }
    m_fileName = fileName;
    setModified(false);
    recompute(); // the paths are now written from the file's folder
    return true;
}

void PortfolioWindow::closeEvent(QCloseEvent *event) {
    // Declining or cancelling the save question keeps the window open.
    if (maySaveChanges())
        event->accept();
    else
        event->ignore();
}

void PortfolioWindow::done(int result) {
    // Escape ends a dialog without a close event: it asks the same, and the window goes as it does
    // when closed (changes not saved are not shown again by the next "Мои вклады...").
    if (!maySaveChanges())
        return;
    // Cleared after the question has been answered, so nothing later treats the window as holding
    // unsaved changes.
    m_modified = false;
    QDialog::done(result);
    // done only hides the dialog, so a window marked delete-on-close is deleted here.
    // ShowPortfolioWindow's QPointer then becomes null and the next call builds a new window.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

// ---- the members ----

bool PortfolioWindow::addCalculationFile() {
    const QString name =
        GetOpenFileName(this, QStringLiteral("Добавить файл расчета"), deposit::CalcFileFilter());
    return !name.isEmpty() && addMember(name);
}

bool PortfolioWindow::addMember(const QString &calcFileName, const QString &bank) {
    // When no bank is given, the user is asked for one. Leaving that dialog empty or cancelling it
    // adds nothing.
    QString name = bank.trimmed();
    if (name.isEmpty()) {
        // The bank of the line selected, or of the last line, as a start.
        const int row = selectedRow() >= 0 ? selectedRow() : memberCount() - 1;
        const QString start = row >= 0 ? m_file.members[size_t(row)].bank : QString();
        name =
            InputText(QStringLiteral("Банк"),
                      QStringLiteral("В каком банке вклад \"%1\"?").arg(QFileInfo(calcFileName).fileName()),
                      start, QString(), QChar())
                .trimmed();
        if (name.isEmpty())
            return false;
    }
    // A ';' is refused here, just as setBank refuses it when the bank is renamed in the table.
    if (name.contains(u';')) {
        ShowError(QString(), QStringLiteral("В названии банка не может быть знака \";\""));
        return false;
    }
    deposit::PortfolioMember member;
    member.bank = name;
    // Stored as an absolute path, which is the form members hold while in the window (see
    // openFile).
    member.path = QFileInfo(calcFileName).absoluteFilePath();
    m_file.members.push_back(member);
    setModified(true);
    recompute();
    // recompute has already rebuilt the table, so the new member's row exists and can be selected.
    m_members->selectRow(memberCount() - 1);
    return true;
}

bool PortfolioWindow::addCurrentCalculation() {
    // Without the hook, or when the main window's calculation has no file yet, only a notice is
    // shown.
    const QString file = m_hooks.currentCalculationFile ? m_hooks.currentCalculationFile() : QString();
    if (file.isEmpty()) {
        ShowNotice(QString(), QStringLiteral("Расчет главного окна еще не сохранен в файл. ") +
                                  QStringLiteral("Сохраните его, чтобы добавить в портфель."));
        return false;
    }
    return addMember(file);
}

void PortfolioWindow::removeSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The selection is re-applied after recompute. Example: with three members, removing row 2
    // selects row 1, and removing row 0 selects the new row 0.
    m_file.members.erase(m_file.members.begin() + row);
    setModified(true);
    recompute();
    if (memberCount() > 0)
        m_members->selectRow(std::min(row, memberCount() - 1));
}

void PortfolioWindow::setBank(int row, const QString &bank) {
    if (row < 0 || row >= memberCount())
        return;
    deposit::PortfolioMember &member = m_file.members[size_t(row)];
    const QString name = bank.trimmed();
    // Nothing happens if the trimmed text matches the current name, which includes edits that only
    // add spaces.
    if (name == member.bank)
        return;
    if (name.isEmpty() || name.contains(u';')) {
        ShowError(QString(), QStringLiteral("Название банка не может быть пустым или содержать \";\""));
        // The member keeps its old name, and showMembers is called before returning.
        showMembers();
        return;
    }
    member.bank = name;
    setModified(true);
    recompute();
    m_members->selectRow(row);
}

void PortfolioWindow::openSelected() {
    const int row = selectedRow();
    // Nothing happens for members with a problem, because their path cannot be opened.
    if (row < 0 || !m_file.members[size_t(row)].problem.isEmpty() || !m_hooks.openCalculation)
        return;
    m_hooks.openCalculation(m_file.members[size_t(row)].path);
}

int PortfolioWindow::selectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = m_members->selectedRanges();
    if (ranges.isEmpty())
        return -1;
    // Single selection, so the first range's top row is the selected row. A row at or past
    // memberCount is reported as -1.
    const int row = ranges.first().topRow();
    return row < memberCount() ? row : -1;
}

void ShowPortfolioWindow(QWidget *parent, const PortfolioHooks &hooks) {
    // Only one window exists at a time. After it is deleted, the QPointer turns null and the next
    // call creates a new one with the hooks given then.
    static QPointer<PortfolioWindow> window;
    if (!window) {
        window = new PortfolioWindow(hooks, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
