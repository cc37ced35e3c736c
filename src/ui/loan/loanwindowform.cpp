// The loan window's input form: the coefficient formula K, the number of payments and the kind,
// the term and the first payment day, С and П with their "=" buttons and the debt formula, and the
// row of the replay switch and the buttons.
#include "ui/common/editaids.h"
#include "ui/common/forms.h"
#include "ui/dialogs/formulaparts.h"
#include "ui/loan/loanformula.h"
#include "ui/loan/loanwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The formula's labels and fields use the large font; buttons, the switch and the grid keep the
// window's own.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setFont(FormulaFont(19));
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int width) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFont(FormulaFont(19));
    e->setFixedWidth(width);
    return e;
}

QPushButton *EqualsButton(QWidget *parent, const char *name) {
    auto *b = new QPushButton(QStringLiteral("="), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(25, 25);
    return b;
}

} // namespace

QLayout *LoanWindow::buildCoefficientRow() {
    // Row 1: К = 1 + (rate % ⁄ payments per year × 100%) = value.
    auto *label1 = MakeLabel(this, "rateLabel", QStringLiteral("Коэффициент процентной ставки, К = 1 +"));
    rateEdit_ = MakeEdit(this, "rateEdit", 90);
    auto *label2 = MakeLabel(this, "ratePercentLabel", QStringLiteral("%"));
    perYearEdit_ = MakeEdit(this, "perYearEdit", 60);
    auto *label3 = MakeLabel(this, "timesHundredLabel", QStringLiteral("× 100%"));
    coefficientLabel_ = MakeLabel(this, "coefficientLabel", QString());
    coefficientLabel_->setMinimumWidth(150);

    auto *numerator = new QHBoxLayout;
    numerator->setSpacing(4);
    numerator->addStretch(1);
    numerator->addWidget(rateEdit_);
    numerator->addWidget(label2);
    numerator->addStretch(1);
    auto *denominator = new QHBoxLayout;
    denominator->setSpacing(4);
    denominator->addStretch(1);
    denominator->addWidget(perYearEdit_);
    denominator->addWidget(label3);
    denominator->addStretch(1);
    auto *fraction = new QVBoxLayout;
    fraction->setSpacing(3);
    fraction->addLayout(numerator);
    fraction->addWidget(FractionBar(this));
    fraction->addLayout(denominator);

    auto *coefficientRow = new QHBoxLayout;
    coefficientRow->setSpacing(4);
    coefficientRow->addWidget(label1);
    auto *image1 = NewParenthesis(true, this);
    image1->setObjectName(QStringLiteral("openParenthesis"));
    coefficientRow->addWidget(image1);
    coefficientRow->addLayout(fraction);
    auto *image2 = NewParenthesis(false, this);
    image2->setObjectName(QStringLiteral("closeParenthesis"));
    coefficientRow->addWidget(image2);
    coefficientRow->addSpacing(4);
    coefficientRow->addWidget(coefficientLabel_);
    coefficientRow->addStretch(1);
    return coefficientRow;
}

QLayout *LoanWindow::buildCountRow() {
    // Row 2: n.
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(MakeLabel(this, "countLabel", QStringLiteral("Количество платежей, n =")));
    countEdit_ = MakeEdit(this, "countEdit", 90);
    countRow->addWidget(countEdit_);
    countRow->addStretch(1);
    auto *kindLabel = new QLabel(QStringLiteral("Платежи:"), this);
    countRow->addWidget(kindLabel);
    kindBox_ = new QComboBox(this);
    kindBox_->setObjectName(QStringLiteral("LoanKind"));
    kindBox_->addItems({QStringLiteral("аннуитетные"), QStringLiteral("дифференцированные")});
    kindLabel->setBuddy(kindBox_);
    countRow->addWidget(kindBox_);
    return countRow;
}

QLayout *LoanWindow::buildTermRow() {
    // Row 3: the term.
    auto *termRow = new QHBoxLayout;
    termRow->addWidget(MakeLabel(this, "termLabel", QStringLiteral("Срок займа с")));
    startEdit_ = MakeEdit(this, "startEdit", 125);
    startEdit_->setInputMask(QStringLiteral("99.99.9999;_")); // '.' whatever the regional settings
    startEdit_->setText(QStringLiteral("01.01.2100"));
    termRow->addWidget(startEdit_);
    termRow->addWidget(NewCalendarButton(startEdit_, this));
    termRow->addWidget(MakeLabel(this, nullptr, QStringLiteral("на")));
    monthsEdit_ = MakeEdit(this, "monthsEdit", 70);
    termRow->addWidget(monthsEdit_);
    termRow->addWidget(MakeLabel(this, nullptr, QStringLiteral("мес.")));
    termEndLabel_ = MakeLabel(this, "termEndLabel", QString());
    termRow->addSpacing(8);
    termRow->addWidget(termEndLabel_);
    termRow->addStretch(1);
    // A first payment day of its own: a loan issued on one day and paid on another.
    auto *firstPaymentLabel = new QLabel(QStringLiteral("Первый платеж:"), this);
    termRow->addWidget(firstPaymentLabel);
    firstPaymentEdit_ = new QLineEdit(this);
    firstPaymentEdit_->setObjectName(QStringLiteral("firstPaymentEdit"));
    firstPaymentEdit_->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    firstPaymentEdit_->setFixedWidth(firstPaymentEdit_->fontMetrics().horizontalAdvance(u'0') * 12 + 12);
    firstPaymentEdit_->setToolTip(
        QStringLiteral("Дата первого платежа, если платежи идут не в день выдачи займа: позже выдачи и не "
                       "позже чем через два месяца. Дальнейшие платежи — в тот же день месяца. Пусто — "
                       "первый платеж через период после выдачи"));
    firstPaymentLabel->setBuddy(firstPaymentEdit_);
    termRow->addWidget(firstPaymentEdit_);
    termRow->addWidget(NewCalendarButton(firstPaymentEdit_, this));
    return termRow;
}

QLayout *LoanWindow::buildMoneyRows() {
    // Rows 4 and 5: С and П with their "=" buttons; the debt formula at their right.
    auto *money = new QGridLayout;
    money->setHorizontalSpacing(6);
    money->addWidget(MakeLabel(this, "loanLabel", QStringLiteral("Сумма взятого займа, С")), 0, 0);
    loanButton_ = EqualsButton(this, "loanButton");
    money->addWidget(loanButton_, 0, 1);
    loanEdit_ = MakeEdit(this, "loanEdit", 160);
    money->addWidget(loanEdit_, 0, 2);
    money->addWidget(MakeLabel(this, nullptr, QStringLiteral("руб.")), 0, 3);
    money->addWidget(MakeLabel(this, "paymentLabel", QStringLiteral("Сумма платежа, П")), 1, 0);
    paymentButton_ = EqualsButton(this, "paymentButton");
    money->addWidget(paymentButton_, 1, 1);
    paymentEdit_ = MakeEdit(this, "paymentEdit", 160);
    money->addWidget(paymentEdit_, 1, 2);
    paymentUnit_ = MakeLabel(this, nullptr, QStringLiteral("руб."));
    money->addWidget(paymentUnit_, 1, 3);
    // A differentiated loan has no one payment: its first and last payments stand in the row.
    paymentsLabel_ = MakeLabel(this, "DifferentiatedPayments", QString());
    paymentsLabel_->hide();
    money->addWidget(paymentsLabel_, 1, 1, 1, 3);
    money->setColumnMinimumWidth(4, 24);
    debtFormula_ = NewDebtFormula(this);
    money->addWidget(debtFormula_, 0, 5, 2, 1, Qt::AlignCenter);
    money->setColumnStretch(6, 1);
    return money;
}

QLayout *LoanWindow::buildActionsRow() {
    // Row 6: the replay switch and the buttons.
    auto *actions = new QHBoxLayout;
    replayBox_ = new QCheckBox(QStringLiteral("Вычислить с учетом данных \"Приход\" и \"Расход\""), this);
    replayBox_->setObjectName(QStringLiteral("replayBox"));
    actions->addWidget(replayBox_);
    actions->addStretch(1);
    computeButton_ = new QPushButton(QStringLiteral("Вычислить"), this);
    computeButton_->setObjectName(QStringLiteral("computeButton"));
    computeButton_->setDefault(true);
    actions->addWidget(computeButton_);
    copyButton_ = new QPushButton(QStringLiteral("Скопировать"), this);
    copyButton_->setObjectName(QStringLiteral("copyButton"));
    copyButton_->setToolTip(QStringLiteral(
        "В текстовое поле \"Расход\" копирует значения из столбцов таблицы \"Дата\" и \"К оплате\""));
    actions->addWidget(copyButton_);
    return actions;
}

} // namespace ui
