// The portfolio window's results: computing the portfolio, the members' table and the pages of the
// years, the banks, the calendar and the chart, and the printed report.
#include "ui/portfolio/portfoliowindow.h"

#include "deposit/portfolioreport.h"
#include "deposit/portfolioworkbook.h"
#include "support/convert.h"
#include "ui/common/reportexport.h"
#include "ui/portfolio/portfoliochart.h"
#include "ui/portfolio/portfoliopage.h"

#include <QChartView>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// A results table: cells can't be edited, a click selects the whole row, and the hidden row-number
// column keeps every row at one fixed height instead of sizing rows to their text.
QTableWidget *ResultTable(const QString &name, QWidget *parent) {
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return table;
}

// Notes under a table: wrapped, set at the top left, and selectable with the mouse so the text can
// be copied but not changed.
QLabel *NotesLabel(const QString &name, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Fills a table from rows whose first row holds the headings; the columns from firstNumber on
// are amounts, right-aligned.
void FillTable(QTableWidget *table, const std::vector<QStringList> &rows, int firstNumber) {
    // clear() removes every item and heading; with no rows the table is left without text.
    table->clear();
    if (rows.empty())
        return;
    // Headings of several words on two lines, so that the amounts set the columns' widths.
    QStringList headings = rows.front();
    for (QString &heading : headings) {
        // Breaks a long heading at the space nearest its middle: for "Interest of the year" (20
        // characters) middle is 10, the space before is at 8 and the one after at 11, so the break
        // goes at 11, giving "Interest of" over "the year".
        const qsizetype middle = heading.size() / 2;
        const qsizetype before = heading.lastIndexOf(u' ', middle), after = heading.indexOf(u' ', middle);
        // With a space on one side only, that side is used; when both are equally far, the space
        // before wins.
        const qsizetype at = before < 0                          ? after
                             : after < 0                         ? before
                             : middle - before <= after - middle ? before
                                                                 : after;
        // Headings of ten characters or fewer stay on one line, and a heading with no space (at is
        // -1) or only a leading one (at is 0) is kept whole.
        if (heading.size() > 10 && at > 0)
            heading[at] = u'\n';
    }
    table->setColumnCount(int(headings.size()));
    // The first row is the headings, so data row r goes to table row r - 1.
    table->setRowCount(int(rows.size()) - 1);
    table->setHorizontalHeaderLabels(headings);
    for (size_t r = 1; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (c >= firstNumber)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(int(r - 1), int(c), item);
        }
    // Widths are taken after every item is set, so the two-line headings no longer widen the
    // columns.
    table->resizeColumnsToContents();
}

// Without notes the table is the page itself; with notes the table gets three parts of the height
// to the notes' two, and neither can be collapsed to nothing.
QWidget *Page(QWidget *parent, QWidget *top, QWidget *bottom) {
    if (!bottom)
        return top;
    // The notes under the table, the border between them movable.
    auto *page = new QSplitter(Qt::Vertical, parent);
    page->addWidget(top);
    page->addWidget(bottom);
    page->setStretchFactor(0, 3);
    page->setStretchFactor(1, 2);
    page->setChildrenCollapsible(false);
    return page;
}

} // namespace

// Four pages in this order: the years with read-only tax notes, the banks with insurance notes,
// the calendar alone and the chart; showResults fills them. The chart is created without a parent
// and handed to the view, which takes ownership of it.
void PortfolioWindow::createResultPages() {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("ResultPages"));
    m_years = ResultTable(QStringLiteral("YearTable"), m_pages);
    m_yearNotes = new QPlainTextEdit(m_pages);
    m_yearNotes->setObjectName(QStringLiteral("YearNotes"));
    m_yearNotes->setReadOnly(true);
    m_pages->addTab(Page(m_pages, m_years, m_yearNotes), QStringLiteral("По годам и налог"));
    m_banks = ResultTable(QStringLiteral("BankTable"), m_pages);
    m_bankNotes = NotesLabel(QStringLiteral("BankNotes"), m_pages);
    m_pages->addTab(Page(m_pages, m_banks, m_bankNotes), QStringLiteral("Страховая сумма по банкам"));
    m_calendar = ResultTable(QStringLiteral("CalendarTable"), m_pages);
    m_pages->addTab(Page(m_pages, m_calendar, nullptr), QStringLiteral("Что предстоит"));
    m_chart = new PortfolioChart;
    m_chartView = new QChartView(m_chart, m_pages);
    m_chartView->setObjectName(QStringLiteral("PortfolioChartView"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_pages->addTab(m_chartView, QStringLiteral("Остатки по банкам"));
}

// The request takes the members as they would be written at the current file name, the tax
// settings from the hook (defaults when the hook is empty) and the current moment; m_report must
// be replaced before showMembers and showResults, which both read it.
void PortfolioWindow::recompute() {
    deposit::PortfolioRequest request;
    request.fileName = m_fileName;
    request.file = fileFor(m_fileName);
    request.tax = m_hooks.taxSettings ? m_hooks.taxSettings() : deposit::TaxSettings{};
    request.now = support::NowDateTime();
    m_report = deposit::ComputePortfolio(request);
    showMembers();
    showResults();
}

// The selection is read before the rows are replaced and selected again afterwards if that row
// still exists. The report's deposits are matched to members by position; a member past the end of
// the report's deposits gets no file name from the report and an empty result.
void PortfolioWindow::showMembers() {
    m_filling = true;
    const int selected = selectedRow();
    m_members->setRowCount(memberCount());
    for (int row = 0; row < memberCount(); ++row) {
        const deposit::PortfolioMember &member = m_file.members[size_t(row)];
        const deposit::PortfolioDeposit *d =
            size_t(row) < m_report.deposits.size() ? &m_report.deposits[size_t(row)] : nullptr;
        // A member whose line could not be read shows its raw text and can't be edited, so only a
        // readable member's bank is editable.
        auto *bank = new QTableWidgetItem(member.problem.isEmpty() ? member.bank : member.text);
        if (!member.problem.isEmpty())
            bank->setFlags(bank->flags() & ~Qt::ItemIsEditable);
        auto *file = new QTableWidgetItem(d ? d->file : member.path);
        file->setFlags(file->flags() & ~Qt::ItemIsEditable);
        file->setToolTip(member.path);
        QString state;
        // A computed deposit shows its period and final balance, a failed one its error in red;
        // without a report entry the cell stays empty.
        if (d && d->computed())
            state = QStringLiteral("%1 – %2, остаток в конце %3 ₽")
                        .arg(support::DateToText(d->firstDay), support::DateToText(d->lastDay),
                             support::GroupedKopecksText(d->finalBalance));
        else if (d)
            state = QStringLiteral("не вычислен: ") + d->error;
        auto *result = new QTableWidgetItem(state);
        result->setFlags(result->flags() & ~Qt::ItemIsEditable);
        if (d && !d->computed())
            result->setForeground(QColor(0xb0, 0x00, 0x20));
        m_members->setItem(row, 0, bank);
        m_members->setItem(row, 1, file);
        m_members->setItem(row, 2, result);
    }
    if (selected >= 0 && selected < memberCount())
        m_members->selectRow(selected);
    m_filling = false;
}

void PortfolioWindow::showResults() {
    using deposit::AmountForm;
    // The years' and banks' first column is text and the rest are amounts; in the calendar the
    // first four columns are text.
    FillTable(m_years, deposit::PortfolioYearRows(m_report, AmountForm::Grouped), 1);
    QStringList notes = deposit::PortfolioTaxNotes(m_report);
    // Each heading line is added only when its list is non-empty, so a report with neither kind of
    // notes leaves the notes blank.
    if (!notes.isEmpty())
        notes.prepend(QStringLiteral("Как получен налог года:"));
    const QStringList shares = deposit::PortfolioShareNotes(m_report);
    if (!shares.isEmpty())
        notes << QStringLiteral("Откуда проценты года:") << shares;
    m_yearNotes->setPlainText(notes.join(u'\n'));
    FillTable(m_banks, deposit::PortfolioBankRows(m_report, AmountForm::Grouped), 1);
    m_bankNotes->setText(deposit::PortfolioInsuranceNotes(m_report).join(u'\n'));
    FillTable(m_calendar, deposit::PortfolioCalendarRows(m_report, AmountForm::Grouped), 4);
    m_chart->setReport(m_report);
    // The rate line is cleared when no deposit could be computed.
    m_rateLine->setText(m_report.anyComputed() ? deposit::PortfolioRateLine(m_report) : QString());
}

// The title comes from the portfolio's file name, and the date is that of the report, not of the
// moment of printing.
void PortfolioWindow::printReport() {
    PreviewAndPrint(this, PortfolioReportPage(m_report, PortfolioReportTitle(m_fileName),
                                              support::DateToText(m_report.today)));
}

void PortfolioWindow::exportPdf() {
    // An unsaved portfolio suggests "Мои вклады"; a saved one whose folder is not writable
    // suggests its own base name in the documents folder.
    const QString name =
        m_fileName.isEmpty() ? QStringLiteral("Мои вклады") : QFileInfo(m_fileName).completeBaseName();
    ExportReportPdf(
        this,
        PortfolioReportPage(m_report, PortfolioReportTitle(m_fileName), support::DateToText(m_report.today)),
        SuggestedExportPath(m_fileName, name, QStringLiteral("pdf")));
}

// The years, banks and calendar as a workbook of numbers and dates.
void PortfolioWindow::exportXlsx() {
    const QString name =
        m_fileName.isEmpty() ? QStringLiteral("Мои вклады") : QFileInfo(m_fileName).completeBaseName();
    ExportWorkbook(this, deposit::PortfolioWorkbookSheets(m_report),
                   SuggestedExportPath(m_fileName, name, QStringLiteral("xlsx")));
}

} // namespace ui
