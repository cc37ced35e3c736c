// The calculation year by year as a table: one row per calendar year and the totals row "Итого",
// amounts in roubles and kopecks as the record list writes them (shown with their digits grouped).
// The columns, their headings and the cell texts are those of deposit::YearColumns, YearHeading
// and YearCellText, which the text table and the CSV use too.
#pragma once

#include "deposit/yearly.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace ui {

class YearlySummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        YearColumn,
        OpeningColumn,
        DepositsColumn,
        WithdrawalsColumn,
        InterestColumn,
        TaxColumn,
        ClosingColumn,
        ColumnCount, // the columns of a capitalising calculation
        // Shown only when the calculation pays its interest out (after the interest) and when the
        // tax is taken off (after the tax).
        PaidOutColumn = ColumnCount,
        AfterTaxColumn,
    };

    // The cell's text as copied and exported (the display groups the digits of the amounts).
    static constexpr int PlainTextRole = Qt::UserRole + 1;

    explicit YearlySummaryModel(QObject *parent = nullptr);

    void setSummary(deposit::DepositSummary summary);
    const deposit::DepositSummary &summary() const { return m_summary; }
    void clear();

    static QStringList headings();
    // The heading of a column of the model as it stands (with the columns of payouts and tax).
    QString heading(int column) const;
    // The model's column that shows a logical column, -1 when it is not shown.
    int columnOf(Column logical) const;
    // The text of a cell; the row after the years is the totals row.
    QString cellText(int row, int column) const;
    bool isTotalsRow(int row) const { return row == int(m_summary.years.size()) && row > 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    deposit::DepositSummary m_summary;
    std::vector<deposit::YearColumn> m_columns; // what each model column shows
};

} // namespace ui
