#include "ui/loan/loanwindow.h"

#include "deposit/entrylines.h"
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/editaids.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/messagebox.h"
#include "ui/common/windowfit.h"
#include "ui/common/windowhelpers.h"
#include "ui/loan/loanchart.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanschedulemodel.h"
#include "ui/loan/loansummary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace ui {

LoanWindow::LoanWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("loanWindow"));
    setWindowTitle(QStringLiteral("Вычисление кредитного потенциала"));
    // A window that can grow (the schedule takes the room) and be maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // The form, then the pages under their tabs (built in this order: it is the order of Tab).
    QLayout *coefficientRow = buildCoefficientRow();
    QLayout *countRow = buildCountRow();
    QLayout *termRow = buildTermRow();
    QLayout *money = buildMoneyRows();
    QLayout *actions = buildActionsRow();
    buildSchedulePage();
    QWidget *extrasPage = buildExtrasPage();
    QWidget *summaryPage = buildTotalsPage();
    chart_ = new LoanChartView(this);
    QWidget *exports = buildExportButtons();
    QLayout *tabRow = buildTabs(summaryPage, extrasPage, exports);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);
    root->addLayout(coefficientRow);
    root->addLayout(countRow);
    root->addLayout(termRow);
    root->addLayout(money);
    root->addLayout(actions);
    auto *pagesBox = new QVBoxLayout;
    pagesBox->setSpacing(0);
    pagesBox->addLayout(tabRow);
    pagesBox->addWidget(pages_, 1);
    root->addLayout(pagesBox, 1);
    root->setSizeConstraint(QLayout::SetMinimumSize);
    // The grid's columns share the grid's width.
    scheduleView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    KeepHintsWhileHovered(this);
    AddRedoKeys(this);
    connectHandlers();

    // The schedule's columns share its designed width until the window is laid out.
    const int columns = calculators::ScheduleColumns;
    const int width = (scheduleView_->width() - 25) / columns;
    report_.grid = {calculators::ScheduleHeadings()};
    setGrid(report_.grid);
    for (int c = 0; c < columns; ++c)
        scheduleView_->setColumnWidth(c, width);
    updateLoanOptions();
}

void LoanWindow::connectHandlers() {
    for (QLineEdit *e : {rateEdit_, perYearEdit_, countEdit_})
        connect(e, &QLineEdit::textChanged, this, [this] { updateCoefficient(); });
    for (QLineEdit *e : {monthsEdit_, startEdit_})
        connect(e, &QLineEdit::textChanged, this, [this] { updateTermEnd(); });
    connect(loanButton_, &QPushButton::clicked, this, [this] { computeLoanFromPayment(); });
    connect(paymentButton_, &QPushButton::clicked, this, [this] { computePaymentFromLoan(); });
    connect(computeButton_, &QPushButton::clicked, this, [this] { computeSchedule(); });
    connect(replayBox_, &QCheckBox::clicked, this, [this] { computeSchedule(); });
    connect(copyButton_, &QPushButton::clicked, this, [this] { copyScheduleToExpenses(); });
    connect(replayBox_, &QCheckBox::toggled, this, [this] { updateLoanOptions(); });
    connect(kindBox_, &QComboBox::activated, this, [this] {
        updateKindFields();
        computeSchedule();
    });
    connect(addExtraButton_, &QPushButton::clicked, this, [this] { addExtra(); });
    connect(removeExtraButton_, &QPushButton::clicked, this, [this] { removeExtra(); });
    // A changed early repayment leaves the figures shown out of date until the next computation.
    for (const auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(extrasModel_, signal, this, [this] {
            checkExtras();
            setStale(true);
        });
    connect(extrasModel_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles == LoanExtrasModel::FaultRoles())
                    return; // only the mark of a bad cell
                checkExtras();
                setStale(true);
            });
    connect(firstPaymentEdit_, &QLineEdit::textChanged, this, [this] {
        MarkFieldInvalid(firstPaymentEdit_, QString());
        setStale(true);
    });
    for (QLineEdit *e : {loanEdit_, paymentEdit_, feeEdit_, insuranceEdit_})
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (e == loanEdit_ || e == paymentEdit_)
                markFields(calculators::ReadLoanPlan(texts()));
            else
                MarkFieldInvalid(e, QString());
            setStale(true);
        });
}

void LoanWindow::showEvent(QShowEvent *event) {
    if (!event->spontaneous()) {
        loadFromMainWindow();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            if (!m_sized) {
                // The first showing: the designed grid height below the formulas.
                m_sized = true;
                resize(minimumSizeHint() + QSize(0, 233 - 120));
            }
            if (!isMaximized()) {
                QRect r = frameGeometry();
                r.moveCenter(screen->availableGeometry().center());
                move(r.topLeft());
                FitIntoScreen(this);
            }
        }
    }
    QDialog::showEvent(event);
}

calculators::LoanTexts LoanWindow::texts() const {
    return {rateEdit_->text(),   perYearEdit_->text(), countEdit_->text(),   startEdit_->text(),
            monthsEdit_->text(), loanEdit_->text(),    paymentEdit_->text(), firstPaymentEdit_->text()};
}

bool LoanWindow::paymentIsComputed() const {
    calculators::LoanModel probe = model_; // K as the window keeps it
    return paymentEdit_->text() == probe.PaymentFromLoan(calculators::ReadLoanPlan(texts()));
}

void LoanWindow::setGrid(const QList<QStringList> &grid) {
    gridModel_->setGrid(grid);
}

int LoanWindow::gridRowCount() const {
    return int(gridModel_->grid().size());
}

QString LoanWindow::cell(int column, int row) const {
    const QList<QStringList> &grid = gridModel_->grid();
    if (row < 0 || row >= grid.size() || column < 0 || column >= grid.at(row).size())
        return QString();
    return grid.at(row).at(column);
}

void LoanWindow::loadFromMainWindow() {
    MainWindowAccess *main = ActiveMainWindow();
    // 1. The rate as typed in the main window.
    rateEdit_->setText(main ? main->rateText() : QString());
    // 2., 3. Payments per year follow the accrual interval; an interval of 0 fills neither field.
    const qint64 interval = ui::TextToInt(main ? main->intervalText() : QString());
    if (interval != 0) {
        const qint64 perYear = 12 / interval;
        perYearEdit_->setText(QString::number(perYear));
        const qint64 years = ui::TextToInt(main ? main->yearsText() : QString());
        qint64 payments = 0;
        if (qMulOverflow(perYear, years, &payments)) // beyond any count of payments: held at the limit
            payments = ((perYear < 0) != (years < 0)) ? std::numeric_limits<qint64>::min()
                                                      : std::numeric_limits<qint64>::max();
        countEdit_->setText(QString::number(payments));
    }
    // 4.–6. The first deposit is the loan (or 1000000 from today).
    const QStringList income = main ? main->incomeLines() : QStringList();
    double startDay;
    double amount;
    if (!income.isEmpty()) {
        const deposit::ParsedEntry e = ui::ParseEntryLine(income.first());
        startDay = e.day;
        amount = e.amount;
    } else {
        startDay = std::floor(support::NowDateTime());
        amount = 1000000;
    }
    startEdit_->setText(support::DateToText(startDay));
    loanEdit_->setText(support::NumberText(amount));
    // 7., 8. The payment and the schedule.
    computePaymentFromLoan();
    computeSchedule();
}

// While the user types, a text that cannot be read marks its field; the messages wait for "=" or
// "Вычислить".
void LoanWindow::updateCoefficient() {
    const calculators::LoanPlan plan = calculators::ReadLoanPlan(texts());
    markFields(plan);
    coefficientLabel_->setText(model_.Read(plan));
    if (calculators::IsWholeMonthsPerPayment(model_.perYear()))
        monthsEdit_->setText(QString::number(calculators::TermMonths(model_.payments(), model_.perYear())));
    setStale(true);
}

void LoanWindow::updateTermEnd() {
    const calculators::LoanPlan plan = calculators::ReadLoanPlan(texts());
    markFields(plan);
    const QString end = calculators::TermEndLabel(plan);
    if (!end.isEmpty())
        termEndLabel_->setText(end);
    setStale(true);
}

void LoanWindow::markFields(const calculators::LoanPlan &plan) {
    const auto reason = [&plan](std::initializer_list<calculators::DiagnosticSpan> spans) {
        for (const calculators::DiagnosticSpan span : spans)
            if (span.end > span.begin)
                return plan.diagnostics[size_t(span.begin)].message;
        return QString();
    };
    MarkFieldInvalid(rateEdit_, reason({plan.rateText}));
    MarkFieldInvalid(perYearEdit_, reason({plan.perYearText}));
    MarkFieldInvalid(countEdit_, reason({plan.paymentsText}));
    MarkFieldInvalid(startEdit_, reason({plan.startText, plan.startDateText}));
    MarkFieldInvalid(monthsEdit_, reason({plan.monthsText}));
    MarkFieldInvalid(loanEdit_, reason({plan.amountText}));
    MarkFieldInvalid(paymentEdit_, reason({plan.paymentText}));
}

void LoanWindow::computeLoanFromPayment() {
    QString label;
    const calculators::LoanPlan plan = calculators::ReadLoanPlan(texts());
    markFields(plan);
    ShowConvertMessages(deposit::DiagnosticMessages(plan.diagnostics, calculators::ModelDiagnostics(plan)));
    const QString loan = model_.LoanFromPayment(plan, &label);
    coefficientLabel_->setText(label);
    loanEdit_->setText(loan);
}

void LoanWindow::computePaymentFromLoan() {
    QString label;
    const calculators::LoanPlan plan = calculators::ReadLoanPlan(texts());
    markFields(plan);
    ShowConvertMessages(deposit::DiagnosticMessages(plan.diagnostics, calculators::ModelDiagnostics(plan)));
    const QString payment = model_.PaymentFromLoan(plan, &label);
    coefficientLabel_->setText(label);
    paymentEdit_->setText(payment);
}

void LoanWindow::copyScheduleToExpenses() {
    MainWindowAccess *main = ActiveMainWindow();
    if (!main)
        return;
    QStringList lines;
    for (int r = 1; r <= gridRowCount() - 2; ++r)
        lines << cell(0, r) + QLatin1Char(' ') + cell(1, r);
    // The user's own withdrawals are replaced only on consent (the main window can undo it).
    const QStringList current = main->expenseLines();
    if (!current.isEmpty() && current != lines &&
        ShowDialog(QString(),
                   QStringLiteral("Заменить строки списка \"Расход\" (%1) датами и суммами платежей из "
                                  "таблицы?")
                       .arg(current.size()),
                   QStringLiteral("Заменить"), QStringLiteral("Отмена"), QString(),
                   DialogKind::Question) != DialogResult::First)
        return;
    main->setExpenseLines(lines);
}

QDialog *CreateLoanWindow(QWidget *parent) {
    return new LoanWindow(parent);
}

} // namespace ui
