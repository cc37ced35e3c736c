// "Мои вклады": the window of a portfolio file (*.zsp), all of a person's deposits together. Above,
// the deposits (bank, calculation file, how it was computed) with the commands that add, remove
// and open them; below, the pages of the results: the years with the person's tax, the banks with
// the insurance, what is coming and the balances by bank. Every change computes the portfolio again.
#pragma once

#include "deposit/portfolio.h"
#include "ui/common/forms.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QChartView;

namespace ui {

class PortfolioChart;

class PortfolioWindow : public QDialog {
    Q_OBJECT
public:
    explicit PortfolioWindow(PortfolioHooks hooks, QWidget *parent = nullptr);

    // The file commands; those that may drop unsaved changes ask first. True when done.
    void newPortfolio();
    bool openPortfolio();                   // "Открыть...": asks for the file
    bool openFile(const QString &fileName); // the file given
    bool save();                            // to its file, or as "Сохранить как..." does
    bool saveAs();
    bool saveTo(const QString &fileName);
    // The members: a calculation file (asked for, or given), the main window's calculation, the
    // selected line removed, its bank set, opened in the main window.
    bool addCalculationFile();
    bool addMember(const QString &calcFileName, const QString &bank = QString());
    bool addCurrentCalculation();
    void removeSelected();
    void setBank(int row, const QString &bank);
    void openSelected();
    void printReport();
    void exportPdf();
    void exportXlsx();

    bool isModified() const { return m_modified; }
    const QString &fileName() const { return m_fileName; }
    const deposit::PortfolioReport &report() const { return m_report; }
    int memberCount() const { return int(m_file.members.size()); }
    QTableWidget *memberTable() const { return m_members; }
    QTableWidget *yearTable() const { return m_years; }
    QTableWidget *bankTable() const { return m_banks; }
    QTableWidget *calendarTable() const { return m_calendar; }
    QTabWidget *resultPages() const { return m_pages; }
    PortfolioChart *chart() const { return m_chart; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void createControls();
    QWidget *createMemberPane();
    void createResultPages();
    // Asks about unsaved changes; true when the caller may go on (saved or discarded).
    bool maySaveChanges();
    void setModified(bool modified);
    void updateCaption();
    // Computes the portfolio again and shows it.
    void recompute();
    void showMembers();
    void showResults();
    int selectedRow() const;
    // The members as the file writes them for a portfolio at fileName (relative paths).
    deposit::PortfolioFile fileFor(const QString &fileName) const;

    PortfolioHooks m_hooks;
    // The members with their calculation files' absolute paths (a line that could not be read keeps
    // its text).
    deposit::PortfolioFile m_file;
    QString m_fileName;
    bool m_modified = false;
    bool m_filling = false;
    deposit::PortfolioReport m_report;

    QTableWidget *m_members = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableWidget *m_years = nullptr;
    QPlainTextEdit *m_yearNotes = nullptr;
    QTableWidget *m_banks = nullptr;
    QLabel *m_bankNotes = nullptr;
    QTableWidget *m_calendar = nullptr;
    QChartView *m_chartView = nullptr;
    PortfolioChart *m_chart = nullptr;
    QLabel *m_rateLine = nullptr;
};

} // namespace ui
