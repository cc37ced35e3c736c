#include "ui/main/depositinsights.h"

#include "ui/main/balancechart.h"

#include "deposit/depositworkbook.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "ui/common/mainaccess.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/taxsettingsdialog.h"
#include "ui/main/depositreport.h"
#include "ui/main/recordmodel.h"
#include "ui/main/yearlysummarymodel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

namespace ui {

namespace {

// Text and labels in the colours of disabled ones: what is shown no longer matches the entries.
QPalette Greyed(const QPalette &base) {
    QPalette p = base;
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Highlight})
            p.setColor(g, role, base.color(QPalette::Disabled, role));
    return p;
}

QString TaxOffNote() {
    return QStringLiteral("Налог на проценты не учитывается (меню «Расчеты» → «Налог на проценты...»)");
}

} // namespace

// ---- YearlySummaryView ----

YearlySummaryView::YearlySummaryView(QWidget *parent) : QTableView(parent) {
    setObjectName(QStringLiteral("YearlyTable"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_baseFont = font();
    m_copy = new QAction(QStringLiteral("&Копировать"), this);
    m_copy->setObjectName(QStringLiteral("YearlyCopy"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, [this] {
        const QString text = selectionText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    });
}

QString YearlySummaryView::selectionText() const {
    if (!model() || !selectionModel())
        return QString();
    std::map<int, std::map<int, QString>> cells;
    std::set<int> columns;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        cells[index.row()][index.column()] = index.data(YearlySummaryModel::PlainTextRole).toString();
        columns.insert(index.column());
    }
    QString text;
    for (const auto &[row, texts] : cells) {
        QStringList line;
        for (int column = *columns.begin(); column <= *columns.rbegin(); ++column)
            if (!isColumnHidden(column))
                line << (texts.count(column) ? texts.at(column) : QString());
        text += line.join(u'\t');
        text += u'\n';
    }
    return text;
}

// The columns share the table's width: each as wide as its texts (the headings take two lines),
// the room left over spread among them; where they do not fit, the text is narrowed (down to 70 %
// of its width) rather than cut.
void YearlySummaryView::fitColumns() {
    if (!model() || m_fitting)
        return;
    m_fitting = true;
    const int room = viewport()->width() > 50 ? viewport()->width() : width() - 4;
    QList<int> shown;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c))
            shown << c;
    // The longest text of each column (by characters: the figures are digits of one width) and
    // its heading are what is measured, so a calculation over centuries costs no more to fit.
    QStringList widest, headings;
    for (const int c : shown) {
        QString longest;
        for (int r = 0; r < model()->rowCount(); ++r) {
            const QString text = model()->index(r, c).data().toString();
            if (text.size() > longest.size())
                longest = text;
        }
        widest << longest;
        headings << model()->headerData(c, Qt::Horizontal).toString();
    }
    const QFontMetrics headingMetrics(horizontalHeader()->font());
    const auto measure = [&widest, &headings, &headingMetrics](const QFontMetrics &fm) {
        int total = 0;
        for (qsizetype i = 0; i < widest.size(); ++i) {
            int w = fm.horizontalAdvance(widest[i]);
            for (const QString &line : headings[i].split(u'\n'))
                w = std::max(w, headingMetrics.horizontalAdvance(line));
            total += w + 12;
        }
        return total;
    };
    setFont(NarrowFontToFit(m_baseFont, measure, room));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        int w = fontMetrics().horizontalAdvance(widest[i]);
        for (const QString &line : headings[i].split(u'\n'))
            w = std::max(w, headingMetrics.horizontalAdvance(line));
        setColumnWidth(shown[i], w + 12);
    }
    int total = 0;
    for (const int c : shown)
        total += columnWidth(c);
    if (total < room && !shown.isEmpty()) {
        int extra = room - total;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int add = extra / int(shown.size() - i);
            setColumnWidth(shown[i], columnWidth(shown[i]) + add);
            extra -= add;
        }
    }
    m_fitting = false;
}

void YearlySummaryView::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    fitColumns();
}

void YearlySummaryView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    m_copy->setEnabled(selectionModel() && selectionModel()->hasSelection());
    menu.addAction(m_copy);
    menu.exec(event->globalPos());
    m_copy->setEnabled(true);
}

// ---- YearlySummaryPanel ----

YearlySummaryPanel::YearlySummaryPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("YearlySummary"));
    m_model = new YearlySummaryModel(this);
    m_table = new YearlySummaryView(this);
    m_table->setModel(m_model);
    m_rate = new QLabel(this);
    m_rate->setObjectName(QStringLiteral("EffectiveRate"));
    m_rate->setTextFormat(Qt::PlainText);
    m_rate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_insurance = new QLabel(this);
    m_insurance->setObjectName(QStringLiteral("InsuranceNote"));
    m_insurance->setTextFormat(Qt::PlainText);
    m_insurance->setWordWrap(true);
    m_insurance->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("TaxNotes"));
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setWordWrap(true);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long calculation has a note for each taxed year: they scroll below the table, which keeps
    // its room.
    m_notesArea = new QScrollArea(this);
    m_notesArea->setObjectName(QStringLiteral("TaxNotesArea"));
    m_notesArea->setWidget(m_notes);
    m_notesArea->setWidgetResizable(true);
    m_notesArea->setFrameShape(QFrame::NoFrame);
    m_notesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notesArea->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_rate);
    layout->addWidget(m_insurance);
    layout->addWidget(m_notesArea);
    m_tablePalette = m_table->palette();
    m_ownPalette = palette();
    clear();
}

QStringList YearlySummaryPanel::Notes(const deposit::DepositReport &report) {
    QStringList notes = report.taxApplied ? report.taxNotes : QStringList{TaxOffNote()};
    if (!report.accuracyNote.isEmpty())
        notes << report.accuracyNote;
    return notes;
}

void YearlySummaryPanel::setReport(const deposit::DepositReport &report) {
    m_model->setSummary(report.summary);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_table->setColumnHidden(c,
                                 c == m_model->columnOf(YearlySummaryModel::TaxColumn) && !report.taxApplied);
    m_table->fitColumns();
    m_rate->setText(report.rateLine());
    const QStringList notes = Notes(report);
    m_notes->setText(AmountsKeptWhole(notes.join(u'\n')));
    m_notes->setVisible(!notes.isEmpty());
    m_notesArea->setVisible(!notes.isEmpty());
    // Up to six lines of notes show at once; more scroll.
    const int lines = std::min(6, int(notes.size()) * 2);
    m_notesArea->setMaximumHeight(m_notes->fontMetrics().lineSpacing() * lines + 6);
    m_notesArea->setMinimumHeight(
        std::min(m_notes->heightForWidth(std::max(width(), 200)) + 2, m_notesArea->maximumHeight()));
    m_insurance->setText(report.insuranceNote);
    m_insurance->setVisible(!report.insuranceNote.isEmpty());
}

void YearlySummaryPanel::clear() {
    m_model->clear();
    m_rate->setText(QStringLiteral("Нет вычисленного расчета"));
    m_notes->clear();
    m_notes->hide();
    m_notesArea->hide();
    m_insurance->clear();
    m_insurance->hide();
}

void YearlySummaryPanel::setStale(bool stale) {
    m_table->setPalette(stale ? Greyed(m_tablePalette) : m_tablePalette);
    for (QLabel *label : {m_rate, m_notes, m_insurance})
        label->setPalette(stale ? Greyed(m_ownPalette) : m_ownPalette);
}

// ---- DepositInsights ----

DepositInsights::DepositInsights(RecordListView *recordList, ProgramSettings &settings, QWidget *parent)
    : QTabWidget(parent), m_list(recordList), m_settings(settings) {
    setObjectName(QStringLiteral("RecordTabs"));
    setDocumentMode(true);
    setAutoFillBackground(true); // widened over the explanation, it covers it whole
    m_tax = m_settings.taxSettings();
    addTab(recordList, QStringLiteral("Записи"));
    m_panel = new YearlySummaryPanel(this);
    addTab(m_panel, QStringLiteral("По годам"));
    m_chartView = new BalanceChartView(this);
    m_chartView->setObjectName(QStringLiteral("BalanceChart"));
    addTab(m_chartView, QStringLiteral("График"));
    connect(m_chartView, &BalanceChartView::recordClicked, this,
            [this](int record) { selectRecord(record); });
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (currentWidget() == m_chartView)
            updateChart();
        if (currentWidget() == m_panel)
            refreshSummary();
        if (m_placed.isValid())
            applyPlace();
    });
    // The printed chart is laid out at 2/5 of the asked pixels and drawn at 2.5x, so that its labels
    // keep a readable size on the page.
    m_chart = [](const deposit::DepositRun &run, QSize size) {
        return RenderBalanceChart(run, size * 2 / 5, 2.5);
    };

    TaxAction = new QAction(QStringLiteral("Нало&г на проценты..."), this);
    TaxAction->setObjectName(QStringLiteral("taxAction"));
    ExportRecordsAction = new QAction(QStringLiteral("Экспорт &записей в CSV..."), this);
    ExportRecordsAction->setObjectName(QStringLiteral("exportRecordsAction"));
    ExportYearsAction = new QAction(QStringLiteral("Экспорт итогов по &годам в CSV..."), this);
    ExportYearsAction->setObjectName(QStringLiteral("exportYearsAction"));
    PrintAction = new QAction(QStringLiteral("Предварительный п&росмотр и печать..."), this);
    PrintAction->setObjectName(QStringLiteral("printAction"));
    PrintAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PdfAction = new QAction(QStringLiteral("Экспорт в P&DF..."), this);
    PdfAction->setObjectName(QStringLiteral("pdfAction"));
    XlsxAction = new QAction(QStringLiteral("Экспорт в &Excel..."), this);
    XlsxAction->setObjectName(QStringLiteral("xlsxAction"));
    connect(TaxAction, &QAction::triggered, this, [this] { editTaxSettings(); });
    connect(ExportRecordsAction, &QAction::triggered, this, [this] { exportRecords(); });
    connect(ExportYearsAction, &QAction::triggered, this, [this] { exportYears(); });
    connect(PrintAction, &QAction::triggered, this, [this] { previewAndPrint(); });
    connect(PdfAction, &QAction::triggered, this, [this] { exportPdf(); });
    connect(XlsxAction, &QAction::triggered, this, [this] { exportXlsx(); });

    // The list's model is reset whenever it shows another calculation or is emptied.
    connect(m_list->recordModel(), &QAbstractItemModel::modelReset, this, [this] { resultChanged(); });
    resultChanged();
}

DepositInsights::~DepositInsights() = default;

void DepositInsights::addExportActions(QMenu *menu) {
    for (QAction *a : {ExportRecordsAction, ExportYearsAction, PrintAction, PdfAction, XlsxAction}) {
        menu->addAction(a);
        if (QWidget *w = window(); w && !a->shortcut().isEmpty())
            w->addAction(a); // the shortcut works while the menu is closed
    }
}

void DepositInsights::place(const QRect &geometry) {
    m_placed = geometry;
    applyPlace();
}

// "По годам" and "График" have no use for the explanation of a record beside the list: they take
// its room too (up to the window's right margin), so the yearly table and the chart read at the
// window's own size. "Записи" keeps the list's place.
void DepositInsights::applyPlace() {
    QRect geometry = m_placed;
    if (currentWidget() != m_list && parentWidget())
        geometry.setRight(std::max(m_placed.right(), parentWidget()->width() - 8 - 1));
    setGeometry(geometry);
    if (geometry != m_placed)
        raise();
    if (isVisible())
        return; // laid out by the tab widget itself
    const int barHeight = tabBar()->sizeHint().height();
    for (int i = 0; i < count(); ++i)
        widget(i)->resize(geometry.width(), std::max(0, geometry.height() - barHeight));
}

void DepositInsights::addTaxAction(QMenu *menu) {
    menu->addAction(TaxAction);
}

void DepositInsights::setStale(bool stale) {
    m_panel->setStale(stale);
    m_chartView->setStale(stale);
}

void DepositInsights::selectRecord(int record) {
    if (record < 0 || record >= m_list->count())
        return;
    setCurrentWidget(m_list);
    const QModelIndex index = m_list->model()->index(record, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_list->scrollTo(index);
    m_list->setFocus();
}

const deposit::DepositSummary &DepositInsights::summary() const {
    return depositReport().summary;
}

const deposit::DepositReport &DepositInsights::depositReport() const {
    refreshSummary();
    return m_report;
}

YearlySummaryPanel *DepositInsights::summaryPanel() const {
    refreshSummary();
    return m_panel;
}

const deposit::DepositRun *DepositInsights::run() const {
    return m_run.get();
}

void DepositInsights::resultChanged() {
    const deposit::CalculationResult *result = m_list->recordModel()->result();
    m_run =
        result && !result->noDeposits && result->run && !result->run->records.empty() ? result->run : nullptr;
    m_computedOn = m_run ? support::DateToText(support::NowDateTime()) : QString();
    // The chart of a long calculation takes a while to build: it is made when it is first looked at.
    m_chartPending = true;
    if (currentWidget() == m_chartView)
        updateChart();
    updateSummary();
}

void DepositInsights::updateChart() const {
    if (!m_chartPending)
        return;
    m_chartPending = false;
    m_chartView->setRun(m_run);
}

BalanceChartView *DepositInsights::chartView() const {
    updateChart();
    return m_chartView;
}

// The yearly summary (with its effective rate, a search over the whole run) is made when it is
// first looked at: the tab shown, an export, the report.
void DepositInsights::updateSummary() {
    m_summaryPending = true;
    if (currentWidget() == m_panel)
        refreshSummary();
    updateActions();
    emit summaryChanged();
}

void DepositInsights::refreshSummary() const {
    if (!m_summaryPending)
        return;
    m_summaryPending = false;
    m_report = deposit::MakeDepositReport(m_calculation, m_run, m_tax.apply ? &m_tax : nullptr,
                                          m_tax.insuranceLimit);
    if (m_run)
        m_panel->setReport(m_report);
    else
        m_panel->clear();
}

// The status bar's line: found without the whole yearly summary, which waits for its tab.
QString DepositInsights::insuranceText() const {
    if (!m_run)
        return QString();
    const auto excess = deposit::FirstInsuranceExcess(*m_run, m_tax.insuranceLimit);
    return excess ? deposit::InsuranceExcessText(*excess, m_tax.insuranceLimit) : QString();
}

void DepositInsights::updateActions() {
    for (QAction *a : {ExportRecordsAction, ExportYearsAction, PrintAction, PdfAction, XlsxAction})
        a->setEnabled(m_run != nullptr);
}

QString DepositInsights::calcFileName() const {
    const MainWindowAccess *main = ActiveMainWindow();
    return main ? main->calcFileName() : QString();
}

QString DepositInsights::reportTitle() const {
    return DepositReportTitle(calcFileName());
}

void DepositInsights::editTaxSettings() {
    TaxSettingsDialog dialog(m_tax, window());
    if (ExecModal(&dialog) != QDialog::Accepted)
        return;
    m_tax = dialog.settings();
    if (!m_settings.setTaxSettings(m_tax))
        ShowError(QString(),
                  QStringLiteral("Не удалось сохранить настройки налога в файл «%1». Они действуют "
                                 "до закрытия программы.")
                      .arg(m_settings.fileName()));
    updateSummary();
}

void DepositInsights::exportRecords() {
    if (!m_run)
        return;
    ExportCsv(window(), deposit::RecordCsvRows(*m_run),
              SuggestedExportPath(calcFileName(), DepositExportName(calcFileName(), QStringLiteral("записи")),
                                  QStringLiteral("csv")));
}

void DepositInsights::exportYears() {
    if (!m_run)
        return;
    ExportCsv(window(), deposit::YearCsvRows(summary()),
              SuggestedExportPath(calcFileName(),
                                  DepositExportName(calcFileName(), QStringLiteral("по годам")),
                                  QStringLiteral("csv")));
}

PrintableReport DepositInsights::report() const {
    DepositReportInput input;
    input.title = reportTitle();
    input.computedOn = m_computedOn;
    input.report = depositReport();
    input.chart = m_chart;
    return DepositReportPage(input);
}

void DepositInsights::previewAndPrint() {
    if (m_run)
        PreviewAndPrint(window(), report());
}

void DepositInsights::exportPdf() {
    if (m_run)
        ExportReportPdf(window(), report(),
                        SuggestedExportPath(calcFileName(),
                                            DepositExportName(calcFileName(), QStringLiteral("расчет")),
                                            QStringLiteral("pdf")));
}

// The report as a workbook: the inputs, the records and the years as numbers and dates.
void DepositInsights::exportXlsx() {
    if (!m_run)
        return;
    double computedOn = 0;
    support::TextToDate(m_computedOn, computedOn);
    ExportWorkbook(window(), deposit::DepositWorkbookSheets(depositReport(), deposit::DayNumber(computedOn)),
                   SuggestedExportPath(calcFileName(),
                                       DepositExportName(calcFileName(), QStringLiteral("расчет")),
                                       QStringLiteral("xlsx")));
}

} // namespace ui
