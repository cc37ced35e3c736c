#include "ui/loan/loanwindow.h"

#include "deposit/entrylines.h"
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/forms.h"
#include "ui/common/messagebox.h"
#include "ui/common/reportexport.h"
#include "ui/common/windowfit.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/formulaparts.h"
#include "ui/loan/loanchart.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanformula.h"
#include "ui/loan/loanschedulemodel.h"
#include "ui/loan/loansummary.h"
#include "ui/main/mainaccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtNumeric>

#include <cmath>
#include <limits>
#include <optional>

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

LoanWindow::LoanWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Вычисление кредитного потенциала"));
    // A window that can grow (the schedule takes the room) and be maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Row 1: К = 1 + (rate % ⁄ payments per year × 100%) = value.
    auto *label1 = MakeLabel(this, "Label1", QStringLiteral("Коэффициент процентной ставки, К = 1 +"));
    rateEdit_ = MakeEdit(this, "Edit1", 90);
    auto *label2 = MakeLabel(this, "Label2", QStringLiteral("%"));
    perYearEdit_ = MakeEdit(this, "Edit2", 60);
    auto *label3 = MakeLabel(this, "Label3", QStringLiteral("× 100%"));
    coefficientLabel_ = MakeLabel(this, "Label4", QString());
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
    image1->setObjectName(QStringLiteral("Image1"));
    coefficientRow->addWidget(image1);
    coefficientRow->addLayout(fraction);
    auto *image2 = NewParenthesis(false, this);
    image2->setObjectName(QStringLiteral("Image2"));
    coefficientRow->addWidget(image2);
    coefficientRow->addSpacing(4);
    coefficientRow->addWidget(coefficientLabel_);
    coefficientRow->addStretch(1);

    // Row 2: n.
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(MakeLabel(this, "Label5", QStringLiteral("Количество платежей, n =")));
    countEdit_ = MakeEdit(this, "Edit3", 90);
    countRow->addWidget(countEdit_);
    countRow->addStretch(1);
    auto *kindLabel = new QLabel(QStringLiteral("Платежи:"), this);
    countRow->addWidget(kindLabel);
    kindBox_ = new QComboBox(this);
    kindBox_->setObjectName(QStringLiteral("LoanKind"));
    kindBox_->addItems({QStringLiteral("аннуитетные"), QStringLiteral("дифференцированные")});
    kindLabel->setBuddy(kindBox_);
    countRow->addWidget(kindBox_);

    // Row 3: the term.
    auto *termRow = new QHBoxLayout;
    termRow->addWidget(MakeLabel(this, "Label6", QStringLiteral("Срок займа с")));
    startEdit_ = MakeEdit(this, "MaskEdit1", 125);
    startEdit_->setInputMask(QStringLiteral("99.99.9999;_")); // '.' whatever the regional settings
    startEdit_->setText(QStringLiteral("01.01.2100"));
    termRow->addWidget(startEdit_);
    termRow->addWidget(MakeLabel(this, nullptr, QStringLiteral("на")));
    monthsEdit_ = MakeEdit(this, "Edit4", 70);
    termRow->addWidget(monthsEdit_);
    termRow->addWidget(MakeLabel(this, nullptr, QStringLiteral("мес.")));
    termEndLabel_ = MakeLabel(this, "Label7", QString());
    termRow->addSpacing(8);
    termRow->addWidget(termEndLabel_);
    termRow->addStretch(1);
    // A first payment day of its own: a loan issued on one day and paid on another.
    auto *firstPaymentLabel = new QLabel(QStringLiteral("Первый платеж:"), this);
    termRow->addWidget(firstPaymentLabel);
    firstPaymentEdit_ = new QLineEdit(this);
    firstPaymentEdit_->setObjectName(QStringLiteral("FirstPaymentEdit"));
    firstPaymentEdit_->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    firstPaymentEdit_->setFixedWidth(firstPaymentEdit_->fontMetrics().horizontalAdvance(u'0') * 12 + 12);
    firstPaymentEdit_->setToolTip(
        QStringLiteral("Дата первого платежа, если платежи идут не в день выдачи займа: позже выдачи и не "
                       "позже чем через два месяца. Дальнейшие платежи — в тот же день месяца. Пусто — "
                       "первый платеж через период после выдачи"));
    firstPaymentLabel->setBuddy(firstPaymentEdit_);
    termRow->addWidget(firstPaymentEdit_);

    // Rows 4 and 5: С and П with their "=" buttons; the debt formula at their right.
    auto *money = new QGridLayout;
    money->setHorizontalSpacing(6);
    money->addWidget(MakeLabel(this, "Label8", QStringLiteral("Сумма взятого займа, С")), 0, 0);
    loanButton_ = EqualsButton(this, "Button1");
    money->addWidget(loanButton_, 0, 1);
    loanEdit_ = MakeEdit(this, "Edit5", 160);
    money->addWidget(loanEdit_, 0, 2);
    money->addWidget(MakeLabel(this, nullptr, QStringLiteral("руб.")), 0, 3);
    money->addWidget(MakeLabel(this, "Label9", QStringLiteral("Сумма платежа, П")), 1, 0);
    paymentButton_ = EqualsButton(this, "Button2");
    money->addWidget(paymentButton_, 1, 1);
    paymentEdit_ = MakeEdit(this, "Edit6", 160);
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

    // Row 6: the replay switch and the buttons.
    auto *actions = new QHBoxLayout;
    replayBox_ = new QCheckBox(QStringLiteral("Вычислить с учетом данных \"Приход\" и \"Расход\""), this);
    replayBox_->setObjectName(QStringLiteral("CheckBox1"));
    actions->addWidget(replayBox_);
    actions->addStretch(1);
    computeButton_ = new QPushButton(QStringLiteral("Вычислить"), this);
    computeButton_->setObjectName(QStringLiteral("Button3"));
    computeButton_->setDefault(true);
    actions->addWidget(computeButton_);
    copyButton_ = new QPushButton(QStringLiteral("Скопировать"), this);
    copyButton_->setObjectName(QStringLiteral("Button4"));
    copyButton_->setToolTip(QStringLiteral(
        "В текстовое поле \"Расход\" копирует значения из столбцов таблицы \"Дата\" и \"К оплате\""));
    actions->addWidget(copyButton_);

    scheduleView_ = new QTableView(this);
    scheduleView_->setObjectName(QStringLiteral("StringGrid1"));
    gridModel_ = new ScheduleGridModel(scheduleView_);
    scheduleView_->setModel(gridModel_);
    // The designed size of the schedule is its default; it grows with the window and gives up
    // height on a small screen.
    scheduleView_->setMinimumSize(713, 120);
    scheduleView_->resize(713, 233);
    scheduleView_->setFont(FormulaFont(13));
    scheduleView_->horizontalHeader()->setFont(FormulaFont(13));
    scheduleView_->verticalHeader()->setVisible(false);
    scheduleView_->verticalHeader()->setMinimumSectionSize(20);
    scheduleView_->verticalHeader()->setDefaultSectionSize(20);
    scheduleView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    scheduleView_->horizontalHeader()->setHighlightSections(false);
    scheduleView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scheduleView_->setSelectionMode(QAbstractItemView::SingleSelection);
    scheduleView_->setWordWrap(false);

    // The early repayments: the table, its buttons and the line that names a bad cell.
    auto *extrasPage = new QWidget(this);
    extrasView_ = new QTableView(extrasPage);
    extrasView_->setObjectName(QStringLiteral("ExtrasGrid"));
    extrasModel_ = new LoanExtrasModel(extrasView_);
    extrasView_->setModel(extrasModel_);
    extrasView_->setItemDelegate(new LoanExtrasDelegate(extrasView_));
    extrasView_->setMinimumSize(200, 60);
    extrasView_->setSelectionMode(QAbstractItemView::SingleSelection);
    extrasView_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    extrasView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    addExtraButton_ = new QPushButton(QStringLiteral("Добавить"), extrasPage);
    addExtraButton_->setObjectName(QStringLiteral("AddExtra"));
    addExtraButton_->setAutoDefault(false);
    removeExtraButton_ = new QPushButton(QStringLiteral("Удалить"), extrasPage);
    removeExtraButton_->setObjectName(QStringLiteral("RemoveExtra"));
    removeExtraButton_->setAutoDefault(false);
    extrasFault_ = new QLabel(extrasPage);
    extrasFault_->setObjectName(QStringLiteral("ExtrasFault"));
    extrasFault_->setStyleSheet(QStringLiteral("color: #b00000"));
    extrasFault_->setWordWrap(true);
    auto *extrasButtons = new QHBoxLayout;
    extrasButtons->addWidget(addExtraButton_);
    extrasButtons->addWidget(removeExtraButton_);
    extrasButtons->addWidget(extrasFault_, 1);
    auto *extrasLayout = new QVBoxLayout(extrasPage);
    extrasLayout->setContentsMargins(0, 4, 0, 0);
    extrasLayout->addWidget(extrasView_, 1);
    extrasLayout->addLayout(extrasButtons);

    summary_ = new LoanSummary(this);
    auto *costsPage = new QWidget(this);
    auto *summaryScroll = new QScrollArea(costsPage);
    summaryScroll->setFrameShape(QFrame::NoFrame);
    summaryScroll->setWidgetResizable(true);
    summaryScroll->setWidget(summary_);
    // What a bank adds to the interest: a fee on the first day and the insurance of every year.
    auto *costsRow = new QHBoxLayout;
    auto *feeLabel = new QLabel(QStringLiteral("Комиссия, руб.:"), costsPage);
    costsRow->addWidget(feeLabel);
    feeEdit_ = new QLineEdit(costsPage);
    feeEdit_->setObjectName(QStringLiteral("LoanFee"));
    feeEdit_->setFixedWidth(80);
    feeEdit_->setToolTip(QStringLiteral("Единовременная комиссия, уплаченная в день выдачи займа"));
    feeLabel->setBuddy(feeEdit_);
    costsRow->addWidget(feeEdit_);
    auto *insuranceLabel = new QLabel(QStringLiteral("Страхование в год:"), costsPage);
    costsRow->addWidget(insuranceLabel);
    insuranceEdit_ = new QLineEdit(costsPage);
    insuranceEdit_->setObjectName(QStringLiteral("LoanInsurance"));
    insuranceEdit_->setFixedWidth(80);
    insuranceEdit_->setPlaceholderText(QStringLiteral("руб. или %"));
    insuranceEdit_->setToolTip(QStringLiteral("Страхование за год: сумма в рублях или процент остатка долга "
                                              "(например 0,5%); платится в день выдачи займа и в каждую "
                                              "годовщину до последнего платежа"));
    insuranceLabel->setBuddy(insuranceEdit_);
    costsRow->addWidget(insuranceEdit_);
    costsRow->addStretch(1);
    auto *summaryPage = costsPage;
    auto *summaryLayout = new QVBoxLayout(costsPage);
    summaryLayout->setContentsMargins(8, 6, 0, 0);
    summaryLayout->addLayout(costsRow);
    summaryLayout->addWidget(summaryScroll, 1);
    chart_ = new LoanChartView(this);

    // Export and print of the schedule, at the right of the tabs.
    auto *exports = new QWidget(this);
    auto *exportsLayout = new QHBoxLayout(exports);
    exportsLayout->setContentsMargins(0, 0, 0, 2);
    exportsLayout->setSpacing(4);
    const auto exportButton = [exports, exportsLayout](const char *name, const QString &text,
                                                       const QString &tip) {
        auto *b = new QPushButton(text, exports);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        exportsLayout->addWidget(b);
        return b;
    };
    auto *csvButton = exportButton("ExportCsv", QStringLiteral("CSV..."),
                                   QStringLiteral("Сохранить график платежей в файл CSV"));
    auto *pdfButton = exportButton("ExportPdf", QStringLiteral("PDF..."),
                                   QStringLiteral("Сохранить отчет о кредите в файл PDF"));
    auto *printButton = exportButton("PrintSchedule", QStringLiteral("Печать..."),
                                     QStringLiteral("Просмотреть и напечатать отчет о кредите"));

    // The pages under their tabs; the schedule keeps the window's whole width.
    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("LoanTabs"));
    tabBar_->setDocumentMode(true);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    pages_ = new QStackedWidget(this);
    const auto addPage = [this](QWidget *page, const QString &title) {
        tabBar_->addTab(title);
        pages_->addWidget(page);
    };
    addPage(scheduleView_, QStringLiteral("График платежей"));
    addPage(summaryPage, QStringLiteral("Итоги"));
    addPage(extrasPage, QStringLiteral("Досрочные погашения"));
    addPage(chart_, QStringLiteral("Диаграмма"));
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    staleLabel_ = new QLabel(QStringLiteral("Результаты устарели: нажмите «Вычислить»"), this);
    staleLabel_->setObjectName(QStringLiteral("LoanStaleLabel"));
    staleLabel_->setStyleSheet(QStringLiteral("color: #b00000"));
    staleLabel_->hide();
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    tabRow->addWidget(tabBar_);
    tabRow->addSpacing(12);
    tabRow->addWidget(staleLabel_);
    tabRow->addStretch(1);
    tabRow->addWidget(exports);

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
    connect(csvButton, &QPushButton::clicked, this, [this] { exportScheduleCsv(); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { exportSchedulePdf(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printSchedule(); });

    // The schedule's columns share its designed width until the window is laid out.
    const int columns = calculators::ScheduleColumns;
    const int width = (scheduleView_->width() - 25) / columns;
    setGrid({calculators::ScheduleHeadings()});
    for (int c = 0; c < columns; ++c)
        scheduleView_->setColumnWidth(c, width);
    updateLoanOptions();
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

void LoanWindow::computeSchedule() {
    MainWindowAccess *main = ActiveMainWindow();
    calculators::LoanRequest request;
    calculators::ScheduleInput in;
    in.texts = texts();
    in.replay = replayBox_->isChecked();
    in.computedPayment = paymentIsComputed();
    if (main) {
        const deposit::Calculation deposit = main->calculation();
        in.income = deposit.deposits;
        in.expense = deposit.withdrawals;
        in.settings = deposit::SettingsTexts(deposit);
    }
    if (!in.replay) {
        request.kind = kindBox_->currentIndex() == 1 ? calculators::LoanKind::Differentiated
                                                     : calculators::LoanKind::Annuity;
        const LoanExtrasModel::Fault fault = extrasModel_->read(loanStart(), &request.extras);
        if (!fault.ok()) {
            // The schedule keeps what it showed; the bad cell is shown.
            showExtraFault(fault.row, fault.column, fault.message);
            return;
        }
    }
    if (!readCosts(request))
        return;
    request.plan = calculators::ReadLoanPlan(in);
    markFields(request.plan);
    const calculators::LoanResult result = calculators::ComputeLoan(request);
    ShowConvertMessages(deposit::DiagnosticMessages(request.plan.diagnostics, result.diagnosticOrder));
    switch (result.status) {
    case calculators::ScheduleResult::Status::Ok:
        showResult(result);
        break;
    case calculators::ScheduleResult::Status::InvalidDates:
        ShowError(QString(), result.message); // the grid keeps what it showed
        break;
    case calculators::ScheduleResult::Status::ExtraOutsideLoan:
        // The early repayments are read row by row, one each: the index is the row.
        showExtraFault(result.badExtra, LoanExtrasModel::DateColumn,
                       QStringLiteral("Досрочные погашения, строка %1: %2.")
                           .arg(result.badExtra + 1)
                           .arg(result.message));
        break;
    case calculators::ScheduleResult::Status::BadFirstPayment: {
        // The schedule keeps what it showed; the field is marked.
        QString why = result.message;
        if (!why.isEmpty())
            why[0] = why[0].toUpper();
        why += u'.';
        MarkFieldInvalid(firstPaymentEdit_, why);
        ShowError(QString(), why);
        break;
    }
    case calculators::ScheduleResult::Status::NoPayments:
        // No schedule for these values.
        result_ = {};
        setGrid({calculators::ScheduleHeadings()});
        chart_->setRows({});
        summary_->clear();
        updateKindFields();
        setStale(false);
        ShowError(QString(), result.message);
        break;
    }
}

void LoanWindow::showExtraFault(int row, int column, const QString &message) {
    extrasFault_->setText(message);
    extrasModel_->setFault(row, column, message);
    tabBar_->setCurrentIndex(pages_->indexOf(extrasView_->parentWidget()));
    extrasView_->setCurrentIndex(extrasModel_->index(row, column));
    ShowError(QString(), message);
}

bool LoanWindow::readCosts(calculators::LoanRequest &request) {
    double fee = 0;
    const QString feeText = feeEdit_->text().trimmed();
    if (!feeText.isEmpty() &&
        (!support::ReadFloat(feeText, fee, nullptr) || !std::isfinite(fee) || fee < 0)) {
        const QString why = QStringLiteral("Неверная сумма комиссии \"%1\".").arg(feeText);
        MarkFieldInvalid(feeEdit_, why);
        ShowError(QString(), why);
        return false;
    }
    QString insuranceText = insuranceEdit_->text().trimmed();
    const bool percent = insuranceText.endsWith(u'%');
    if (percent)
        insuranceText.chop(1);
    double insurance = 0;
    if (!insuranceText.isEmpty() &&
        (!support::ReadFloat(insuranceText.trimmed(), insurance, nullptr) || !std::isfinite(insurance) ||
         insurance < 0 || (percent && insurance > 100))) {
        const QString why = QStringLiteral("Неверное значение страхования \"%1\": нужна сумма в рублях или "
                                           "процент остатка долга, например 0,5%.")
                                .arg(insuranceEdit_->text().trimmed());
        MarkFieldInvalid(insuranceEdit_, why);
        ShowError(QString(), why);
        return false;
    }
    MarkFieldInvalid(feeEdit_, QString());
    MarkFieldInvalid(insuranceEdit_, QString());
    request.fee = fee;
    request.insurance = calculators::LoanInsurance{insurance, percent};
    return true;
}

void LoanWindow::setStale(bool stale) {
    if (stale && result_.rows.isEmpty())
        stale = false; // nothing shown that could mislead
    if (stale == stale_)
        return;
    stale_ = stale;
    staleLabel_->setVisible(stale);
    // Greyed as a disabled control's text: still readable, plainly not current.
    for (QWidget *w : {static_cast<QWidget *>(scheduleView_), static_cast<QWidget *>(summary_),
                       static_cast<QWidget *>(chart_)})
        w->setEnabled(!stale);
}

void LoanWindow::updateKindFields() {
    const bool differentiated = !replayBox_->isChecked() && kindBox_->currentIndex() == 1;
    paymentEdit_->setVisible(!differentiated);
    paymentButton_->setVisible(!differentiated);
    paymentUnit_->setVisible(!differentiated);
    debtFormula_->setVisible(!differentiated);
    paymentsLabel_->setVisible(differentiated);
    const calculators::LoanTotals &t = result_.totals;
    paymentsLabel_->setText(
        t.payments > 0 ? QStringLiteral("первый %1 руб., последний %2 руб.")
                             .arg(support::MoneyText(t.firstPayment), support::MoneyText(t.lastPayment))
                       : QString());
}

void LoanWindow::showResult(const calculators::LoanResult &result) {
    result_ = result;
    QList<bool> extraRows, closingRows;
    extraRows.reserve(result.rows.size());
    closingRows.reserve(result.rows.size());
    for (const calculators::LoanRow &r : result.rows) {
        extraRows.append(r.extra);
        closingRows.append(r.closing);
    }
    gridModel_->setGrid(calculators::ScheduleGrid(calculators::PaymentRows(result.rows)), extraRows,
                        closingRows);
    QList<std::optional<double>> after;
    after.reserve(result.rows.size());
    for (const calculators::LoanRow &r : result.rows)
        after.append(r.paymentAfter);
    gridModel_->setPaymentsAfter(after);
    chart_->setRows(result.rows);
    summary_->setResult(result);
    extrasModel_->setFault(-1, -1, QString());
    updateKindFields();
    setStale(false);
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
                   DialogKind::Question) != DialogResult::Button1)
        return;
    main->setExpenseLines(lines);
}

QDialog *CreateLoanWindow(QWidget *parent) {
    return new LoanWindow(parent);
}

} // namespace ui
