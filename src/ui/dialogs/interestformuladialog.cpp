#include "ui/dialogs/interestformuladialog.h"

#include "deposit/entrylines.h"
#include "deposit/interestcore.h"
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/windowfit.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/formulaparts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The date fields: dd.mm.yyyy with '.' as separator whatever the regional settings, so that
// what they hold is always a date the program can read.
constexpr const char *DateMask = "99.99.9999;_";

QFont FormulaFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(19);
    return f;
}

// The formula's labels and fields use the large font; the rest of the dialog keeps the
// window's own.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(align);
    l->setFont(FormulaFont());
    return l;
}

// A field is at least its designed width and as wide as its whole value (up to half the screen,
// beyond which the value scrolls in the field).
void FitFieldToText(QLineEdit *e, int least) {
    const QFontMetrics fm(e->font());
    const int chrome = std::max(0, e->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x')));
    int most = 4000;
    if (const QScreen *screen = e->screen() ? e->screen() : QGuiApplication::primaryScreen())
        most = std::max(least, screen->availableGeometry().width() / 2);
    const int need = fm.horizontalAdvance(e->displayText()) + fm.averageCharWidth() + chrome;
    const int width = std::clamp(need, least, most);
    if (e->minimumWidth() != width || e->maximumWidth() != width)
        e->setFixedWidth(width);
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int width) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFont(FormulaFont());
    e->setAlignment(Qt::AlignCenter);
    FitFieldToText(e, width);
    QObject::connect(e, &QLineEdit::textChanged, e, [e, width] { FitFieldToText(e, width); });
    return e;
}

qint32 ToInt32(qint64 v) {
    return static_cast<qint32>(v);
}

} // namespace

InterestFormulaDialog::InterestFormulaDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("interestFormulaDialog"));
    setWindowTitle(QStringLiteral("Формула для вычисления процентов"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    createControls();
    arrangeControls();

    for (QLineEdit *e : {daysEdit, yearLengthEdit, amountEdit, rateEdit, interestEdit}) {
        connect(e, &QLineEdit::textChanged, this, [this] { recompute(); });
        // Enter asks for the result: the fields that cannot be read are reported then.
        connect(e, &QLineEdit::returnPressed, this, [this] { compute(true); });
    }
    for (QLineEdit *e : {endDateEdit, startDateEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { countDays(); });
    for (QRadioButton *r : {solveInterestButton, solveRateButton})
        connect(r, &QRadioButton::clicked, this, [this] { showSolvedFor(); });

    // The dialog takes the size its contents need.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The controls row by row; the order they are made in is the order of the keyboard focus.
void InterestFormulaDialog::createControls() {
    // Row 1: end date − start date = days.
    datesLabel = MakeLabel(this, "datesLabel", QStringLiteral("Разность дат:"));
    endDateEdit = MakeEdit(this, "endDateEdit", 100);
    endDateEdit->setInputMask(QLatin1String(DateMask));
    endDateEdit->setText(QStringLiteral("01.01.2100"));
    minusLabel = MakeLabel(this, "minusLabel", QStringLiteral("−"), Qt::AlignCenter);
    startDateEdit = MakeEdit(this, "startDateEdit", 100);
    startDateEdit->setInputMask(QLatin1String(DateMask));
    startDateEdit->setText(QStringLiteral("01.01.2099"));
    datesEqualsLabel = MakeLabel(this, "Label2b", QStringLiteral("="), Qt::AlignCenter);
    dayCountLabel = MakeLabel(this, "dayCountLabel", QString());
    dayCountLabel->setMinimumWidth(50);

    solveInterestButton = new QRadioButton(QStringLiteral("Вычислить сумму процентов"), this);
    solveInterestButton->setObjectName(QStringLiteral("solveInterestButton"));
    solveInterestButton->setChecked(true);
    solveRateButton = new QRadioButton(QStringLiteral("Вычислить процентную ставку"), this);
    solveRateButton->setObjectName(QStringLiteral("solveRateButton"));

    // Row 2: days ⁄ year length × amount × rate% ⁄ 100% = interest.
    daysEdit = MakeEdit(this, "daysEdit", 60);
    yearLengthEdit = MakeEdit(this, "yearLengthEdit", 60);
    daysTimesLabel = MakeLabel(this, "Label4a", QStringLiteral("×"), Qt::AlignCenter);
    amountEdit = MakeEdit(this, "amountEdit", 120);
    amountTimesLabel = MakeLabel(this, "Label4b", QStringLiteral("×"), Qt::AlignCenter);
    rateEdit = MakeEdit(this, "rateEdit", 80);
    percentLabel = MakeLabel(this, "percentLabel", QStringLiteral("%"));
    solvedRateLabel = MakeLabel(this, "solvedRateLabel", QString(), Qt::AlignCenter);
    solvedRateLabel->setStyleSheet(QStringLiteral("color: blue;"));
    solvedRateLabel->setMinimumWidth(80);
    solvedRateLabel->setVisible(false);
    hundredPercentLabel = MakeLabel(this, "hundredPercentLabel", QStringLiteral("100%"), Qt::AlignCenter);
    equalsLabel = MakeLabel(this, "Label4c", QStringLiteral("="), Qt::AlignCenter);
    interestLabel = MakeLabel(this, "interestLabel", QString());
    interestLabel->setStyleSheet(QStringLiteral("color: blue;"));
    interestLabel->setMinimumWidth(100);
    interestEdit = MakeEdit(this, "interestEdit", 100);
    interestEdit->setVisible(false);

    // Row 3: amount + interest = total.
    sumLabel = MakeLabel(this, "sumLabel", QString());
    totalLabel = MakeLabel(this, "totalLabel", QString());
    totalLabel->setStyleSheet(QStringLiteral("color: green;"));
}

// The three rows laid out: the dates, the formula with its fraction bars, the total with the modes.
void InterestFormulaDialog::arrangeControls() {
    auto *datesRow = new QHBoxLayout;
    datesRow->setSpacing(6);
    datesRow->addWidget(datesLabel);
    datesRow->addWidget(endDateEdit);
    datesRow->addWidget(minusLabel);
    datesRow->addWidget(startDateEdit);
    datesRow->addWidget(datesEqualsLabel);
    datesRow->addWidget(dayCountLabel);
    datesRow->addStretch(1);

    auto *modes = new QVBoxLayout;
    modes->setSpacing(2);
    modes->addWidget(solveInterestButton);
    modes->addWidget(solveRateButton);

    // The formula: each fraction is numerator, bar, denominator; the operators sit on the bars.
    auto *formula = new QGridLayout;
    formula->setHorizontalSpacing(8);
    formula->setVerticalSpacing(3);
    formula->addWidget(daysEdit, 0, 0, Qt::AlignHCenter);
    formula->addWidget(FractionBar(this), 1, 0);
    formula->addWidget(yearLengthEdit, 2, 0, Qt::AlignHCenter);
    formula->addWidget(daysTimesLabel, 0, 1, 3, 1);
    formula->addWidget(amountEdit, 0, 2, 3, 1, Qt::AlignVCenter);
    formula->addWidget(amountTimesLabel, 0, 3, 3, 1);
    auto *rateCell = new QHBoxLayout;
    rateCell->setSpacing(4);
    rateCell->addStretch(1);
    rateCell->addWidget(rateEdit);
    rateCell->addWidget(percentLabel);
    rateCell->addWidget(solvedRateLabel);
    rateCell->addStretch(1);
    formula->addLayout(rateCell, 0, 4);
    formula->addWidget(FractionBar(this), 1, 4);
    formula->addWidget(hundredPercentLabel, 2, 4);
    formula->addWidget(equalsLabel, 0, 5, 3, 1);
    auto *resultCell = new QHBoxLayout;
    resultCell->addWidget(interestLabel);
    resultCell->addWidget(interestEdit);
    formula->addLayout(resultCell, 0, 6, 3, 1);
    formula->setColumnStretch(7, 1);

    // totalLabel follows sumLabel directly, whatever sumLabel's width.
    auto *total = new QHBoxLayout;
    total->setSpacing(0);
    total->addWidget(sumLabel);
    total->addWidget(totalLabel);
    total->addStretch(1);
    // The two modes at the right of the bottom row, in the window's own font.
    total->addSpacing(16);
    total->addLayout(modes);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 12);
    root->setSpacing(12);
    root->addLayout(datesRow);
    root->addLayout(formula);
    root->addLayout(total);
}

void InterestFormulaDialog::showEvent(QShowEvent *event) {
    if (!event->spontaneous()) {
        loadFromMainWindow();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            adjustSize();
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
            FitIntoScreen(this);
        }
    }
    QDialog::showEvent(event);
}

void InterestFormulaDialog::recompute() {
    compute(false);
}

void InterestFormulaDialog::compute(bool report) {
    // Each field the mode reads; one that cannot be read is marked, and its message waits until the
    // user asks for the result (Enter), when it counts as 0 as it always has.
    const bool interestMode = solveInterestButton->isChecked();
    QStringList messages;
    const auto readInt = [&messages](QLineEdit *e) {
        qint64 v = 0;
        QString why;
        const bool ok = support::ReadInt(e->text(), v, &why);
        MarkFieldInvalid(e, ok ? QString() : why);
        if (!ok)
            messages << why;
        return ok ? v : qint64(0);
    };
    const auto readFloat = [&messages](QLineEdit *e, bool used) {
        double v = 0;
        QString why;
        const bool ok = support::ReadFloat(e->text(), v, &why);
        MarkFieldInvalid(e, ok || !used ? QString() : why);
        if (!ok && used)
            messages << why;
        return ok ? v : 0.0;
    };
    const qint32 days = ToInt32(readInt(daysEdit));
    const qint32 yearLength = ToInt32(readInt(yearLengthEdit));
    const double amount = readFloat(amountEdit, true);
    double rate = readFloat(rateEdit, interestMode);
    double interest = readFloat(interestEdit, !interestMode);
    if (!messages.isEmpty()) {
        if (!report)
            return; // the result waits for readable fields
        ShowConvertMessages(messages);
    }
    if (interestMode) {
        if (yearLength == 0)
            return;
        interest = deposit::StretchInterest(days, yearLength, amount, rate);
        interestEdit->setText(support::NumberText(interest));
        MarkFieldInvalid(interestEdit, QString());
    } else {
        if (days == 0 || amount == 0)
            return;
        rate = deposit::StretchRate(days, yearLength, amount, interest);
        rateEdit->setText(support::NumberText(rate));
        MarkFieldInvalid(rateEdit, QString());
    }
    solvedRateLabel->setText(support::NumberText(rate) + QStringLiteral(" %"));
    interestLabel->setText(support::NumberText(interest));
    sumLabel->setText(support::MoneyText(amount) + QStringLiteral(" + ") + support::MoneyText(interest) +
                      QStringLiteral(" = "));
    totalLabel->setText(support::MoneyText(amount + interest) + QStringLiteral(" руб."));
}

void InterestFormulaDialog::countDays() {
    double end = 0, start = 0;
    if (!ui::TextToDate(endDateEdit->text(), end) || !ui::TextToDate(startDateEdit->text(), start))
        return;
    const qint32 days = static_cast<qint32>(std::trunc(end - start));
    dayCountLabel->setText(QString::number(days));
    daysEdit->setText(QString::number(days));
}

void InterestFormulaDialog::showSolvedFor() {
    const bool c = solveInterestButton->isChecked();
    solvedRateLabel->setVisible(!c);
    percentLabel->setVisible(c);
    interestLabel->setVisible(c);
    rateEdit->setVisible(c);
    interestEdit->setVisible(!c);
}

void InterestFormulaDialog::loadFromMainWindow() {
    MainWindowAccess *main = ActiveMainWindow();
    // 1. The formula and its end date: the selected record's last formula, or a 30-day example
    // from today with the first deposit (or 1000000) and the main window's rate as typed.
    QString dayText, yearText, amountText, rateText;
    double endDate = 0;
    const int selected = main ? main->selectedRecord() : -1;
    const std::optional<deposit::RecordFormula> formula =
        (main && selected >= 0) ? main->recordFormula(selected) : std::nullopt;
    if (formula) {
        const deposit::StretchTerms &t = formula->terms;
        endDate = formula->day;
        dayText = QString::number(t.days);
        yearText = QString::number(t.yearLength);
        amountText = support::FormattedNumber(t.balance);
        rateText = support::FormattedNumber(t.rate);
    } else {
        const QStringList income = main ? main->incomeLines() : QStringList();
        const double amount = income.isEmpty() ? 1000000.0 : ui::EntryLineAmount(income.first());
        endDate = std::floor(support::NowDateTime()) + 30;
        dayText = QStringLiteral("30");
        yearText = QString::number(deposit::YearLength(support::CurrentYear()));
        amountText = support::FormattedNumber(amount);
        // The rate as typed, up to a '*' or '/' that would end its place in the formula, without
        // spaces and line breaks.
        const QString typed = main ? main->rateText() : QString();
        rateText =
            support::ExtractField(support::ExtractField(typed + QStringLiteral("/100"), 1, u'*'), 1, u'/');
        rateText.remove(u' ');
        rateText.remove(u'\r');
        rateText.remove(u'\n');
    }
    // 2. The dates fill the day count; the other fields take the formula's pieces.
    endDateEdit->setText(support::DateToText(endDate));
    startDateEdit->setText(support::DateToText(endDate - double(ui::TextToInt(dayText))));
    yearLengthEdit->setText(yearText);
    amountEdit->setText(amountText);
    rateEdit->setText(rateText);
}

QDialog *CreateInterestFormulaDialog(QWidget *parent) {
    return new InterestFormulaDialog(parent);
}

} // namespace ui
