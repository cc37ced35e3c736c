// The record list as a table: one row per record of the last calculation, the columns of its
// summary line ("Дата", "Приход", "Расход", "Остаток"). Cell texts are written from the typed
// records (deposit::RecordAmountText, RecordBalanceText: the texts of the summary lines) when the
// view asks for them, so a long list costs nothing until it is shown.
#pragma once

#include "deposit/engine.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <array>
#include <memory>

class QAction;

namespace ui {

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, IncomeColumn, ExpenseColumn, BalanceColumn, ColumnCount };
    // The summary line of a row, exactly as the export writes it.
    static constexpr int SummaryRole = Qt::UserRole + 1;
    static constexpr int KindRole = Qt::UserRole + 2; // int(deposit::RecordKind)

    explicit RecordModel(QObject *parent = nullptr);

    void setResult(std::shared_ptr<const deposit::CalculationResult> result);
    void clear();
    const deposit::CalculationResult *result() const { return m_result.get(); }

    int count() const { return m_result ? m_result->count() : 0; }
    QString summary(int row) const; // null QString for a row outside the list
    QStringList summaries() const;  // every summary line in order
    deposit::RecordKind kind(int row) const;
    // The typed record of a row; null outside the list.
    const deposit::DepositRecord *record(int row) const;
    // The cell text of a column; an accrual's income reads as interest ("+ проценты 50,95").
    QString cellText(int row, int column) const;
    // The longest text of each column over all rows (by characters): what the columns must hold.
    std::array<QString, ColumnCount> widestTexts() const;

    static QString interestText(const QString &amount);
    static QString interestToolTip();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::shared_ptr<const deposit::CalculationResult> m_result;
};

// The record list: a table of the records with one height for every row. The selected
// (highlighted) row is the record that the explanation, the formula dialog and the copy commands
// act on; the current row alone never counts. The first visible row can be set before the list
// has been laid out (it is applied once the list knows its size).
class RecordListView : public QTableView {
    Q_OBJECT
public:
    explicit RecordListView(QWidget *parent);
    RecordModel *recordModel() const { return m_model; }

    void setResult(std::shared_ptr<const deposit::CalculationResult> result);
    void clear();
    int count() const { return m_model->count(); }
    int selectedRow() const;      // -1 when no row is selected
    QRect rowRect(int row) const; // the row's place in the viewport

    int itemHeight() const;
    int visibleRows() const; // whole rows that fit below the headings
    // The rows that would fit with lineCount rows whose columns take contentWidth pixels (a
    // horizontal scroll bar takes its height when they are wider than the list).
    int rowsFor(int contentWidth, int lineCount) const;
    int contentWidth() const { return m_contentWidth; }
    int topIndex() const;
    void setTopIndex(int index);

    QAction *copyAction() const { return m_copy; }       // "Копировать": the selected line
    QAction *copyAllAction() const { return m_copyAll; } // "Копировать всё": every line
    // The clipboard texts: the summary lines exactly as the export writes them.
    QString copyText() const;
    QString copyAllText() const;

signals:
    // The selected row changed (also to none).
    void selectedRowChanged();

protected:
    void updateGeometries() override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyTopIndex();
    void fitColumns();
    void updateActions();
    RecordModel *m_model = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_copyAll = nullptr;
    int m_pendingTop = -1;
    int m_contentWidth = 0;
    std::array<QString, RecordModel::ColumnCount> m_widest; // the longest texts of the shown records
    QFont m_baseFont; // the list's own font; the columns may narrow it to fit
    bool m_fitting = false;
};

} // namespace ui
