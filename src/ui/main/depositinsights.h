// Beside the record list: the calculation year by year ("По годам": the yearly table with its
// totals, the effective annual rate and the notes on the tax), the tax settings, the exports of the
// records and of the yearly table as CSV, and the report page for print and PDF.
#pragma once

#include "deposit/reportmodel.h"
#include "ui/common/reportexport.h"

#include <QImage>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QMenu;

namespace ui {

class RecordListView;
class YearlySummaryModel;

// The yearly table: Ctrl+C and the context menu copy the selected cells, tab-separated.
class YearlySummaryView : public QTableView {
    Q_OBJECT
public:
    explicit YearlySummaryView(QWidget *parent = nullptr);
    // The selected cells as lines of tab-separated texts (the rectangle they span; cells inside it
    // that are not selected stay empty).
    QString selectionText() const;
    QAction *copyAction() const { return m_copy; }
    // Shares the width among the shown columns (see the .cpp).
    void fitColumns();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *m_copy = nullptr;
    QFont m_baseFont;
    bool m_fitting = false;
};

// "По годам": the table, the effective rate and the notes.
class YearlySummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit YearlySummaryPanel(QWidget *parent = nullptr);
    // Shows the yearly table, the effective rate and the notes of a report.
    void setReport(const deposit::DepositReport &report);
    void clear();
    void setStale(bool stale);

    YearlySummaryModel *model() const { return m_model; }
    YearlySummaryView *table() const { return m_table; }
    QLabel *rateLabel() const { return m_rate; }
    QLabel *notesLabel() const { return m_notes; }
    QLabel *insuranceLabel() const { return m_insurance; } // the insurance limit, when exceeded

    // The notes under the table: the tax of the years (or where to turn it on) and the accuracy of
    // the figures.
    static QStringList Notes(const deposit::DepositReport &report);

private:
    YearlySummaryModel *m_model = nullptr;
    YearlySummaryView *m_table = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_notes = nullptr;
    QScrollArea *m_notesArea = nullptr; // holds m_notes
    QLabel *m_insurance = nullptr;
    QPalette m_tablePalette, m_ownPalette;
};

// The tabs in the record list's place: "Записи" (the list itself), "По годам" and "График". The summary
// and the chart follow the list: whenever the list shows another calculation (or none), they are made
// again from its records; a point clicked in the chart selects its record in the list.
class BalanceChartView;
class ProgramSettings;

class DepositInsights : public QTabWidget {
    Q_OBJECT
public:
    // Draws the balance chart of a run into an image of the given size (none: the report has no chart).
    using ChartRenderer = std::function<QImage(const deposit::DepositRun &run, QSize size)>;

    // The tax settings are read from settings now and saved there when the user changes them.
    DepositInsights(RecordListView *recordList, ProgramSettings &settings, QWidget *parent);
    ~DepositInsights() override;

    // Puts the tabs in their place; the pages take their size at once (the list's visible rows count
    // before the window is shown).
    void place(const QRect &geometry);

    // The menu commands: the exports, print and PDF (into the file menu) and the tax settings.
    void addExportActions(QMenu *menu);
    void addTaxAction(QMenu *menu);
    void setChartRenderer(ChartRenderer renderer) { m_chart = std::move(renderer); }
    // The calculation of the results the list is about to show: the report tells its inputs.
    void setCalculation(const deposit::Calculation &calculation) { m_calculation = calculation; }
    // Greys the summary while the results are out of date.
    void setStale(bool stale);

    // The yearly summary, brought up to date with the calculation shown (made when first needed).
    YearlySummaryPanel *summaryPanel() const;
    // The chart, brought up to date with the calculation shown (it is built when first needed).
    BalanceChartView *chartView() const;
    const deposit::DepositSummary &summary() const;
    // The report of the calculation shown: its inputs, years, notes and records.
    const deposit::DepositReport &depositReport() const;
    const deposit::TaxSettings &taxSettings() const { return m_tax; }
    // The calculation shown, null when there is none.
    const deposit::DepositRun *run() const;
    // "С dd.mm.yyyy остаток превышает страховую сумму ..." of the shown calculation, or empty.
    QString insuranceText() const;

    // The report page: the calculation's name and date, the yearly table, the effective rate, the
    // chart and the records.
    PrintableReport report() const;

    // The commands.
    void editTaxSettings();
    void exportRecords();
    void exportYears();
    void previewAndPrint();
    void exportPdf();
    void exportXlsx();
    // Shows the records tab with the record selected (a point clicked in the chart).
    void selectRecord(int record);

    QAction *TaxAction = nullptr;           // "Налог на проценты..."
    QAction *ExportRecordsAction = nullptr; // "Экспорт записей в CSV..."
    QAction *ExportYearsAction = nullptr;   // "Экспорт итогов по годам в CSV..."
    QAction *PrintAction = nullptr; // "Предварительный просмотр и печать..."
    QAction *PdfAction = nullptr;   // "Экспорт в PDF..."
    QAction *XlsxAction = nullptr;  // "Экспорт в Excel..."

signals:
    // The yearly summary was made again (another calculation or other tax settings).
    void summaryChanged();

private:
    void applyPlace();
    void updateChart() const;
    void refreshSummary() const;
    void resultChanged();
    void updateSummary();
    void updateActions();
    QString calcFileName() const;
    QString reportTitle() const;

    RecordListView *m_list = nullptr;
    ProgramSettings &m_settings;
    QRect m_placed; // the record list's place, given by the window
    YearlySummaryPanel *m_panel = nullptr;
    BalanceChartView *m_chartView = nullptr;
    std::shared_ptr<const deposit::DepositRun> m_run;
    deposit::Calculation m_calculation;
    mutable deposit::DepositReport m_report;
    QString m_computedOn; // the day the shown calculation was made, "dd.mm.yyyy"
    deposit::TaxSettings m_tax;
    ChartRenderer m_chart;
    mutable bool m_chartPending = false;   // the chart still shows an earlier calculation
    mutable bool m_summaryPending = false; // so does the yearly summary
};

} // namespace ui
