// DepositSettingsDialog: the precise settings of the calculation (rate changes, prolongations, extra accrual
// dates, dates without accrual and the five switches of OptionFlags).
#include "ui/depositsettingsdialog.h"

#include "deposit/validation.h"
#include "platform/glyphs.h"
#include "support/convert.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

namespace ui {

namespace {

constexpr int kClientWidth = 656;
constexpr int kClientHeight = 303;
constexpr int kGap = 6;
constexpr int kMaxFields = 255;

const QString &YearEndCaption() {
    static const QString s = QStringLiteral("Начислять проценты каждое %1");
    return s;
}

QLabel *NewLabel(const QString &name, const QString &text, const QRect &r, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(r);
    return l;
}

QPlainTextEdit *NewMemo(const QString &name, const QRect &r, bool scrollBar, QWidget *parent) {
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setGeometry(r);
    memo->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    return memo;
}

template <class Button>
Button *NewCheck(const QString &name, const QString &text, const QRect &r, QWidget *parent) {
    auto *b = new Button(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

// Width a check box or radio button needs for a caption.
int CaptionWidth(QAbstractButton *b, const QString &caption) {
    const QString old = b->text();
    b->setText(caption);
    const int w = b->sizeHint().width();
    b->setText(old);
    return w;
}

} // namespace

DepositSettingsDialog::DepositSettingsDialog(deposit::CalcSettings &settings, QWidget *parent) : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Точные настройки вычисления"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont f = font();
    if (f.pointSizeF() > 8.0)
        f.setPointSizeF(8.0); // the design's font size: 13-pixel lines
    setFont(f);
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("Процент годовых с момента открытия вклада:"),
                      QRect(8, 8, 238, 13), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(256, 8, 65, 21);
    Edit1->setToolTip(QStringLiteral("Проценты автоматически изменятся при их вводе"));
    Label2 =
        NewLabel(QStringLiteral("Label2"), QStringLiteral("Изменение процентов:\nДата:           Процент:"),
                 QRect(8, 32, 117, 26), this);
    Memo1 = NewMemo(QStringLiteral("Memo1"), QRect(8, 64, 153, 161), true, this);
    Label3 = NewLabel(QStringLiteral("Label3"), QStringLiteral("Пролонгация:\nДата:           Процент:"),
                      QRect(168, 32, 108, 26), this);
    Memo2 = NewMemo(QStringLiteral("Memo2"), QRect(168, 64, 153, 161), false, this);
    Label4 = NewLabel(QStringLiteral("Label4"), QStringLiteral("Даты начисления процентов:"),
                      QRect(328, 8, 149, 13), this);
    Memo3 = NewMemo(QStringLiteral("Memo3"), QRect(328, 24, 153, 201), true, this);
    Label5 = NewLabel(QStringLiteral("Label5"), QStringLiteral("НЕ начислять проценты (даты):"),
                      QRect(488, 8, 159, 13), this);
    Memo4 = NewMemo(QStringLiteral("Memo4"), QRect(488, 24, 161, 201), true, this);
    CheckBox1 = NewCheck<QCheckBox>(QStringLiteral("CheckBox1"),
                                    QStringLiteral("Использовать математическое округление процентов"),
                                    QRect(8, 232, 305, 17), this);
    CheckBox2 =
        NewCheck<QCheckBox>(QStringLiteral("CheckBox2"), QStringLiteral("Обнуление процентов при начислении"),
                            QRect(8, 248, 217, 17), this);
    CheckBox3 =
        NewCheck<QCheckBox>(QStringLiteral("CheckBox3"), YearEndCaption().arg(QStringLiteral("31 декабря")),
                            QRect(8, 264, 233, 17), this);
    CheckBox4 = NewCheck<QCheckBox>(QStringLiteral("CheckBox4"), QStringLiteral("с учетом округления"),
                                    QRect(240, 264, 137, 17), this);
    RadioButton1 = NewCheck<QRadioButton>(QStringLiteral("RadioButton1"), QStringLiteral("31 декабря"),
                                          QRect(8, 280, 81, 17), this);
    RadioButton2 = NewCheck<QRadioButton>(QStringLiteral("RadioButton2"), QStringLiteral("01 января"),
                                          QRect(96, 280, 81, 17), this);
    RadioButton1->setChecked(true);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(544, 272, 27, 25);
    // Enter on the focused help button opens the help, not "OK".
    BitBtn1->setAutoDefault(true);
    BitBtn1->setToolTip(QStringLiteral("Справка по округлению процентов и флажкам настроек"));
    BitBtn1->setAccessibleName(QStringLiteral("Справка"));
    platform::SetStandardGlyph(BitBtn1, 3);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(576, 272, 75, 25);
    Button1->setDefault(true);

    // Empty lists show what a line looks like.
    Memo1->setPlaceholderText(QStringLiteral("дд.мм.гггг процент"));
    Memo2->setPlaceholderText(QStringLiteral("дд.мм.гггг процент"));
    Memo3->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    Memo4->setPlaceholderText(QStringLiteral("дд.мм.гггг"));

    arrange();
    KeepHintsWhileHovered(this);

    setTabOrder(Edit1, Memo1);
    setTabOrder(Memo1, Memo2);
    setTabOrder(Memo2, Memo3);
    setTabOrder(Memo3, Memo4);
    setTabOrder(Memo4, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, CheckBox4);
    setTabOrder(CheckBox4, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, BitBtn1);
    setTabOrder(BitBtn1, Button1);

    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click(RadioButton1);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click(RadioButton2);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Captions keep their designed places while they fit; a caption wider than its place narrows
// (labels boxed in by their neighbours) or pushes the control beside it to the right.
void DepositSettingsDialog::arrange() {
    // Texts boxed in on the right: the rate label by its edit, the list captions by the next list.
    const auto box = [](QLabel *l, int right) {
        const QStringList lines = l->text().split(u'\n');
        const int w = FitFontToWidth(l, lines, right - l->x());
        const int h = std::max(l->height(), int(lines.size()) * l->fontMetrics().height());
        l->setGeometry(l->x(), l->y(), std::max(l->width(), std::min(w + 2, right - l->x())), h);
    };
    box(Label1, Edit1->x() - 4);
    box(Label2, Label3->x() - kGap);
    box(Label3, Label4->x() - kGap);
    box(Label4, Label5->x() - kGap);
    box(Label5, kClientWidth - 4);
    // The list captions of two lines end above the lists.
    for (QLabel *l : {Label2, Label3})
        if (l->y() + l->height() > Memo1->y())
            l->setFixedHeight(Memo1->y() - l->y());

    const auto widen = [](QAbstractButton *b, int width) {
        b->resize(std::max(b->width(), width), b->height());
    };
    widen(CheckBox1, CheckBox1->sizeHint().width());
    widen(CheckBox2, CheckBox2->sizeHint().width());
    widen(CheckBox3, std::max(CaptionWidth(CheckBox3, YearEndCaption().arg(QStringLiteral("31 декабря"))),
                              CaptionWidth(CheckBox3, YearEndCaption().arg(QStringLiteral("01 января")))));
    CheckBox4->move(std::max(CheckBox4->x(), CheckBox3->x() + CheckBox3->width() + kGap), CheckBox4->y());
    widen(CheckBox4, CheckBox4->sizeHint().width());
    widen(RadioButton1, RadioButton1->sizeHint().width());
    RadioButton2->move(std::max(RadioButton2->x(), RadioButton1->x() + RadioButton1->width() + kGap),
                       RadioButton2->y());
    widen(RadioButton2, RadioButton2->sizeHint().width());

    const int okChrome =
        std::max(0, Button1->sizeHint().width() - Button1->fontMetrics().horizontalAdvance(Button1->text()));
    if (Button1->sizeHint().width() > Button1->width())
        FitFontToWidth(Button1, {Button1->text()}, Button1->width() - okChrome);
}

void DepositSettingsDialog::showEvent(QShowEvent *event) {
    if (!event->spontaneous()) {
        FormShow();
        CenterOnScreen(this);
        FitIntoScreen(this);
    }
    QDialog::showEvent(event);
}

QString DepositSettingsDialog::JoinMemoLines(const QStringList &lines) {
    QString s;
    for (const QString &line : lines)
        s += line + u'|';
    s.chop(1);
    return s;
}

void DepositSettingsDialog::FillMemoFromList(int skip, const QString &list, QPlainTextEdit *memo) {
    QStringList lines = MemoLines(memo);
    for (int n = skip + 1; n <= kMaxFields; ++n) {
        const QString field = support::ExtractField(list, n, u'|');
        if (field.isEmpty())
            break;
        lines << field;
    }
    SetMemoLines(memo, lines);
}

void DepositSettingsDialog::FormShow() {
    platform::SetStandardGlyph(BitBtn1, 3);
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    Memo4->clear();
    Edit1->setText(support::ExtractField(m_settings.RateList, 1, u'|'));
    FillMemoFromList(1, m_settings.RateList, Memo1);
    FillMemoFromList(0, m_settings.ProlongList, Memo2);
    FillMemoFromList(0, m_settings.AccrualDateList, Memo3);
    FillMemoFromList(0, m_settings.ExcludedDateList, Memo4);
    for (int i = 1; i <= 4; ++i) {
        if (auto *box = findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(i)))
            box->setChecked(deposit::SettingFlag(m_settings.OptionFlags, i));
    }
    QRadioButton *choice = deposit::YearEndChoice(m_settings.OptionFlags) == 1 ? RadioButton1 : RadioButton2;
    choice->setChecked(true);
    RadioButton1Click(choice); // also when it was already checked
    Edit1->setFocus();
}

void DepositSettingsDialog::RadioButton1Click(QRadioButton *sender) {
    if (sender)
        CheckBox3->setText(YearEndCaption().arg(sender->text()));
}

void DepositSettingsDialog::BitBtn1Click() {
    ShowSettingsHelp(this);
}

void DepositSettingsDialog::Button1Click() {
    // All four lists are checked, each reporting every bad line (selected while its message shows).
    const auto check = [](QPlainTextEdit *memo, const QString &caption) {
        const QStringList lines = MemoLines(memo);
        return deposit::ValidateEntryDates(lines, caption, true, EntryLineReporter(memo, lines));
    };
    const bool ok1 = check(Memo1, QStringLiteral("Изменение процентов"));
    const bool ok2 = check(Memo2, QStringLiteral("Пролонгация"));
    const bool ok3 = check(Memo3, QStringLiteral("Даты начисления процентов"));
    const bool ok4 = check(Memo4, QStringLiteral("НЕ начислять проценты (даты)"));
    if (!(ok1 && ok2 && ok3 && ok4)) {
        // The first bad line stays selected once the messages are read.
        for (QPlainTextEdit *memo : {Memo1, Memo2, Memo3, Memo4}) {
            const QStringList lines = MemoLines(memo);
            for (int i = 0; i < lines.size(); ++i)
                if (!support::IsDateText(lines.at(i).left(10))) {
                    SelectMemoLine(memo, i);
                    return;
                }
        }
        return;
    }

    m_settings.RateList = Edit1->text() + u'|' + JoinMemoLines(MemoLines(Memo1));
    m_settings.ProlongList = JoinMemoLines(MemoLines(Memo2));
    m_settings.AccrualDateList = JoinMemoLines(MemoLines(Memo3));
    m_settings.ExcludedDateList = JoinMemoLines(MemoLines(Memo4));
    QString flags;
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        flags += box->isChecked() ? u'1' : u'0';
    flags += RadioButton1->isChecked() ? u'1' : u'2';
    m_settings.OptionFlags = flags;
    accept();
}

} // namespace ui
