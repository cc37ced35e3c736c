// TForm1: the main window, its start-up (FormCreate), the calculation file commands and the report.
#include "ui/form1.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/validation.h"
#include "platform/process.h"
#include "support/codepagecheck.h"
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/depositinsights.h"
#include "ui/dialogs.h"
#include "ui/filesafety.h"
#include "ui/form2.h"
#include "ui/forms.h"
#include "ui/modal.h"
#include "ui/notepad.h"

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

namespace {

// The window's design metrics (13-pixel lines and items) are those of an 8-point font.
constexpr qreal kDesignPointSize = 8.0;
// The designed client area in pixels: the central widget's default and largest minimum size, and
// the base from which placeControls measures growth, so a client 1077 pixels wide gives dx = 100.
constexpr int kClientWidth = 977;
constexpr int kClientHeight = 475;
// Used on both sides of each of the three edits in the second label row, so that row reserves 2 *
// 3 * 4 = 24 pixels for gaps.
constexpr int kRowGap = 4; // between a label and the edit in its gap

// A function-local static builds the key once, on first use; the key names the calculation file
// opened last, which FormCreate reads and RememberLastFile writes.
const QString &KeyFile() {
    static const QString k = QStringLiteral("Файл");
    return k;
}

// The automatic update flag: FormCreate registers it with "0" and starts the updater only when it
// reads as true.
const QString &KeyUpdate() {
    static const QString k = QStringLiteral("Обновление");
    return k;
}

// Keys that the settings file holds only once they have been written: the recent files and the
// main window's place on the screen ("x,y").
QString KeyRecent(int i) {
    // The index is zero-based and the key number one-based: i = 0 gives "Недавний1", and the last
    // index, RecentFileCount - 1, gives "Недавний" followed by RecentFileCount.
    return QStringLiteral("Недавний%1").arg(i + 1);
}

// Holds "x,y,width,height" as storeWindowPosition writes it; restoreWindowPosition also accepts
// just "x,y".
const QString &KeyWindow() {
    static const QString k = QStringLiteral("Окно");
    return k;
}

// The calculation file named by dropped data: one local file ending in ".zsr".
QString DroppedCalcFile(const QMimeData *data) {
    // Null data or data without URLs yields an empty string, which every caller treats as "not a
    // calculation file".
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Two or more dropped files are refused as a whole rather than opening the first of them, and
    // remote URLs are refused too.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    // The suffix test ignores case, so "Plan.ZSR" is accepted and "plan.zsr.txt" is not.
    return path.endsWith(QStringLiteral(".zsr"), Qt::CaseInsensitive) ? path : QString();
}

// A palette whose text looks like that of a disabled control (the results are out of date).
QPalette GreyedPalette(const QPalette &base) {
    // Only the Active and Inactive groups take the Disabled text and highlight colours; the caller
    // keeps the unchanged palettes in m_listPalette and m_memo3Palette to switch back.
    QPalette p = base;
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, base.color(QPalette::Disabled, QPalette::Text));
        p.setColor(g, QPalette::Highlight, base.color(QPalette::Disabled, QPalette::Highlight));
    }
    return p;
}

// Narrows in three stages and returns the first font whose measure fits: the font as given, then
// stretch 98, 96 ... 70 percent, then smaller sizes while keeping stretch 70. When nothing fits,
// the smallest font tried comes back, so a caller must not assume that the result fits.
QFont NarrowFontToFit(const QFont &base, const std::function<int(const QFontMetrics &)> &measure,
                      int maxWidth) {
    if (measure(QFontMetrics(base)) <= maxWidth)
        return base;
    QFont f = base;
    // Fifteen stretch values are tried, and the last one, 70, stays set for the size stage below.
    for (int stretch = 98; stretch >= 70; stretch -= 2) {
        f.setStretch(stretch);
        if (measure(QFontMetrics(f)) <= maxWidth)
            return f;
    }
    // pointSizeF is -1 for a font set in pixels, which sends the loop down the pixel branch.
    const qreal points = f.pointSizeF();
    const int pixels = f.pixelSize();
    for (int step = 1; step <= 12; ++step) {
        if (points > 0) {
            // Point sizes drop by half a point and stop above 5: an 8-point font tries 7.5, 7 ...
            // 5 and stops at the seventh step, which would give 4.5.
            if (points - 0.5 * step < 5)
                break;
            f.setPointSizeF(points - 0.5 * step);
        } else {
            // Pixel sizes drop by one down to 7: a 13-pixel font tries 12 ... 7 and stops at 6.
            if (pixels - step < 7)
                break;
            f.setPixelSize(pixels - step);
        }
        if (measure(QFontMetrics(f)) <= maxWidth)
            break;
    }
    // Reached both when a size fitted and when the floor or the twelfth step ended the loop.
    return f;
}

// Zero for an empty list; the widest text decides because all the texts share one widget's font.
int WidestText(const QFontMetrics &fm, const QStringList &texts) {
    int w = 0;
    for (const QString &t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

// Tab moves the focus instead of typing a tab character; the entry lists later switch their
// horizontal scroll bar back on.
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
    // The chrome is the button's padding and frame: its size hint less the caption's width.
    // Example: a rect 81 wide, a hint of 95 and a caption of 70 give a chrome of 25, so the
    // caption is narrowed to fit 56 pixels.
    if (b->sizeHint().width() > r.width())
        FitFontToWidth(b, {caption}, r.width() - chrome);
    return b;
}

} // namespace

// ---- helpers shared with the settings dialog ----

QStringList MemoLines(const QPlainTextEdit *memo) {
    // An empty box yields no lines rather than one empty line.
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // One trailing break ends the last line instead of starting another: "a\nb\n" gives [a, b],
    // while "a\n\n" gives [a, ""], which SetMemoLines turns back into "a\n\n".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The inverse of MemoLines: joining [a, ""] alone would give "a\n", which MemoLines would read
// back as [a].
void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines) {
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n'; // keeps a last empty line as a line
    memo->setPlainText(text);
}

void SelectMemoLine(QPlainTextEdit *memo, int line) {
    // The number is a zero-based block number; a number past the end changes neither the selection
    // nor the focus.
    const QTextBlock block = memo->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
    memo->setFocus(Qt::OtherFocusReason);
}

// Returns the reporter for one list's date check. Each report selects the next entry whose first
// ten characters IsDateText rejects, then shows the message. Example: for ["01.02.2020 100",
// "bad", "x"] the first report selects entry 1 and the second selects entry 2.
deposit::ValidationReporter EntryLineReporter(QPlainTextEdit *memo, const QStringList &lines) {
    // The check reports the bad lines in order; the next one after the last reported is meant.
    auto next = std::make_shared<int>(0);
    // The lines are captured by copy and the counter through a shared pointer, so the position
    // survives copies of the reporter and carries over from one report to the next.
    return [memo, lines, next](const QString &message) {
        while (*next < lines.size() && support::IsDateText(lines.at(*next).left(10)))
            ++*next;
        // The counter moves past the selected entry, so the next report starts after it; once all
        // entries have been passed, a report only shows its message.
        if (*next < lines.size())
            SelectMemoLine(memo, (*next)++);
        // The entry is selected before the message box opens, so the user sees which entry is
        // meant.
        ShowError(QString(), message);
    };
}

// Narrows the widget's font until the widest text fits maxWidth and returns that widest width in
// the resulting font. It can still exceed maxWidth when narrowing reached its floor.
int FitFontToWidth(QWidget *widget, const QStringList &texts, int maxWidth) {
    const QFont f = NarrowFontToFit(
        widget->font(), [&](const QFontMetrics &fm) { return WidestText(fm, texts); }, maxWidth);
    // The font is set only when it changed, so a widget whose text already fits keeps its
    // inherited font.
    if (!(f == widget->font()))
        widget->setFont(f);
    return WidestText(QFontMetrics(f), texts);
}

void CenterOnScreen(QWidget *w) {
    // A widget not yet on a screen is centred on the primary one; with no screen at all it stays
    // where it is.
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the first show the frame may not be known yet, so the larger of frame and widget size
    // is centred. Example: an available area of 1920 x 1040 at (0, 0) and a size of 1000 x 520
    // move the window to (460, 260).
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

// ---- TLabelRow ----

TLabelRow::TLabelRow(const QString &name, const QString &text, const QStringList &parts, QWidget *parent)
    : QWidget(parent), m_text(text) {
    // The row is only a container: each part becomes its own label, and arrangeLabelRows later
    // places those labels around the edits.
    setObjectName(name);
    // The full text holds runs of spaces where the edits sit; simplified collapses each run to one
    // space for the accessible name.
    setAccessibleName(text.simplified());
    for (int i = 0; i < parts.size(); ++i) {
        auto *l = new QLabel(parts.at(i), this);
        // Parts take a one-based suffix, so the first part of "Label1" is "Label1_1"; plain text
        // format shows any markup-like characters literally.
        l->setObjectName(name + QStringLiteral("_") + QString::number(i + 1));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_parts << l;
    }
}

// ---- TRecordListBox ----

// ---- TForm1 ----

TForm1::TForm1(const QStringList &arguments, QWidget *parent) : QMainWindow(parent), m_arguments(arguments) {
    // The window registers itself as the main window at once; the destructor clears the
    // registration only while it still points here.
    setObjectName(QStringLiteral("Form1"));
    SetMainWindow(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont f = font();
    // A system font larger than 8 points is lowered to the design size; a smaller font, or one set
    // in pixels (pointSizeF -1), is kept as it is.
    if (f.pointSizeF() > kDesignPointSize)
        f.setPointSizeF(kDesignPointSize);
    setFont(f);

    // The controls come first because createMenu adds actions through Insights, which
    // createControls creates.
    createControls();
    createMenu();
    // With this constraint the main window cannot shrink below the central widget's minimum size.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // The menu bar's height is added so that the client area starts at the designed 977 x 475.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    setWindowTitle(support::AppTitle());

    // Runs last, when every box that it fills through Open already exists.
    FormCreate();
}

TForm1::~TForm1() {
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

// Any of the three may be null; the handlers that open them check before calling ExecModal.
void TForm1::SetDialogs(TForm2 *form2, QDialog *form3, QDialog *form4) {
    m_form2 = form2;
    m_form3 = form3;
    m_form4 = form4;
}

void TForm1::createControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    // The designed size is the default and, where the screen allows, the least size; the lists,
    // the record list and the explanation take whatever the window has beyond it.
    m_client->setMinimumSize(kClientWidth, kClientHeight);
    m_client->resize(kClientWidth, kClientHeight);
    setCentralWidget(m_client);

    // The 35 spaces between the two words serve only the accessible name; the two parts are placed
    // separately.
    Label1 = new TLabelRow(QStringLiteral("Label1"),
                           QStringLiteral("Приход:") + QString(35, u' ') + QStringLiteral("Расход:"),
                           {QStringLiteral("Приход:"), QStringLiteral("Расход:")}, m_client);
    Label2 =
        new TLabelRow(QStringLiteral("Label2"),
                      QStringLiteral("Начислять каждые") + QString(14, u' ') +
                          QStringLiteral("месяцев. Вычислить на") + QString(14, u' ') +
                          QStringLiteral("лет. Ставка -") + QString(16, u' ') + QStringLiteral("% годовых."),
                      {QStringLiteral("Начислять каждые"), QStringLiteral("месяцев. Вычислить на"),
                       QStringLiteral("лет. Ставка -"), QStringLiteral("% годовых.")},
                      m_client);

    // The entry lists; placeControls later gives them whatever height the window allows.
    Memo1 = NewMemo(QStringLiteral("Memo1"), QRect(8, 24, 145, 425), m_client);
    Memo2 = NewMemo(QStringLiteral("Memo2"), QRect(152, 24, 145, 425), m_client);
    // One entry is one line on screen: a long line scrolls sideways instead of looking like two.
    for (QPlainTextEdit *list : {Memo1, Memo2}) {
        list->setPlaceholderText(QStringLiteral("дд.мм.гггг сумма"));
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // These x positions are the designed ones that arrangeLabelRows keeps in designX while the
    // texts fit.
    Edit1 = NewEdit(QStringLiteral("Edit1"), QRect(416, 8, 33, 21), m_client);
    Edit2 = NewEdit(QStringLiteral("Edit2"), QRect(576, 8, 33, 21), m_client);
    Edit3 = NewEdit(QStringLiteral("Edit3"), QRect(684, 8, 40, 21), m_client);
    Button1 =
        NewButton(QStringLiteral("Button1"), QStringLiteral("Настроить..."), QRect(800, 8, 81, 25), m_client);
    Button2 =
        NewButton(QStringLiteral("Button2"), QStringLiteral("Вычислить"), QRect(888, 8, 83, 25), m_client);
    // As the default button it also answers Enter through keyPressEvent when no other button has
    // the focus.
    Button2->setDefault(true);

    // Insights is given the record list and placed as a whole; placeControls resizes it through
    // place as well.
    ListBox1 = new TRecordListBox(m_client);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Insights = new DepositInsights(ListBox1, m_client);
    Insights->place(QRect(304, 40, 337, 409));
    Memo3 = NewMemo(QStringLiteral("Memo3"), QRect(648, 40, 321, 409), m_client);
    // The explanation is read, selected and copied, never edited.
    Memo3->setReadOnly(true);
    Memo3->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // The status bar is a child of the client area, not the main window's own status bar, so
    // placeControls keeps it at the bottom by hand.
    StatusBar1 = new QStatusBar(m_client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    if (StatusBar1->layout())
        StatusBar1->layout()->setContentsMargins(0, 0, 0, 0);
    // Panel 0 shows the selected record's status from ListBox1Click; panels 1 to 3 show the
    // report's status texts.
    const int widths[4] = {130, 200, 140, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        // A fixed width only grows afterwards, below and in setPanelText; nothing narrows a panel
        // again.
        panel->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panel);
        m_panels[size_t(i)] = panel;
    }
    // Panel 3 is too narrow for its own text ("На будущий период: " and a count); it is as wide as
    // a three-digit count needs. Every panel widens further when a text would not fit.
    {
        QLabel *p3 = m_panels[3];
        // The text width plus the frame and the indent on both sides plus 4 pixels, the same
        // formula that setPanelText uses.
        const int need = p3->fontMetrics().horizontalAdvance(QStringLiteral("На будущий период: 000")) +
                         2 * p3->frameWidth() + 2 * p3->indent() + 4;
        p3->setFixedWidth(std::max(p3->width(), need));
    }
    // With stretch factor 1 it takes the rest of the bar; it stays hidden until
    // setResultsStale(true).
    StaleLabel = new QLabel(QStringLiteral("Результаты устарели: нажмите «Вычислить»"), StatusBar1);
    StaleLabel->setObjectName(QStringLiteral("StaleLabel"));
    StaleLabel->setTextFormat(Qt::PlainText);
    StaleLabel->setIndent(4);
    {
        QPalette p = StaleLabel->palette();
        p.setColor(QPalette::WindowText, QColor(0xA0, 0x20, 0x20));
        StaleLabel->setPalette(p);
    }
    StatusBar1->addWidget(StaleLabel, 1);
    StaleLabel->hide();
    // 19 pixels high at the bottom of the designed client area.
    StatusBar1->setGeometry(0, kClientHeight - 19, kClientWidth, 19);
    if (StatusBar1->height() > 19) // a taller status bar keeps its bottom at the window's edge
        StatusBar1->move(0, kClientHeight - StatusBar1->height());

    // Needs the buttons to exist, since the second row's right limit is Button1's x.
    arrangeLabelRows();

    // The focus runs from the two lists across the three edits and the buttons to the record list
    // and the explanation.
    setTabOrder(Memo1, Memo2);
    setTabOrder(Memo2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, ListBox1);
    setTabOrder(ListBox1, Memo3);

    // Each resize of the client area reaches eventFilter, which calls placeControls.
    m_client->installEventFilter(this);

    // Connected before the contentsEdited handlers, so a change in Edit3 writes the rate into
    // CalcSettings first and updateModified then compares the new settings.
    connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit3Change(); });
    for (QPlainTextEdit *list : {Memo1, Memo2})
        connect(list, &QPlainTextEdit::textChanged, this, [this] { contentsEdited(); });
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        connect(edit, &QLineEdit::textChanged, this, [this] { contentsEdited(); });
    // The unchanged palettes, restored once the results are current again.
    m_listPalette = ListBox1->palette();
    m_memo3Palette = Memo3->palette();
    // A calculation file dropped anywhere on the window opens; the boxes would take it as text.
    setAcceptDrops(true);
    // A drop lands on a scroll area's viewport, not on the area itself, so the viewports are the
    // ones watched.
    for (QAbstractScrollArea *area :
         std::initializer_list<QAbstractScrollArea *>{Memo1, Memo2, Memo3, ListBox1})
        area->viewport()->installEventFilter(this);
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        edit->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // A click, the keyboard and the program all change the highlighted row; a click on the row
    // already highlighted would show the same again.
    connect(ListBox1, &TRecordListBox::selectedRowChanged, this, [this] { ListBox1Click(); });
}

// The labels in front of the lists and around the three edits read as sentences whatever the font:
// each piece of text sits before its edit, the edits keep their designed places while the text
// fits, move right when it does not, and the text narrows when the whole row would run into the
// buttons.
void TForm1::arrangeLabelRows() {
    // "Приход:" over the deposits, "Расход:" over the withdrawals.
    {
        // Label1 sits at x = 8, so a part's position inside it is 8 less than its client position.
        QLabel *a = Label1->part(0);
        QLabel *b = Label1->part(1);
        // From the second list's left edge at 152 to the record list at 304.
        const int limitB = 304 - 152; // up to the record list
        // The first part must end one gap before the second list: 152 - 8 - 4 = 140 pixels.
        FitFontToWidth(a, {a->text()}, 152 - 8 - kRowGap);
        FitFontToWidth(b, {b->text()}, limitB - kRowGap);
        const int wa = a->fontMetrics().horizontalAdvance(a->text());
        const int wb = b->fontMetrics().horizontalAdvance(b->text());
        // At least 13 pixels, the design line height, or more for a taller font.
        const int h = std::max({13, a->fontMetrics().height(), b->fontMetrics().height()});
        // The second part starts over the second list unless the first part is wider. Example: a
        // first part 50 wide gives max(152, 62) - 8 = 144; one 150 wide gives max(152, 162) - 8 =
        // 154.
        const int xb = std::max(152, 8 + wa + kRowGap) - 8;
        a->setGeometry(0, 0, wa + 2, h);
        b->setGeometry(xb, 0, wb + 2, h);
        // The height is capped at 16, so the row ends where the lists start, at y = 24.
        Label1->setGeometry(8, 8, xb + wb + 2, std::min(h, 24 - 8));
        a->setFixedHeight(Label1->height());
        b->setFixedHeight(Label1->height());
    }

    // "Начислять каждые [Edit1] месяцев. Вычислить на [Edit2] лет. Ставка - [Edit3] % годовых."
    const int left = 312;
    // Six pixels short of the first button, which is 794 at the design position.
    const int limit = Button1->x() - 6;
    // designX holds the edits' designed x positions, the same as in createControls.
    QLineEdit *edits[3] = {Edit1, Edit2, Edit3};
    const int designX[3] = {416, 576, 684};
    QStringList texts;
    for (int i = 0; i < Label2->partCount(); ++i)
        texts << Label2->part(i)->text();
    int editsWidth = 0;
    for (QLineEdit *e : edits)
        editsWidth += e->width();
    // A gap before and after each of the three edits.
    const int gaps = 2 * 3 * kRowGap;
    // Each text is measured one pixel wider, the same widths the parts get below.
    const auto sum = [&](const QFontMetrics &fm) {
        int w = 0;
        for (const QString &t : texts)
            w += fm.horizontalAdvance(t) + 1;
        return w;
    };
    // The four texts share what is left after the edits and gaps: with the design widths, 794 -
    // 312 - 106 - 24 = 352 pixels.
    const QFont rowFont = NarrowFontToFit(Label2->font(), sum, limit - left - editsWidth - gaps);
    Label2->setFont(rowFont);
    const QFontMetrics fm(rowFont);

    int widths[4];
    for (int i = 0; i < 4; ++i)
        widths[i] = fm.horizontalAdvance(texts.at(i)) + 1;
    // Lays out text, edit, text and so on from the left, and returns the right end of the last
    // text. With keepDesign each edit stays at its designed x unless the text before it pushes it
    // to the right.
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
    // The designed places are kept only when the whole row then ends by the limit; otherwise every
    // edit follows its text at the gap.
    if (place(true, partX, editX) > limit)
        place(false, partX, editX);

    // Each part is as tall as the edits, so its vertically centred text lines up with the edits'
    // middle.
    const int rowHeight = Edit1->height();
    const int end = partX[3] + widths[3];
    Label2->setGeometry(left, 8, end - left, rowHeight);
    for (int i = 0; i < 4; ++i)
        Label2->part(i)->setGeometry(partX[i] - left, 0, widths[i], rowHeight);
    // Only the x changes; each edit keeps its y.
    for (int i = 0; i < 3; ++i)
        edits[i]->move(editX[i], edits[i]->y());
}

// The controls for the client area's size: the entry lists, the record list and the explanation
// grow with the window (the record list and the explanation share the extra width), the buttons
// keep to the right edge and the status bar to the bottom. Below the designed size (a small
// screen) the same boxes give up the room.
void TForm1::placeControls() {
    // Both are negative when fitToScreen has let the client shrink below the designed size.
    const int dx = m_client->width() - kClientWidth;
    const int dy = m_client->height() - kClientHeight;
    // The height of the record list and the explanation: 409 at the design size, growing with dy
    // and never below 60; dy = 100 gives 509.
    const int listHeight = std::max(60, 409 + dy);
    // The entry lists start 16 pixels higher, at y = 24, and end level with the others.
    Memo1->setGeometry(8, 24, 145, listHeight + 16);
    Memo2->setGeometry(152, 24, 145, listHeight + 16);
    // The record list takes half the extra width and at least 120 pixels: dx = 100 gives 387.
    const int recordWidth = std::max(120, 337 + dx / 2);
    Insights->place(QRect(304, 40, recordWidth, listHeight));
    const int explanationX = 304 + recordWidth + 7;
    // The explanation starts 7 pixels after the record list and reaches to 8 pixels from the edge:
    // with dx = 100 it starts at 698 and is 371 wide.
    Memo3->setGeometry(explanationX, 40, std::max(120, m_client->width() - 8 - explanationX), listHeight);
    // The buttons only ever move left: a client 40 pixels short of the design puts them at 760 and
    // 848, while a wider one leaves them at 800 and 888.
    const int buttonShift = std::min(0, dx);
    // The label row depends on Button1's x, so it is rearranged only when the buttons actually
    // move.
    if (Button1->x() != 800 + buttonShift) {
        Button1->move(800 + buttonShift, 8);
        Button2->move(888 + buttonShift, 8);
        // Without this reset the row would start from its already narrowed font and could never
        // widen again.
        Label2->setFont(QFont()); // the sentence narrows again from the window's font
        arrangeLabelRows();
    }
    // The bar keeps its own height and spans the whole client width.
    const int barHeight = StatusBar1->height();
    StatusBar1->setGeometry(0, m_client->height() - barHeight, m_client->width(), barHeight);
}

// The least size the screen leaves room for, and a window that lies on the screen.
void TForm1::fitToScreen() {
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window decoration, taken as 8 by 30 pixels while the frame is still unknown.
    const QSize frame = frameGeometry().size() - size();
    const int chromeW = frame.width() > 0 ? frame.width() : 8;
    const int chromeH = (frame.height() > 0 ? frame.height() : 30) + menuBar()->sizeHint().height();
    const QRect area = screen->availableGeometry();
    // The client's least size is the designed size where the screen has room, otherwise the
    // available area less decoration and menu bar, never below 480 x 240. Example: an area of 800
    // x 560 with 8 and 50 pixels of decoration gives 792 x 475.
    m_client->setMinimumSize(std::min(kClientWidth, std::max(480, area.width() - chromeW)),
                             std::min(kClientHeight, std::max(240, area.height() - chromeH)));
    // Runs after the minimum is set, so the window is fitted against the reduced least size.
    FitIntoScreen(this);
}

void TForm1::createMenu() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Creates one menu command: an empty key sequence leaves it without a shortcut, and the member
    // function pointer runs when the action is triggered.
    const auto add = [this](QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                            void (TForm1::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        addAction(a); // the shortcut works while the menu is closed
        return a;
    };

    QMenu *n1 = bar->addMenu(QStringLiteral("&Файл"));
    n1->setObjectName(QStringLiteral("N1"));
    N2 = add(n1, QStringLiteral("N2"), QStringLiteral("&Создать"), QKeySequence(Qt::CTRL | Qt::Key_N),
             &TForm1::N2Click);
    N3 = add(n1, QStringLiteral("N3"), QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O),
             &TForm1::N3Click);
    N4 = add(n1, QStringLiteral("N4"), QStringLiteral("Со&хранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
             &TForm1::N4Click);
    N5 = add(n1, QStringLiteral("N5"), QStringLiteral("Сохранить &как..."), QKeySequence(Qt::Key_F12),
             &TForm1::N5Click);
    N6 = add(n1, QStringLiteral("N6"), QStringLiteral("&Экспорт в файл *.txt..."), QKeySequence(Qt::Key_F11),
             &TForm1::N6Click);
    // The export actions of Insights follow the text export in the file menu.
    Insights->addExportActions(n1);
    // Filled by rebuildRecentMenu from the settings.
    RecentMenu = n1->addMenu(QStringLiteral("&Последние расчеты"));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    n1->addSeparator()->setObjectName(QStringLiteral("N7"));
    // Alt+F4 also ends in close(), the same path as the window's close button.
    N8 = add(n1, QStringLiteral("N8"), QStringLiteral("&Выход"), QKeySequence(Qt::ALT | Qt::Key_F4),
             &TForm1::N8Click);

    QMenu *n11 = bar->addMenu(QStringLiteral("&Расчеты"));
    n11->setObjectName(QStringLiteral("N11"));
    // "Вычислить" and "Настроить..." of the window, also from the menu and the keyboard.
    NCalc = add(n11, QStringLiteral("NCalc"), QStringLiteral("&Вычислить"), QKeySequence(Qt::Key_F9),
                &TForm1::Button2Click);
    // F6 and F9 run the same handlers as the two buttons.
    NSettings = add(n11, QStringLiteral("NSettings"), QStringLiteral("&Настроить..."),
                    QKeySequence(Qt::Key_F6), &TForm1::Button1Click);
    n11->addSeparator();
    N12 = add(n11, QStringLiteral("N12"), QStringLiteral("&Формула для вычисления процентов..."),
              QKeySequence(Qt::Key_F7), &TForm1::N12Click);
    N13 = add(n11, QStringLiteral("N13"), QStringLiteral("Вычисление &кредитного потенциала..."),
              QKeySequence(Qt::Key_F8), &TForm1::N13Click);
    n11->addSeparator();
    Insights->addTaxAction(n11);

    QMenu *n21 = bar->addMenu(QStringLiteral("&Справка"));
    n21->setObjectName(QStringLiteral("N21"));
    N22 = add(n21, QStringLiteral("N22"), QStringLiteral("&О программе..."), QKeySequence(Qt::Key_F1),
              &TForm1::N22Click);
    // This command has no shortcut.
    N23 = add(n21, QStringLiteral("N23"), QStringLiteral("О&бновление программы..."), QKeySequence(),
              &TForm1::N23Click);

    // F10 opens the menu bar at its first menu.
    auto *openMenu = new QAction(this);
    // A window-wide action, so F10 works from any box of the window.
    openMenu->setObjectName(QStringLiteral("OpenMenuBar"));
    openMenu->setShortcut(QKeySequence(Qt::Key_F10));
    openMenu->setShortcutContext(Qt::WindowShortcut);
    connect(openMenu, &QAction::triggered, this, [bar] {
        // With no menus on the bar the key does nothing.
        if (!bar->actions().isEmpty()) {
            bar->setFocus(Qt::MenuBarFocusReason);
            bar->setActiveAction(bar->actions().first());
        }
    });
    addAction(openMenu);
}

// ---- start-up ----

void TForm1::FormCreate() {
    // The keys are registered with TmpAdd before TmpRev; the recent files and the window place are
    // registered only when ValueExists finds them.
    support::TIniProgram &store = support::SettingsStore();
    store.TmpAddAppTitle();
    store.TmpAdd(KeyUpdate(), QStringLiteral("0"));
    store.TmpAdd(KeyFile(), QString());
    for (int i = 0; i < RecentFileCount; ++i)
        if (store.ValueExists(KeyRecent(i)))
            store.TmpAdd(KeyRecent(i), QString());
    if (store.ValueExists(KeyWindow()))
        store.TmpAdd(KeyWindow(), QString());
    store.TmpRev(true);

    // The file opened last, unless the command line names another one.
    CalcFileName = store.ReadString(KeyFile(), QString(), false);
    if (!m_arguments.isEmpty()) {
        // A name typed in a shell means the shell's current folder.
        const QString arg = m_arguments.first();
        // An empty argument stays empty; a relative one is resolved against the current folder and
        // cleaned, so "a.zsr" given in /home/u becomes /home/u/a.zsr.
        CalcFileName = arg.isEmpty() || QDir::isAbsolutePath(arg)
                           ? arg
                           : QDir::cleanPath(QDir::current().absoluteFilePath(arg));
    }

    // Opens even when the name is empty.
    Open();
    // Only an existing file named on the command line goes to the head of the recent list; the
    // name from the settings does not.
    if (!m_arguments.isEmpty() && QFileInfo(CalcFileName).isFile())
        rememberRecentFile(CalcFileName);
    rebuildRecentMenu();

    // Puts this program's page and file into entries 2 and 3 of the updater list.
    support::SetUpdaterLine(2, support::ProgramPageUrl(), false, false);
    support::SetUpdaterLine(3, support::ProgramFileLine(), true, true);

    // The updater is started with the "/hide" switch only when the setting reads true, self-update
    // is allowed and the updater file exists.
    if (store.ReadBool(KeyUpdate(), false, false) && support::SelfUpdateAllowed()) {
        const QString updater = support::UpdaterExePath();
        // The path is quoted so that a path with spaces stays one argument.
        if (QFileInfo(updater).isFile())
            platform::RunCommandLine(u'"' + updater + QStringLiteral("\" /hide"));
    }
}

// ---- calculation file ----

void TForm1::Open() {
    // While this is set, contentsEdited and updateModified ignore the textChanged signals that
    // filling the boxes fires.
    m_loading = true;
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    {
        // Cleared with signals blocked, so no selection change reaches ListBox1Click for an empty
        // list.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
    }

    // A relative name, as the settings may hold, is taken beside the program.
    if (!CalcFileName.isEmpty() && !QDir::isAbsolutePath(CalcFileName))
        CalcFileName = support::PathBesideProgram(CalcFileName);
    const deposit::CalculationFile file = deposit::ReadCalculationFile(CalcFileName);
    UpdateMainCaption();

    Edit1->setText(file.interval);
    Edit2->setText(file.period);
    CalcSettings = file.settings;
    // The rate edit shows the first '|'-separated field of the rate list.
    Edit3->setText(support::ExtractField(CalcSettings.RateList, 1, u'|'));
    Edit3Change(); // also when the box already showed this text

    SetMemoLines(Memo1, file.deposits);
    SetMemoLines(Memo2, file.withdrawals);
    // Results are marked current before the calculation, so a failed date check leaves an empty
    // list rather than a greyed one.
    setResultsStale(false);

    // Computes at once, so an opened file shows its results straight away.
    Button2Click();
    m_loading = false;
    // Taken after m_loading clears and the calculation has run, so the loaded contents count as
    // saved and the caption loses its mark.
    takeSavedState();
}

void TForm1::RememberLastFile() {
    support::SettingsStore().WriteString(KeyFile(), CalcFileName, true);
}

void TForm1::N2Click() {
    if (!maySaveChanges())
        return;
    // Clears the name so Open starts a new calculation, and stores the empty name as the last
    // file.
    CalcFileName.clear();
    RememberLastFile();
    Open();
}

void TForm1::N3Click() {
    if (!maySaveChanges())
        return;
    // A cancelled dialog gives an empty name and changes nothing; unsaved changes have been
    // settled already.
    const QString name = GetOpenFileName(this, QString(), deposit::CalcFileFilter());
    if (name.isEmpty())
        return;
    CalcFileName = name;
    RememberLastFile();
    Open();
    // Added after Open, and rememberRecentFile keeps it only if the file exists.
    rememberRecentFile(CalcFileName);
}

void TForm1::N4Click() {
    saveCalculation();
}

void TForm1::N5Click() {
    saveCalculationAs();
}

// The contents as they stand in the boxes and settings; saving writes this, and updateModified
// compares its rendered lines with the saved ones.
deposit::CalculationFile TForm1::currentFile() const {
    deposit::CalculationFile file;
    file.interval = Edit1->text();
    file.period = Edit2->text();
    file.settings = CalcSettings;
    file.deposits = incomeLines();
    file.withdrawals = expenseLines();
    return file;
}

// "Сохранить": without a file name "Сохранить как..."; a character that Windows-1251 lacks is
// named before anything is written; a failure says why and keeps the earlier file.
bool TForm1::saveCalculation() {
    // saveCalculationAs sets a non-empty name before calling back here, so the two never loop.
    if (CalcFileName.isEmpty())
        return saveCalculationAs();
    const deposit::CalculationFile file = currentFile();
    const QStringList lines = deposit::CalculationLines(file);
    // The rendered file holds seven key lines at indexes 0 to 6, the "[Приход]" header at 7, the
    // deposits, then one more line before the withdrawals.
    const qsizetype firstDeposit = 8; // after the seven key lines and "[Приход]"
    // Example: three deposits occupy indexes 8 to 10, so the first withdrawal is at index 12.
    const qsizetype firstWithdrawal = firstDeposit + file.deposits.size() + 1;
    // Turns a zero-based index into the place that the code page message names; withdrawals are
    // tested first because they lie furthest down. With three deposits, index 13 becomes the
    // second entry of "Расход".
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
        // The seven key lines map, in order, to the field names above.
        if (line < 7)
            return QString::fromUtf8(fields[line]);
        // Any other index, such as the header at 7, gets LinePlace's wording.
        return LinePlace(line);
    };
    // Runs before writing, so a refused character leaves the file on disk untouched.
    if (!ConfirmCodePage(lines, where))
        return false;
    if (!deposit::WriteCalculationFile(file, CalcFileName)) {
        // The size of the text encoded in Windows-1251 goes to WriteFailureReason together with
        // the name.
        const qint64 bytes = support::EncodeCp1251(support::ListText(lines)).size();
        ShowError(QString(),
                  QStringLiteral("Не удалось сохранить файл \"%1\": %2.")
                      .arg(QDir::toNativeSeparators(CalcFileName), WriteFailureReason(CalcFileName, bytes)));
        return false;
    }
    // Only a successful write makes the contents the saved state.
    takeSavedState();
    return true;
}

// "Сохранить как...": a name that was not written (cancelled, refused or failed) leaves the
// calculation under its earlier name.
bool TForm1::saveCalculationAs() {
    QString name = GetSaveFileName(this, QString(), deposit::CalcFileFilter());
    if (name.isEmpty())
        return false;
    // The name gets the "zsr" extension through EnsureExtension.
    name = support::EnsureExtension(name, QStringLiteral("zsr"));
    // Replacing another file needs confirmation; saving again under the current name asks nothing.
    if (name != CalcFileName && !ConfirmReplaceFile(name))
        return false;
    const QString previous = CalcFileName;
    CalcFileName = name;
    // With the new name set, saveCalculation writes directly; on failure the earlier name comes
    // back.
    if (!saveCalculation()) {
        CalcFileName = previous;
        return false;
    }
    // The name is stored and listed only after the file was written.
    RememberLastFile();
    UpdateMainCaption();
    rememberRecentFile(CalcFileName);
    return true;
}

// True when the caller may go on: nothing was modified, the changes were saved, or the user
// discarded them.
bool TForm1::maySaveChanges() {
    if (!m_modified)
        return true;
    const QString name = support::FileNameOf(CalcFileName, true);
    // A new calculation without a name gets its own question.
    const QString question = name.isEmpty() ? QStringLiteral("Сохранить изменения в новом расчете?")
                                            : QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(name);
    switch (AskSaveChanges(question)) {
    case UnsavedAnswer::Save:
        // A failed or cancelled save also stops the caller, so the unsaved work stays in the
        // window.
        return saveCalculation();
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::takeSavedState() {
    // The rendered lines of the current contents become the reference that updateModified compares
    // against.
    m_savedLines = deposit::CalculationLines(currentFile());
    m_modified = false;
    UpdateMainCaption();
}

void TForm1::updateModified() {
    if (m_loading)
        return;
    // The whole rendered file is compared, so editing the text back to what was saved clears the
    // mark again.
    const bool modified = deposit::CalculationLines(currentFile()) != m_savedLines;
    // The caption changes only when the flag flips.
    if (modified != m_modified) {
        m_modified = modified;
        UpdateMainCaption();
    }
}

// Ignored while Open fills the boxes; otherwise every edit updates the mark and greys the results
// shown.
void TForm1::contentsEdited() {
    if (m_loading)
        return;
    updateModified();
    setResultsStale(true);
}

void TForm1::setResultsStale(bool stale) {
    // With no records shown there is nothing to grey.
    if (stale && ListBox1->count() == 0)
        stale = false; // nothing shown that could mislead
    // A repeated call with the same state returns early, so the palettes are not reset on every
    // keystroke.
    if (stale == m_stale)
        return;
    m_stale = stale;
    StaleLabel->setVisible(stale);
    // The list and the explanation take the greyed palette while stale and their saved palettes
    // otherwise.
    ListBox1->setPalette(stale ? GreyedPalette(m_listPalette) : m_listPalette);
    Memo3->setPalette(stale ? GreyedPalette(m_memo3Palette) : m_memo3Palette);
    Insights->setStale(stale);
}

// Used by the recent menu and by drops; unsaved changes are settled first, so a cancel leaves the
// recent list as it was.
bool TForm1::OpenCalculationFile(const QString &fileName) {
    if (!maySaveChanges())
        return false;
    if (!QFileInfo(fileName).isFile()) {
        ShowError(QString(),
                  QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(fileName)));
        // A missing file is dropped from the recent list as well as reported.
        forgetRecentFile(fileName);
        return false;
    }
    CalcFileName = fileName;
    RememberLastFile();
    Open();
    rememberRecentFile(CalcFileName);
    return true;
}

// ---- recent files ----

QStringList TForm1::RecentFiles() const {
    // Reads the numbered keys in order, skipping empty and repeated names, so the list can be
    // shorter than RecentFileCount.
    support::TIniProgram &store = support::SettingsStore();
    QStringList files;
    for (int i = 0; i < RecentFileCount; ++i) {
        const QString name = store.ReadString(KeyRecent(i), QString(), false);
        if (!name.isEmpty() && !files.contains(name))
            files << name;
    }
    return files;
}

void TForm1::writeRecentFiles(const QStringList &files) {
    support::TIniProgram &store = support::SettingsStore();
    // Every key is written, and keys past the list's end get empty strings because value returns
    // an empty string out of range; only the last write passes true.
    for (int i = 0; i < RecentFileCount; ++i)
        store.WriteString(KeyRecent(i), files.value(i), i == RecentFileCount - 1);
    rebuildRecentMenu();
}

// Only files that exist are kept, and no name the settings file cannot hold (a character outside
// its code page).
void TForm1::rememberRecentFile(const QString &fileName) {
    // Empty names, missing files and names with a character outside Windows-1251 are ignored.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() ||
        support::FirstUnencodableCp1251(fileName).found())
        return;
    QStringList files = RecentFiles();
    files.removeAll(fileName);
    files.prepend(fileName);
    // The name moves to the front and the list is cut to RecentFileCount: with A, B, C stored,
    // remembering C gives C, A, B.
    writeRecentFiles(files.mid(0, RecentFileCount));
}

void TForm1::forgetRecentFile(const QString &fileName) {
    QStringList files = RecentFiles();
    // The settings are written only when the name was listed.
    if (files.removeAll(fileName) > 0)
        writeRecentFiles(files);
}

void TForm1::rebuildRecentMenu() {
    RecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files.at(i);
        QString shown = QDir::toNativeSeparators(file);
        // A long name keeps its first 20 and last 49 characters around an ellipsis, 70 characters
        // in all.
        if (shown.size() > 70)
            shown = shown.left(20) + QStringLiteral("…") + shown.right(49);
        // The one-based number becomes the mnemonic, and each '&' in the name is doubled so it
        // shows as a character.
        QAction *a = RecentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(shown.replace(u'&', QStringLiteral("&&"))));
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        a->setData(file);
        a->setStatusTip(QDir::toNativeSeparators(file));
        // The full name is captured by value and opened through OpenCalculationFile, which drops
        // it from the list if the file has gone.
        connect(a, &QAction::triggered, this, [this, file] { OpenCalculationFile(file); });
    }
    // An empty list disables the submenu.
    RecentMenu->setEnabled(!files.isEmpty());
}

// ---- the window's place ----

bool TForm1::restoreWindowPosition() {
    // "x,y" or "x,y,width,height".
    const QStringList parts = support::SettingsStore().ReadString(KeyWindow(), QString(), false).split(u',');
    // Any other number of fields, including an empty value, means no stored place, and the caller
    // centres the window.
    if (parts.size() != 2 && parts.size() != 4)
        return false;
    // Both coordinates must read as whole numbers.
    bool okX = false, okY = false;
    const int x = parts.at(0).trimmed().toInt(&okX);
    const int y = parts.at(1).trimmed().toInt(&okY);
    if (!okX || !okY)
        return false;
    if (parts.size() == 4) {
        bool okW = false, okH = false;
        const int w = parts.at(2).trimmed().toInt(&okW);
        const int h = parts.at(3).trimmed().toInt(&okH);
        // A stored size is used only when both values are positive and at most 100000, and it
        // never falls below the least size hint.
        if (okW && okH && w > 0 && h > 0 && w <= 100000 && h <= 100000)
            resize(QSize(w, h).expandedTo(minimumSizeHint()));
    }
    // The title bar must land on a screen that exists now (a monitor may have gone since).
    const QPoint grip(x + 40, y + 10);
    // Only the position is checked against the screens; a size applied above stays even when the
    // function returns false.
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(grip)) {
            move(x, y);
            return true;
        }
    }
    return false;
}

void TForm1::storeWindowPosition() {
    // A maximised window keeps the place and size it had before.
    if (!isVisible() || isMinimized() || isMaximized() || isFullScreen())
        return;
    // The frame's position from pos() and the size from size() are stored as "x,y,width,height".
    const QPoint p = pos();
    const QSize s = size();
    support::SettingsStore().WriteString(
        KeyWindow(), QStringLiteral("%1,%2,%3,%4").arg(p.x()).arg(p.y()).arg(s.width()).arg(s.height()),
        true);
}

void TForm1::UpdateMainCaption() {
    const QString name = support::FileNameOf(CalcFileName, true);
    // A modified file shows as "*plan.zsr - " followed by the program title; a new calculation
    // shows only the mark and the title.
    const QString mark = m_modified ? QStringLiteral("*") : QString();
    if (name.isEmpty())
        setWindowTitle(mark + support::AppTitle());
    else
        setWindowTitle(mark + name + QStringLiteral(" - ") + support::AppTitle());
}

// ---- calculation and report ----

void TForm1::Edit3Change() {
    // Keeps the rate list from its first '|' on and puts the edit's text in front: "5|6|7" with
    // "4.5" in the edit becomes "4.5|6|7", and a list without '|' becomes the edit's text alone.
    const qsizetype bar = CalcSettings.RateList.indexOf(u'|');
    CalcSettings.RateList = Edit3->text() + (bar >= 0 ? CalcSettings.RateList.mid(bar) : QString());
}

void TForm1::Button1Click() {
    // The settings dialog may change CalcSettings; this copy tells whether it did.
    const deposit::CalcSettings before = CalcSettings;
    if (m_form2)
        ExecModal(m_form2);
    // The dialog may have changed the first rate; setText signals only when the text differs,
    // hence the explicit Edit3Change.
    Edit3->setText(support::ExtractField(CalcSettings.RateList, 1, u'|'));
    Edit3Change();
    // The contents count as edited only when the settings actually changed.
    if (!(CalcSettings == before))
        contentsEdited();
}

void TForm1::Button2Click() {
    // Both lists are checked before anything is cleared, so a bad date keeps the previous results
    // on screen and selects the entry at fault.
    const QStringList income = incomeLines();
    if (!deposit::ValidateEntryDates(income, QStringLiteral("Приход"), false,
                                     EntryLineReporter(Memo1, income)))
        return;
    const QStringList expense = expenseLines();
    if (!deposit::ValidateEntryDates(expense, QStringLiteral("Расход"), false,
                                     EntryLineReporter(Memo2, expense)))
        return;

    {
        // Cleared without signals, so no status for an empty selection shows in between.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
    }

    deposit::CalculationRequest request;
    request.deposits = income;
    request.withdrawals = expense;
    request.intervalText = Edit1->text();
    request.yearsText = Edit2->text();
    request.rateText = Edit3->text();
    request.settings = CalcSettings;
    request.now = support::NowDateTime();
    // Texts that cannot be read count as 0, each shown in the order the calculation comes to it.
    const deposit::DepositPlan plan = deposit::ReadDepositPlan(request);
    // Not const, because it is moved into RenderResult below.
    deposit::DepositRun run = deposit::ComputeDeposit(plan);
    // Each diagnostic of the run is reported through ReportConvertMessage.
    for (const QString &message : deposit::DiagnosticMessages(plan, run))
        support::ReportConvertMessage(message);
    // Copied out before the run is moved away.
    const bool overflow = run.overflow;
    const deposit::DayNumber overflowDay = run.overflowDay;
    ShowCalculationResult(deposit::RenderResult(plan, std::move(run)));
    // The overflow error shows after the results are on screen.
    if (overflow)
        ShowError(QString(), deposit::OverflowMessage(overflowDay));
}

void TForm1::ShowCalculationResult(const deposit::CalculationResult &result) {
    setResultsStale(false);
    // With no deposits only the four status texts change; the list stays empty and the explanation
    // is not touched.
    if (result.noDeposits) {
        const deposit::ReportView view = deposit::BuildReport(result, 0);
        for (int i = 0; i < 4; ++i)
            setPanelText(i, view.status[size_t(i)]);
        return;
    }
    // The list shows the records through its model; their texts are made as rows come into view.
    auto shared = std::make_shared<const deposit::CalculationResult>(result);
    // The list shares ownership of the result, so its rows can build their texts later.
    ListBox1->setResult(shared);
    // BuildReport receives the number of visible rows; the topIndex it returns is applied below.
    const deposit::ReportView view = deposit::BuildReport(*shared, ListBox1->visibleRows());
    m_explanations = view.explanations;
    // A negative index leaves nothing selected.
    if (view.selected >= 0)
        ListBox1->selectRow(view.selected);
    // Panel 0 belongs to the selected record and is set by ListBox1Click below.
    for (int i = 1; i < 4; ++i)
        setPanelText(i, view.status[size_t(i)]);
    // The top row is set after selecting, so the report's scroll position wins.
    ListBox1->setTopIndex(view.topIndex);
    // Called directly, so the explanation and panel 0 follow the new result even when no selection
    // signal came.
    ListBox1Click();
}

void TForm1::ListBox1Click() {
    // -1 when nothing is selected.
    const int i = ListBox1->selectedRow();
    if (i >= 0) {
        const QString text = m_explanations.value(i);
        // A null explanation keeps the previous text; "\r\n" pairs become "\n" for the box.
        if (!text.isNull())
            Memo3->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // Set even with nothing selected, as CurrentRecordStatus(-1).
    setPanelText(0, deposit::CurrentRecordStatus(i));
}

void TForm1::setPanelText(int panel, const QString &text) {
    QLabel *p = m_panels[size_t(panel)];
    p->setText(text);
    // Panels only widen: a text 250 pixels wide in the 200-pixel panel 1 makes it 250 plus frame,
    // indent and 4 pixels.
    const int need =
        p->fontMetrics().horizontalAdvance(text) + 2 * p->frameWidth() + 2 * std::max(0, p->indent()) + 4;
    if (need > p->width())
        p->setFixedWidth(need);
}

QString TForm1::statusText(int panel) const {
    // An index outside 0 to 3 gives an empty string.
    if (panel < 0 || panel > 3)
        return {};
    return m_panels[size_t(panel)]->text();
}

int TForm1::topRecord() const {
    return ListBox1->topIndex();
}

int TForm1::visibleRecordRows() const {
    return ListBox1->visibleRows();
}

// ---- the other menu commands ----

void TForm1::N6Click() {
    ExportRecordList(*this);
}

void TForm1::N8Click() {
    close();
}

// Each dialog is shown only when SetDialogs supplied it.
void TForm1::N12Click() {
    if (m_form3)
        ExecModal(m_form3);
}

void TForm1::N13Click() {
    if (m_form4)
        ExecModal(m_form4);
}

// The about window gets a callback that opens the contact QR code.
void TForm1::N22Click() {
    ShowProgramAboutFromMenu(this, [this] { N22QRClick(); });
}

void TForm1::N22QRClick() {
    ShowContactQR(this);
}

void TForm1::N23Click() {
    ShowUpdaterFromMenu(this);
}

// ---- keyboard ----

// Enter presses the default button "Вычислить" (a focused button presses itself); the lists
// keep Enter for their line breaks.
void TForm1::keyPressEvent(QKeyEvent *event) {
    // Only Enter with no modifier but the keypad flag; Shift+Enter and the like go to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused button of this window presses itself; otherwise, including a focus in another
        // window, "Вычислить" runs.
        if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            button && button->window() == this)
            button->click();
        else
            Button2->click();
        // Accepted, so the key goes no further.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent *event) {
    // Runs once, on the first show that is not spontaneous, that is, not one sent by the window
    // system.
    if (!m_centered && !event->spontaneous()) {
        m_centered = true;
        // The screen-based minimum is set first, so a restored size is checked against it.
        fitToScreen();
        if (!restoreWindowPosition())
            CenterOnScreen(this);
        // Again after the move, since the window may now lie on another screen.
        fitToScreen();
    }
    QMainWindow::showEvent(event);
}

// The notepads still open close first, each asking about its unsaved text.
bool TForm1::closeNotepads() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *notepad = qobject_cast<TNotepadForm *>(w);
        // Hidden notepads and those without changes are left as they are.
        if (!notepad || !notepad->isVisible() || !notepad->IsModified())
            continue;
        notepad->close();
        // A notepad still visible after close() was kept by the user's answer, and the whole
        // closing stops.
        if (notepad->isVisible())
            return false;
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent *event) {
    // Notepads first, then the calculation; a cancel in either keeps the window open.
    if (!closeNotepads() || !maySaveChanges()) {
        event->ignore();
        return;
    }
    // The place is stored only once closing goes ahead.
    storeWindowPosition();
    QMainWindow::closeEvent(event);
    // closed is emitted only after the base class accepted the event.
    if (event->isAccepted())
        emit closed();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    // Only a single local ".zsr" file is accepted; other drags go to the base class.
    if (!DroppedCalcFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

void TForm1::dropEvent(QDropEvent *event) {
    const QString file = DroppedCalcFile(event->mimeData());
    if (file.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    // The drop is accepted at once, while the opening waits for the queue.
    event->acceptProposedAction();
    // Opened once the drop has finished, so that the question about unsaved changes does not
    // run inside the drag-and-drop loop of the source program.
    QMetaObject::invokeMethod(
        this, [this, file] { OpenCalculationFile(file); }, Qt::QueuedConnection);
}

// Drops of calculation files on the boxes are the window's; other drops stay the boxes' own.
bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_client) {
        // Resizes of the client area lay out the controls; its other events go on as usual.
        if (event->type() == QEvent::Resize)
            placeControls();
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter, drag move and drop events all derive from QDropEvent, so the cast holds for
        // these three types.
        auto *drop = static_cast<QDropEvent *>(event);
        // Other data falls through, so the box handles it as usual.
        if (DroppedCalcFile(drop->mimeData()).isEmpty())
            break;
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        // Returning true keeps the box from inserting the file's name as text.
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- MainWindowAccess ----

QString TForm1::intervalText() const {
    return Edit1->text();
}

QString TForm1::yearsText() const {
    return Edit2->text();
}

QString TForm1::rateText() const {
    return Edit3->text();
}

// Lines as MemoLines reads them, without an empty line for a final break.
QStringList TForm1::incomeLines() const {
    return MemoLines(Memo1);
}

QStringList TForm1::expenseLines() const {
    return MemoLines(Memo2);
}

// One step of the list's own undo history: Ctrl+Z brings the user's lines back.
void TForm1::setExpenseLines(const QStringList &lines) {
    // The same trailing-break rule as SetMemoLines.
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    QTextCursor cursor(Memo2->document());
    // One edit block makes the whole replacement a single undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // An empty list only removes the selected text, inserting nothing.
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text);
    // textChanged then reaches contentsEdited, which marks the file modified and the results
    // stale.
    cursor.endEditBlock();
}

deposit::CalcSettings TForm1::calcSettings() const {
    return CalcSettings;
}

QStringList TForm1::recordItems() const {
    // The record summaries come from the list's model.
    return ListBox1->recordModel()->summaries();
}

int TForm1::selectedRecord() const {
    return ListBox1->selectedRow();
}

QString TForm1::recordExplanation(int index) const {
    return m_explanations.value(index);
}

// nullopt when the explanations hold no formula terms for the index; otherwise the record's day
// together with its terms.
std::optional<deposit::RecordFormula> TForm1::recordFormula(int index) const {
    const std::optional<deposit::StretchTerms> terms = m_explanations.formulaTerms(index);
    if (!terms)
        return std::nullopt;
    return deposit::RecordFormula{m_explanations.recordDay(index), *terms};
}

QWidget *TForm1::window() {
    return this;
}

} // namespace ui
