// DepositSettingsDialog: the precise settings of the calculation (rate changes, prolongations, extra accrual
// dates, dates without accrual and the five switches of OptionFlags).
#include "ui/dialogs/depositsettingsdialog.h"

#include "deposit/validation.h"
#include "support/convert.h"
#include "ui/common/editaids.h"
#include "ui/common/forms.h"
#include "ui/common/glyphs.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/windowfit.h"
#include "ui/common/windowhelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

namespace ui {

namespace {

// The dialog's fixed client size, set in the constructor; arrange() also uses kClientWidth - 4 as
// the right limit of the last list caption.
constexpr int kClientWidth = 656;
constexpr int kClientHeight = 303;
// Space kept between a control and the neighbour it pushes or is boxed in by in arrange().
constexpr int kGap = 6;
constexpr int kMaxFields = 255;

// The %1 takes the text of the chosen radio button, so the constructor, arrange() and
// yearEndChosen() all build the caption the same way; the static string is made once, on the first
// call.
const QString &YearEndCaption() {
    static const QString s = QStringLiteral("Начислять проценты каждое %1");
    return s;
}

// Plain text, so a caption is never read as rich text; top alignment keeps two-line captions
// starting at their designed top. The dialog, as parent, owns the label.
QLabel *NewLabel(const QString &name, const QString &text, const QRect &r, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(r);
    return l;
}

// The vertical scroll bar is fixed on or off rather than appearing with the line count. Tab moves
// on along the tab order set in the constructor instead of typing a tab into the list.
QPlainTextEdit *NewMemo(const QString &name, const QRect &r, bool scrollBar, QWidget *parent) {
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setGeometry(r);
    memo->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    return memo;
}

// One helper serves both QCheckBox and QRadioButton, since both are built from a text and a
// parent.
template <class Button>
Button *NewCheck(const QString &name, const QString &text, const QRect &r, QWidget *parent) {
    auto *b = new Button(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

// Width a check box or radio button needs for a caption.
int CaptionWidth(QAbstractButton *b, const QString &caption) {
    // The caption is set only to read sizeHint() and is then restored, so the visible text stays
    // as it was; arrange() uses this to measure captions the box is not showing yet.
    const QString old = b->text();
    b->setText(caption);
    const int w = b->sizeHint().width();
    b->setText(old);
    return w;
}

} // namespace

DepositSettingsDialog::DepositSettingsDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("depositSettingsDialog"));
    setWindowTitle(QStringLiteral("Точные настройки вычисления"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Only a larger font is brought down; a font already 8 points or smaller is kept.
    QFont f = font();
    if (f.pointSizeF() > 8.0)
        f.setPointSizeF(8.0); // the design's font size: 13-pixel lines
    setFont(f);
    // The window cannot be resized, so arrange() has to fit the captions inside these bounds.
    setFixedSize(kClientWidth, kClientHeight);

    // The rectangles are the designed pixel places; arrange() later adjusts them to the real font.
    initialRateLabel =
        NewLabel(QStringLiteral("initialRateLabel"),
                 QStringLiteral("Процент годовых с момента открытия вклада:"), QRect(8, 8, 238, 13), this);
    initialRateEdit = new QLineEdit(this);
    initialRateEdit->setObjectName(QStringLiteral("initialRateEdit"));
    initialRateEdit->setGeometry(256, 8, 65, 21);
    initialRateEdit->setToolTip(QStringLiteral("Проценты автоматически изменятся при их вводе"));
    rateChangesLabel = NewLabel(QStringLiteral("rateChangesLabel"),
                                QStringLiteral("Изменение процентов:\nДата:           Процент:"),
                                QRect(8, 32, 117, 26), this);
    rateChangesEdit = NewMemo(QStringLiteral("rateChangesEdit"), QRect(8, 64, 153, 161), true, this);
    prolongationLabel =
        NewLabel(QStringLiteral("prolongationsLabel"),
                 QStringLiteral("Пролонгация:\nДата:           Процент:"), QRect(168, 32, 108, 26), this);
    prolongationsEdit = NewMemo(QStringLiteral("prolongationsEdit"), QRect(168, 64, 153, 161), false, this);
    accrualDatesLabel = NewLabel(QStringLiteral("accrualDatesLabel"),
                                 QStringLiteral("Даты начисления процентов:"), QRect(328, 8, 149, 13), this);
    accrualDatesEdit = NewMemo(QStringLiteral("accrualDatesEdit"), QRect(328, 24, 153, 201), true, this);
    excludedDatesLabel =
        NewLabel(QStringLiteral("excludedDatesLabel"), QStringLiteral("НЕ начислять проценты (даты):"),
                 QRect(488, 8, 159, 13), this);
    excludedDatesEdit = NewMemo(QStringLiteral("excludedDatesEdit"), QRect(488, 24, 161, 201), true, this);
    mathRoundingBox = NewCheck<QCheckBox>(QStringLiteral("mathRoundingBox"),
                                          QStringLiteral("Использовать математическое округление процентов"),
                                          QRect(8, 232, 305, 17), this);
    zeroingBox = NewCheck<QCheckBox>(QStringLiteral("zeroingBox"),
                                     QStringLiteral("Обнуление процентов при начислении"),
                                     QRect(8, 248, 217, 17), this);
    yearEndBox =
        NewCheck<QCheckBox>(QStringLiteral("yearEndBox"), YearEndCaption().arg(QStringLiteral("31 декабря")),
                            QRect(8, 264, 233, 17), this);
    yearEndRoundingBox =
        NewCheck<QCheckBox>(QStringLiteral("yearEndRoundingBox"), QStringLiteral("с учетом округления"),
                            QRect(240, 264, 137, 17), this);
    dec31Button = NewCheck<QRadioButton>(QStringLiteral("dec31Button"), QStringLiteral("31 декабря"),
                                         QRect(8, 280, 81, 17), this);
    jan1Button = NewCheck<QRadioButton>(QStringLiteral("jan1Button"), QStringLiteral("01 января"),
                                        QRect(96, 280, 81, 17), this);
    // The default before any loading; loadSettings() sets the choice from the flags on every
    // showing. The toggled connections are made further down, so this check does not call
    // yearEndChosen(); the year-end caption already names 31 декабря from its construction.
    dec31Button->setChecked(true);
    helpButton = new QPushButton(this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setGeometry(544, 272, 27, 25);
    // Enter on the focused help button opens the help, not "OK".
    helpButton->setAutoDefault(true);
    helpButton->setToolTip(QStringLiteral("Справка по округлению процентов и флажкам настроек"));
    helpButton->setAccessibleName(QStringLiteral("Справка"));
    // loadSettings() sets the glyph again on each showing.
    SetStandardGlyph(helpButton, StandardGlyph::Help);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(576, 272, 75, 25);
    // Enter in the rate edit presses "OK" (acceptSettings); in the lists Enter starts a new line.
    okButton->setDefault(true);

    // Empty lists show what a line looks like.
    rateChangesEdit->setPlaceholderText(QStringLiteral("дд.мм.гггг процент"));
    prolongationsEdit->setPlaceholderText(QStringLiteral("дд.мм.гггг процент"));
    accrualDatesEdit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    excludedDatesEdit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));

    // arrange() reads the positions of neighbouring controls, so it runs only after every control
    // exists. KeepHintsWhileHovered() acts on the controls that have a hint at the time of the
    // call, so the tool tips are set before it.
    arrange();
    KeepHintsWhileHovered(this);
    AddRedoKeys(this);

    setTabOrder(initialRateEdit, rateChangesEdit);
    setTabOrder(rateChangesEdit, prolongationsEdit);
    setTabOrder(prolongationsEdit, accrualDatesEdit);
    setTabOrder(accrualDatesEdit, excludedDatesEdit);
    setTabOrder(excludedDatesEdit, mathRoundingBox);
    setTabOrder(mathRoundingBox, zeroingBox);
    setTabOrder(zeroingBox, yearEndBox);
    setTabOrder(yearEndBox, yearEndRoundingBox);
    setTabOrder(yearEndRoundingBox, dec31Button);
    setTabOrder(dec31Button, jan1Button);
    setTabOrder(jan1Button, helpButton);
    setTabOrder(helpButton, okButton);

    // toggled fires for both radio buttons, false for the one switched off; only the one switched
    // on updates the caption.
    connect(dec31Button, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            yearEndChosen(dec31Button);
    });
    connect(jan1Button, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            yearEndChosen(jan1Button);
    });
    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    // "OK" does not close the dialog by itself: acceptSettings() calls accept() only when all four
    // lists pass.
    connect(okButton, &QPushButton::clicked, this, [this] { acceptSettings(); });
}

// Captions keep their designed places while they fit; a caption wider than its place narrows
// (labels boxed in by their neighbours) or pushes the control beside it to the right.
void DepositSettingsDialog::arrange() {
    // Texts boxed in on the right: the rate label by its edit, the list captions by the next list.
    const auto box = [](QLabel *l, int right) {
        // The width grows to the text's need plus 2 but never past the right limit and never below
        // the design; the height holds every line at the current line height. Example:
        // initialRateLabel at x 8 with its edit at 256 gets a limit of 252, so it is at most 244
        // wide.
        const QStringList lines = l->text().split(u'\n');
        const int w = FitFontToWidth(l, lines, right - l->x());
        const int h = std::max(l->height(), int(lines.size()) * l->fontMetrics().height());
        l->setGeometry(l->x(), l->y(), std::max(l->width(), std::min(w + 2, right - l->x())), h);
    };
    box(initialRateLabel, initialRateEdit->x() - 4);
    box(rateChangesLabel, prolongationLabel->x() - kGap);
    box(prolongationLabel, accrualDatesLabel->x() - kGap);
    box(accrualDatesLabel, excludedDatesLabel->x() - kGap);
    box(excludedDatesLabel, kClientWidth - 4);
    // The list captions of two lines end above the lists.
    for (QLabel *l : {rateChangesLabel, prolongationLabel})
        if (l->y() + l->height() > rateChangesEdit->y())
            l->setFixedHeight(rateChangesEdit->y() - l->y());

    // widen only ever makes a button wider, never narrower than its design.
    const auto widen = [](QAbstractButton *b, int width) {
        b->resize(std::max(b->width(), width), b->height());
    };
    widen(mathRoundingBox, mathRoundingBox->sizeHint().width());
    widen(zeroingBox, zeroingBox->sizeHint().width());
    // Measured for both day names, so switching the radio buttons never makes the caption
    // overflow. Then the rounding box moves right of it: a 250-wide yearEndBox at x 8 puts it at
    // max(240, 8 + 250 + 6) = 264.
    widen(yearEndBox, std::max(CaptionWidth(yearEndBox, YearEndCaption().arg(QStringLiteral("31 декабря"))),
                               CaptionWidth(yearEndBox, YearEndCaption().arg(QStringLiteral("01 января")))));
    yearEndRoundingBox->move(std::max(yearEndRoundingBox->x(), yearEndBox->x() + yearEndBox->width() + kGap),
                             yearEndRoundingBox->y());
    widen(yearEndRoundingBox, yearEndRoundingBox->sizeHint().width());
    widen(dec31Button, dec31Button->sizeHint().width());
    jan1Button->move(std::max(jan1Button->x(), dec31Button->x() + dec31Button->width() + kGap),
                     jan1Button->y());
    widen(jan1Button, jan1Button->sizeHint().width());

    // The button's frame and padding width: its size hint minus the width of its text. When "OK"
    // does not fit the designed 75 pixels, its font is fitted to 75 minus that chrome, so the
    // button keeps its place.
    const int okChrome = std::max(0, okButton->sizeHint().width() -
                                         okButton->fontMetrics().horizontalAdvance(okButton->text()));
    if (okButton->sizeHint().width() > okButton->width())
        FitFontToWidth(okButton, {okButton->text()}, okButton->width() - okChrome);
}

std::optional<deposit::Calculation> DepositSettingsDialog::edit(const deposit::Calculation &calculation) {
    // The copy is loaded into the controls when showEvent runs, and acceptSettings() overwrites
    // it. Any exec result other than Accepted, such as the title-bar close or Escape, returns
    // nothing and leaves the caller's calculation untouched.
    m_calculation = calculation;
    if (ExecModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_calculation;
}

void DepositSettingsDialog::showEvent(QShowEvent *event) {
    // Show events the program triggers are not spontaneous; those from the window system, such as
    // a restore after minimising, are. Reloading only on the former keeps the user's edits across
    // a restore.
    const bool first = !event->spontaneous();
    if (first) {
        loadSettings();
        CenterOnScreen(this);
        FitIntoScreen(this);
    }
    QDialog::showEvent(event);
    // The notice is posted through a zero timer so it comes after the dialog is on screen. It is
    // skipped if the dialog was closed in the meantime.
    if (first &&
        std::any_of(m_unseen.begin(), m_unseen.end(), [](const auto &lines) { return !lines.empty(); }))
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                tellUnseenLines();
        });
}

// Each line MemoLines() returns becomes one SettingsLine holding only its text.
deposit::SettingsLines DepositSettingsDialog::BoxLines(const QPlainTextEdit *memo) {
    deposit::SettingsLines lines;
    for (const QString &text : MemoLines(memo))
        lines.push_back({text});
    return lines;
}

deposit::SettingsLines DepositSettingsDialog::FillBox(const deposit::SettingsLines &lines, int skip,
                                                      QPlainTextEdit *memo) {
    // FillBox appends to whatever the box holds, so loadSettings() clears the boxes first. The
    // rest starts right after the shown lines. Example: {"a","b","","c"} shows a and b and returns
    // {"","c"}; a rest of {"",""} returns nothing, so those empty lines are dropped on "OK".
    const deposit::SettingsLines shown = deposit::LinesInEffect(lines, skip);
    QStringList texts = MemoLines(memo);
    for (const deposit::SettingsLine &line : shown)
        texts << line.text;
    SetMemoLines(memo, texts);
    const deposit::SettingsLines rest(lines.begin() + qsizetype(shown.size()), lines.end());
    const bool anyLine = std::any_of(rest.begin(), rest.end(),
                                     [](const deposit::SettingsLine &l) { return !l.text.isEmpty(); });
    return anyLine ? rest : deposit::SettingsLines();
}

void DepositSettingsDialog::tellUnseenLines() {
    // The names follow the order of m_unseen's indices. Only lines with text are counted: a rest
    // of {"","c"} reports 1.
    static const char16_t *const names[] = {u"Изменение процентов", u"Пролонгация",
                                            u"Даты начисления процентов", u"НЕ начислять проценты (даты)"};
    QStringList parts;
    for (size_t i = 0; i < m_unseen.size(); ++i) {
        const auto unseen = std::count_if(m_unseen[i].begin(), m_unseen[i].end(),
                                          [](const deposit::SettingsLine &l) { return !l.text.isEmpty(); });
        if (unseen == 0)
            continue;
        parts << QStringLiteral("\"%1\": не показано строк: %2")
                     .arg(QString::fromUtf16(names[i]), QString::number(unseen));
    }
    if (parts.isEmpty())
        return;
    ShowNotice(QString(),
               QStringLiteral("Окно показывает строки списков, которые учитываются в расчете (не более "
                              "255, до первой пустой). Остальные строки сохранятся без изменений, но в "
                              "расчете не учитываются.\n\n") +
                   parts.join(u'\n'));
}

// The flag positions 1 to 4 match the check boxes in this order, and acceptSettings() writes them
// back in the same order. Both loops must keep the same order.
void DepositSettingsDialog::loadSettings() {
    SetStandardGlyph(helpButton, StandardGlyph::Help);
    rateChangesEdit->clear();
    prolongationsEdit->clear();
    accrualDatesEdit->clear();
    excludedDatesEdit->clear();
    initialRateEdit->setText(m_calculation.rate);
    // The rate changes share their list with the rate in the file: one line fewer is read.
    m_unseen[0] = FillBox(m_calculation.rateChanges, 1, rateChangesEdit);
    m_unseen[1] = FillBox(m_calculation.prolongations, 0, prolongationsEdit);
    m_unseen[2] = FillBox(m_calculation.accrualDates, 0, accrualDatesEdit);
    m_unseen[3] = FillBox(m_calculation.excludedDates, 0, excludedDatesEdit);
    const QString &flags = m_calculation.flags.text();
    int position = 1;
    for (QCheckBox *box : {mathRoundingBox, zeroingBox, yearEndBox, yearEndRoundingBox})
        box->setChecked(deposit::SettingFlag(flags, position++));
    // A year-end choice of 1 means 31 December; any other value selects 1 January.
    QRadioButton *choice = deposit::YearEndChoice(flags) == 1 ? dec31Button : jan1Button;
    choice->setChecked(true);
    yearEndChosen(choice); // also when it was already checked
    initialRateEdit->setFocus();
}

void DepositSettingsDialog::yearEndChosen(QRadioButton *sender) {
    if (sender)
        yearEndBox->setText(YearEndCaption().arg(sender->text()));
}

void DepositSettingsDialog::showHelp() {
    ShowSettingsHelp(this);
}

void DepositSettingsDialog::acceptSettings() {
    // All four lists are checked, each reporting every bad line (selected while its message shows).
    const auto check = [](QPlainTextEdit *memo, const QString &caption) {
        const QStringList lines = MemoLines(memo);
        return deposit::ValidateEntryDates(lines, caption, true, EntryLineReporter(memo, lines));
    };
    const bool ok1 = check(rateChangesEdit, QStringLiteral("Изменение процентов"));
    const bool ok2 = check(prolongationsEdit, QStringLiteral("Пролонгация"));
    const bool ok3 = check(accrualDatesEdit, QStringLiteral("Даты начисления процентов"));
    const bool ok4 = check(excludedDatesEdit, QStringLiteral("НЕ начислять проценты (даты)"));
    if (!(ok1 && ok2 && ok3 && ok4)) {
        // The first bad line stays selected once the messages are read.
        for (QPlainTextEdit *memo :
             {rateChangesEdit, prolongationsEdit, accrualDatesEdit, excludedDatesEdit}) {
            const QStringList lines = MemoLines(memo);
            for (int i = 0; i < lines.size(); ++i)
                if (!support::IsDateText(lines.at(i).left(10))) {
                    SelectMemoLine(memo, i);
                    return;
                }
        }
        return;
    }

    // The lines the boxes did not show follow theirs, as they were.
    const auto join = [this](const QPlainTextEdit *memo, size_t list) {
        deposit::SettingsLines lines = BoxLines(memo);
        lines.insert(lines.end(), m_unseen[list].begin(), m_unseen[list].end());
        return lines;
    };
    m_calculation.rate = initialRateEdit->text();
    m_calculation.rateChanges = join(rateChangesEdit, 0);
    if (m_calculation.rateChanges.empty())
        m_calculation.rateChanges.push_back({}); // the file writes the rate's list as "rate|"
    m_calculation.prolongations = join(prolongationsEdit, 1);
    m_calculation.accrualDates = join(accrualDatesEdit, 2);
    m_calculation.excludedDates = join(excludedDatesEdit, 3);
    // Five characters: the four boxes as 1/0, then 1 for 31 December or 2 for 1 January. Example:
    // only mathematical rounding on with 1 January chosen gives "10002".
    QString flags;
    for (QCheckBox *box : {mathRoundingBox, zeroingBox, yearEndBox, yearEndRoundingBox})
        flags += box->isChecked() ? u'1' : u'0';
    flags += dec31Button->isChecked() ? u'1' : u'2';
    m_calculation.flags = deposit::OptionFlags(flags);
    // Ends exec with Accepted, so edit() returns the calculation written above.
    accept();
}

} // namespace ui
