// The main window: its controls and their layout, the menu, the keyboard, dropped files and what
// other windows read from it.
#include "ui/main/mainwindow.h"

#include "ui/main/depositinsights.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/validation.h"
#include "platform/process.h"
#include "support/codepagecheck.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/editaids.h"
#include "ui/common/filesafety.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/common/windowfit.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/extras/helpwindow.h"
#include "ui/extras/notepad.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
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

namespace {

// The window's design metrics (13-pixel lines and items) are those of an 8-point font.
constexpr qreal kDesignPointSize = 8.0;
constexpr int kClientWidth = 977;
constexpr int kClientHeight = 475;
constexpr int kRowGap = 4; // between a label and the edit in its gap

// The calculation file named by dropped data: one local file ending in ".zsr".
QString DroppedCalcFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    return path.endsWith(QStringLiteral(".zsr"), Qt::CaseInsensitive) ? path : QString();
}

QPlainTextEdit *NewMemo(const QString &name, const QRect &r, QWidget *parent) {
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setGeometry(r);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    return memo;
}

QLineEdit *NewEdit(const QString &name, const QRect &r, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(r);
    return edit;
}

QPushButton *NewButton(const QString &name, const QString &caption, const QRect &r, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    // The caption must fit the designed width whatever the font.
    const int chrome = std::max(0, b->sizeHint().width() - b->fontMetrics().horizontalAdvance(caption));
    if (b->sizeHint().width() > r.width())
        FitFontToWidth(b, {caption}, r.width() - chrome);
    return b;
}

} // namespace

// ---- MainWindow ----

MainWindow::MainWindow(const QStringList &arguments, std::unique_ptr<ProgramSettings> settings,
                       QWidget *parent)
    : QMainWindow(parent), m_settings(std::move(settings)), m_arguments(arguments) {
    setObjectName(QStringLiteral("mainWindow"));
    SetActiveMainWindow(this);
    SetGuidePlaceStore(m_settings.get());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont f = font();
    if (f.pointSizeF() > kDesignPointSize)
        f.setPointSizeF(kDesignPointSize);
    setFont(f);

    createControls();
    createMenu();
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    setWindowTitle(support::AppTitle());
}

MainWindow::~MainWindow() {
    if (ActiveMainWindow() == this)
        SetActiveMainWindow(nullptr);
    SetGuidePlaceStore(nullptr);
}

void MainWindow::setDialogs(DepositSettingsDialog *settings, QDialog *formula, QDialog *loan) {
    m_settingsDialog = settings;
    m_formulaDialog = formula;
    m_loanWindow = loan;
}

void MainWindow::createControls() {
    createEntryControls();
    createStatusLine();
    createTermsRow();

    arrangeLabelRows();
    placeControls(); // the row under the terms, and the tables below it

    setTabOrder(depositsEdit, withdrawalsEdit);
    setTabOrder(withdrawalsEdit, intervalEdit);
    setTabOrder(intervalEdit, yearsEdit);
    setTabOrder(yearsEdit, rateEdit);
    setTabOrder(rateEdit, interestModeBox);
    setTabOrder(interestModeBox, settingsButton);
    setTabOrder(settingsButton, computeButton);
    setTabOrder(computeButton, recordList);
    setTabOrder(recordList, explanationView);

    m_client->installEventFilter(this);

    connectControls();
}

// The lists, the three fields and the buttons, the record list with the tabs beside it and the
// explanation.
void MainWindow::createEntryControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    // The designed size is the default and, where the screen allows, the least size; the lists,
    // the record list and the explanation take whatever the window has beyond it.
    m_client->setMinimumSize(kClientWidth, kClientHeight);
    m_client->resize(kClientWidth, kClientHeight);
    setCentralWidget(m_client);

    accrualRow = new SentenceRow(QStringLiteral("accrualRow"),
                                 QStringLiteral("Приход:") + QString(35, u' ') + QStringLiteral("Расход:"),
                                 {QStringLiteral("Приход:"), QStringLiteral("Расход:")}, m_client);
    optionsRow = new SentenceRow(QStringLiteral("optionsRow"),
                                 QStringLiteral("Начислять каждые") + QString(14, u' ') +
                                     QStringLiteral("месяцев. Вычислить на") + QString(14, u' ') +
                                     QStringLiteral("лет. Ставка -") + QString(16, u' ') +
                                     QStringLiteral("% годовых."),
                                 {QStringLiteral("Начислять каждые"), QStringLiteral("месяцев. Вычислить на"),
                                  QStringLiteral("лет. Ставка -"), QStringLiteral("% годовых.")},
                                 m_client);

    depositsEdit = NewMemo(QStringLiteral("depositsEdit"), QRect(8, 24, 145, 425), m_client);
    withdrawalsEdit = NewMemo(QStringLiteral("withdrawalsEdit"), QRect(152, 24, 145, 425), m_client);
    m_depositLines.watch(depositsEdit);
    m_withdrawalLines.watch(withdrawalsEdit);
    // One entry is one line on screen: a long line scrolls sideways instead of looking like two.
    for (QPlainTextEdit *list : {depositsEdit, withdrawalsEdit}) {
        list->setPlaceholderText(QStringLiteral("дд.мм.гггг сумма"));
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    intervalEdit = NewEdit(QStringLiteral("intervalEdit"), QRect(416, 8, 33, 21), m_client);
    yearsEdit = NewEdit(QStringLiteral("yearsEdit"), QRect(576, 8, 33, 21), m_client);
    rateEdit = NewEdit(QStringLiteral("rateEdit"), QRect(684, 8, 40, 21), m_client);
    settingsButton = NewButton(QStringLiteral("settingsButton"), QStringLiteral("Настроить..."),
                               QRect(800, 8, 81, 25), m_client);
    computeButton = NewButton(QStringLiteral("computeButton"), QStringLiteral("Вычислить"),
                              QRect(888, 8, 83, 25), m_client);
    computeButton->setDefault(true);

    recordList = new RecordListView(m_client);
    recordList->setObjectName(QStringLiteral("recordList"));
    insights = new DepositInsights(recordList, *m_settings, m_client);
    insights->place(QRect(304, 64, 337, 385));
    explanationView = NewMemo(QStringLiteral("explanationView"), QRect(648, 64, 321, 385), m_client);
    // The explanation is read, selected and copied, never edited.
    explanationView->setReadOnly(true);
    explanationView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// What the controls do when edited, clicked or given a dropped file.
void MainWindow::connectControls() {
    for (QPlainTextEdit *list : {depositsEdit, withdrawalsEdit})
        connect(list, &QPlainTextEdit::textChanged, this, [this] { contentsEdited(); });
    for (QLineEdit *edit : {intervalEdit, yearsEdit, rateEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { contentsEdited(); });
    for (QLineEdit *edit : {intervalEdit, yearsEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { agreeTermNouns(); });
    m_listPalette = recordList->palette();
    m_explanationPalette = explanationView->palette();
    // A calculation file dropped anywhere on the window opens; the boxes would take it as text.
    setAcceptDrops(true);
    for (QAbstractScrollArea *area : std::initializer_list<QAbstractScrollArea *>{
             depositsEdit, withdrawalsEdit, explanationView, recordList})
        area->viewport()->installEventFilter(this);
    for (QLineEdit *edit : {intervalEdit, yearsEdit, rateEdit}) {
        edit->installEventFilter(this);
        AddRedoKey(edit);
    }
    AddRedoKey(depositsEdit);
    AddRedoKey(withdrawalsEdit);
    connect(settingsButton, &QPushButton::clicked, this, [this] { editSettings(); });
    connect(computeButton, &QPushButton::clicked, this, [this] { computeDeposit(); });
    // A click, the keyboard and the program all change the highlighted row; a click on the row
    // already highlighted would show the same again.
    connect(recordList, &RecordListView::selectedRowChanged, this, [this] { showSelectedExplanation(); });
}

// The labels in front of the lists and around the three edits read as sentences whatever the font:
// each piece of text sits before its edit, the edits keep their designed places while the text
// fits, move right when it does not, and the text narrows when the whole row would run into the
// buttons.
void MainWindow::arrangeLabelRows() {
    // "Приход:" over the deposits, "Расход:" over the withdrawals.
    {
        QLabel *a = accrualRow->part(0);
        QLabel *b = accrualRow->part(1);
        const int limitB = 304 - 152; // up to the record list
        FitFontToWidth(a, {a->text()}, 152 - 8 - kRowGap);
        FitFontToWidth(b, {b->text()}, limitB - kRowGap);
        const int wa = a->fontMetrics().horizontalAdvance(a->text());
        const int wb = b->fontMetrics().horizontalAdvance(b->text());
        const int h = std::max({13, a->fontMetrics().height(), b->fontMetrics().height()});
        const int xb = std::max(152, 8 + wa + kRowGap) - 8;
        a->setGeometry(0, 0, wa + 2, h);
        b->setGeometry(xb, 0, wb + 2, h);
        accrualRow->setGeometry(8, 8, xb + wb + 2, std::min(h, 24 - 8));
        a->setFixedHeight(accrualRow->height());
        b->setFixedHeight(accrualRow->height());
    }

    // "Начислять каждые [intervalEdit] месяцев. Вычислить на [yearsEdit] лет. Ставка - [rateEdit] % годовых."
    const int left = 312;
    const int limit = settingsButton->x() - 6;
    QLineEdit *edits[3] = {intervalEdit, yearsEdit, rateEdit};
    const int designX[3] = {416, 576, 684};
    QStringList texts;
    for (int i = 0; i < optionsRow->partCount(); ++i)
        texts << optionsRow->part(i)->text();
    int editsWidth = 0;
    for (QLineEdit *e : edits)
        editsWidth += e->width();
    const int gaps = 2 * 3 * kRowGap;
    const auto sum = [&](const QFontMetrics &fm) {
        int w = 0;
        for (const QString &t : texts)
            w += fm.horizontalAdvance(t) + 1;
        return w;
    };
    const QFont rowFont = NarrowFontToFit(optionsRow->font(), sum, limit - left - editsWidth - gaps);
    optionsRow->setFont(rowFont);
    const QFontMetrics fm(rowFont);

    int widths[4];
    for (int i = 0; i < 4; ++i)
        widths[i] = fm.horizontalAdvance(texts.at(i)) + 1;
    const auto place = [&](bool keepDesign, int *partX, int *editX) {
        int x = left;
        for (int i = 0; i < 4; ++i) {
            partX[i] = x;
            x += widths[i];
            if (i < 3) {
                int ex = x + kRowGap;
                if (keepDesign)
                    ex = std::max(ex, designX[i]);
                editX[i] = ex;
                x = ex + edits[i]->width() + kRowGap;
            }
        }
        return x;
    };
    int partX[4], editX[3];
    if (place(true, partX, editX) > limit)
        place(false, partX, editX);

    const int rowHeight = intervalEdit->height();
    const int end = partX[3] + widths[3];
    optionsRow->setGeometry(left, 8, end - left, rowHeight);
    for (int i = 0; i < 4; ++i)
        optionsRow->part(i)->setGeometry(partX[i] - left, 0, widths[i], rowHeight);
    for (int i = 0; i < 3; ++i)
        edits[i]->move(editX[i], edits[i]->y());
}

// The controls for the client area's size: the entry lists, the record list and the explanation
// grow with the window (the record list and the explanation share the extra width), the buttons
// keep to the right edge and the status bar to the bottom. Below the designed size (a small
// screen) the same boxes give up the room.
void MainWindow::placeControls() {
    const int dx = m_client->width() - kClientWidth;
    const int dy = m_client->height() - kClientHeight;
    const int listHeight = std::max(60, 409 + dy);
    depositsEdit->setGeometry(8, 24, 145, listHeight + 16);
    withdrawalsEdit->setGeometry(152, 24, 145, listHeight + 16);
    // The payout choice and the notes lie between the terms and the tables.
    const int top = placeTermsRow();
    const int tableHeight = std::max(60, listHeight + 40 - top);
    const int recordWidth = std::max(120, 337 + dx / 2);
    insights->place(QRect(304, top, recordWidth, tableHeight));
    const int explanationX = 304 + recordWidth + 7;
    explanationView->setGeometry(explanationX, top, std::max(120, m_client->width() - 8 - explanationX),
                                 tableHeight);
    const int buttonShift = std::min(0, dx);
    if (settingsButton->x() != 800 + buttonShift) {
        settingsButton->move(800 + buttonShift, 8);
        computeButton->move(888 + buttonShift, 8);
        optionsRow->setFont(QFont()); // the sentence narrows again from the window's font
        arrangeLabelRows();
    }
    const int barHeight = statusLine->height();
    statusLine->setGeometry(0, m_client->height() - barHeight, m_client->width(), barHeight);
}

// The least size the screen leaves room for, and a window that lies on the screen.
void MainWindow::fitToScreen() {
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize frame = frameGeometry().size() - size();
    const int chromeW = frame.width() > 0 ? frame.width() : 8;
    const int chromeH = (frame.height() > 0 ? frame.height() : 30) + menuBar()->sizeHint().height();
    const QRect area = screen->availableGeometry();
    m_client->setMinimumSize(std::min(kClientWidth, std::max(480, area.width() - chromeW)),
                             std::min(kClientHeight, std::max(240, area.height() - chromeH)));
    FitIntoScreen(this);
}

// ---- keyboard ----

// Enter presses the default button "Вычислить" (a focused button presses itself); the lists
// keep Enter for their line breaks.
void MainWindow::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            button && button->window() == this)
            button->click();
        else
            computeButton->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent *event) {
    if (!m_centered && !event->spontaneous()) {
        m_centered = true;
        fitToScreen();
        if (!restoreWindowPosition())
            CenterOnScreen(this);
        fitToScreen();
    }
    QMainWindow::showEvent(event);
}

// The notepads still open close first, each asking about its unsaved text.
bool MainWindow::closeNotepads() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *notepad = qobject_cast<NotepadWindow *>(w);
        if (!notepad || !notepad->isVisible() || !notepad->isModified())
            continue;
        notepad->close();
        if (notepad->isVisible())
            return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (!closeNotepads() || !maySaveChanges()) {
        event->ignore();
        return;
    }
    storeWindowPosition();
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!DroppedCalcFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QString file = DroppedCalcFile(event->mimeData());
    if (file.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has finished, so that the question about unsaved changes does not
    // run inside the drag-and-drop loop of the source program.
    QMetaObject::invokeMethod(
        this, [this, file] { openCalculationFile(file); }, Qt::QueuedConnection);
}

// Drops of calculation files on the boxes are the window's; other drops stay the boxes' own.
bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_client) {
        if (event->type() == QEvent::Resize)
            placeControls();
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (DroppedCalcFile(drop->mimeData()).isEmpty())
            break;
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- MainWindowAccess ----

deposit::Calculation MainWindow::calculation() const {
    deposit::Calculation c = m_settingsPart;
    c.interval = intervalEdit->text();
    c.years = yearsEdit->text();
    c.rate = rateEdit->text();
    c.deposits = m_depositLines.lines();
    c.withdrawals = m_withdrawalLines.lines();
    c.payout = interestPaidOut();
    return c;
}

void MainWindow::setCalculation(const deposit::Calculation &calculation) {
    m_settingsPart = calculation;
    m_settingsPart.deposits.clear();
    m_settingsPart.withdrawals.clear();
    intervalEdit->setText(calculation.interval);
    yearsEdit->setText(calculation.years);
    rateEdit->setText(calculation.rate);
    setInterestPaidOut(calculation.payout);
    // A long list goes into its box on another thread (settleEntryLists waits for it).
    m_depositLines.set(calculation.deposits);
    m_withdrawalLines.set(calculation.withdrawals);
    contentsEdited();
}

// One step of the list's own undo history: Ctrl+Z brings the user's lines back.
void MainWindow::setExpenseLines(const QStringList &lines) {
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    QTextCursor cursor(withdrawalsEdit->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text);
    cursor.endEditBlock();
}

bool MainWindow::interestPaidOut() const {
    return interestModeBox->currentIndex() == 1;
}

void MainWindow::setInterestPaidOut(bool paidOut) {
    interestModeBox->setCurrentIndex(paidOut ? 1 : 0);
}

QStringList MainWindow::recordItems() const {
    return recordList->recordModel()->summaries();
}

int MainWindow::selectedRecord() const {
    return recordList->selectedRow();
}

QString MainWindow::recordExplanation(int index) const {
    return m_explanations.value(index);
}

std::optional<deposit::RecordFormula> MainWindow::recordFormula(int index) const {
    const std::optional<deposit::StretchTerms> terms = m_explanations.formulaTerms(index);
    if (!terms)
        return std::nullopt;
    return deposit::RecordFormula{m_explanations.recordDay(index), *terms};
}

QWidget *MainWindow::window() {
    return this;
}

} // namespace ui
