// The loan window's pages under their tabs (the schedule, the totals with the fee and the
// insurance, the early repayments, the chart), the export and print buttons at their right and the
// line that says the figures shown are out of date.
#include "ui/loan/loanchart.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanformula.h"
#include "ui/loan/loanschedulemodel.h"
#include "ui/loan/loansummary.h"
#include "ui/loan/loanwindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

// Builds the read-only schedule grid and its model. It must run before buildTabs, which adds
// scheduleView_ itself as the first page, and the window reaches the grid's data through
// gridModel_ from then on.
QWidget *LoanWindow::buildSchedulePage() {
    scheduleView_ = new QTableView(this);
    scheduleView_->setObjectName(QStringLiteral("scheduleView"));
    // The view is the model's Qt parent, so the model is deleted with the view.
    gridModel_ = new ScheduleGridModel(scheduleView_);
    scheduleView_->setModel(gridModel_);
    // The designed size of the schedule is its default; it grows with the window and gives up
    // height on a small screen.
    scheduleView_->setMinimumSize(713, 120);
    // The view starts at 713 by 233; with a minimum of 713 by 120, only its height gives way on a
    // small screen.
    scheduleView_->resize(713, 233);
    scheduleView_->setFont(FormulaFont(13));
    scheduleView_->horizontalHeader()->setFont(FormulaFont(13));
    // Rows have no number column at the left. Each row is 20 pixels high, and with the minimum
    // also 20, no row gets shorter than that.
    scheduleView_->verticalHeader()->setVisible(false);
    scheduleView_->verticalHeader()->setMinimumSectionSize(20);
    scheduleView_->verticalHeader()->setDefaultSectionSize(20);
    // The user cannot drag the column widths, and selecting a cell does not highlight its column's
    // header.
    scheduleView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    scheduleView_->horizontalHeader()->setHighlightSections(false);
    // The schedule is computed, never typed: no cell opens an editor, and only one cell at a time
    // can be selected.
    scheduleView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scheduleView_->setSelectionMode(QAbstractItemView::SingleSelection);
    scheduleView_->setWordWrap(false);
    return scheduleView_;
}

// Returns a page whose direct child is extrasView_. showExtraFault finds this page's tab as
// pages_->indexOf(extrasView_->parentWidget()), so the view must stay a direct child of the page
// handed to buildTabs.
QWidget *LoanWindow::buildExtrasPage() {
    // The early repayments: the table, its buttons and the line that names a bad cell.
    auto *extrasPage = new QWidget(this);
    extrasView_ = new QTableView(extrasPage);
    extrasView_->setObjectName(QStringLiteral("ExtrasGrid"));
    extrasModel_ = new LoanExtrasModel(extrasView_);
    extrasView_->setModel(extrasModel_);
    extrasView_->setItemDelegate(new LoanExtrasDelegate(extrasView_));
    extrasView_->setMinimumSize(200, 60);
    extrasView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Unlike the schedule, every cell here can be edited, and any trigger opens its editor.
    extrasView_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    extrasView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    addExtraButton_ = new QPushButton(QStringLiteral("Добавить"), extrasPage);
    addExtraButton_->setObjectName(QStringLiteral("AddExtra"));
    // With autoDefault off, focusing this button in a dialog does not make it the default button
    // that Enter presses.
    addExtraButton_->setAutoDefault(false);
    removeExtraButton_ = new QPushButton(QStringLiteral("Удалить"), extrasPage);
    removeExtraButton_->setObjectName(QStringLiteral("RemoveExtra"));
    removeExtraButton_->setAutoDefault(false);
    // The fault line stays empty until showExtraFault puts a message in it.
    extrasFault_ = new QLabel(extrasPage);
    extrasFault_->setObjectName(QStringLiteral("ExtrasFault"));
    extrasFault_->setStyleSheet(QStringLiteral("color: #b00000"));
    extrasFault_->setWordWrap(true);
    auto *extrasButtons = new QHBoxLayout;
    extrasButtons->addWidget(addExtraButton_);
    extrasButtons->addWidget(removeExtraButton_);
    // The fault line takes all the room to the right of the two buttons and wraps a long message
    // rather than widening the page.
    extrasButtons->addWidget(extrasFault_, 1);
    auto *extrasLayout = new QVBoxLayout(extrasPage);
    extrasLayout->setContentsMargins(0, 4, 0, 0);
    // The table takes every bit of height the page gains; the button row keeps its own height.
    extrasLayout->addWidget(extrasView_, 1);
    extrasLayout->addLayout(extrasButtons);
    return extrasPage;
}

// Builds the totals page: the fee and insurance fields in a row on top, and summary_ in a scroll
// area below. readCosts reads the two fields on each computation.
QWidget *LoanWindow::buildTotalsPage() {
    summary_ = new LoanSummary(this);
    auto *costsPage = new QWidget(this);
    auto *summaryScroll = new QScrollArea(costsPage);
    summaryScroll->setFrameShape(QFrame::NoFrame);
    // The summary is resized to fit the area and scrolls only when its table is larger than the
    // area.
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
    // The field takes either a sum or a percent; readCosts tells them apart by a trailing '%'.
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
    return summaryPage;
}

// Puts the four export and print buttons in one widget, which buildTabs places at the right of the
// tab row.
QWidget *LoanWindow::buildExportButtons() {
    // Export and print of the schedule, at the right of the tabs.
    auto *exports = new QWidget(this);
    auto *exportsLayout = new QHBoxLayout(exports);
    exportsLayout->setContentsMargins(0, 0, 0, 2);
    exportsLayout->setSpacing(4);
    // Makes one button with its object name and tip, adds it to the row in call order and returns
    // it so it can be connected.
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
    auto *xlsxButton = exportButton("ExportXlsx", QStringLiteral("Excel..."),
                                    QStringLiteral("Сохранить отчет о кредите в книгу Excel"));
    auto *printButton = exportButton("PrintSchedule", QStringLiteral("Печать..."),
                                     QStringLiteral("Просмотреть и напечатать отчет о кредите"));

    // Each click calls the window's own export or print method. Because the window is the
    // connection's context, the connection ends with the window.
    connect(csvButton, &QPushButton::clicked, this, [this] { exportScheduleCsv(); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { exportSchedulePdf(); });
    connect(xlsxButton, &QPushButton::clicked, this, [this] { exportScheduleXlsx(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printSchedule(); });
    return exports;
}

// Makes tabBar_ and pages_ and returns the rows for the caller to place. scheduleView_ and chart_
// must already exist, since they become the first and fourth pages.
QLayout *LoanWindow::buildTabs(QWidget *summaryPage, QWidget *extrasPage, QWidget *exports) {
    // The pages under their tabs; the schedule keeps the window's whole width.
    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("LoanTabs"));
    // The tabs keep their natural width and draw no base line beneath them.
    tabBar_->setDocumentMode(true);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    pages_ = new QStackedWidget(this);
    // Each tab and its page are added together, so tab i always shows page i. Both the
    // currentChanged connection and showExtraFault rely on this.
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
    // The mark has a line of its own above the tabs: it wraps in a narrow window and never takes
    // the tabs' room.
    staleLabel_->setWordWrap(true);
    // The vertical Minimum policy lets the label grow to as many lines as it wraps into, but never
    // shrink below its hint.
    staleLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The label stays hidden until setStale shows it.
    staleLabel_->hide();
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    tabRow->addWidget(tabBar_);
    // The stretch pushes the export buttons to the right end of the row.
    tabRow->addStretch(1);
    tabRow->addWidget(exports);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(2);
    rows->addWidget(staleLabel_);
    rows->addLayout(tabRow);
    return rows;
}

} // namespace ui
