// The loan window's table of early repayments: a date, an amount, what the repayment does (shortens
// the term or lowers the payment) and whether it repeats monthly. Cells are kept as typed; reading
// them names the first cell that cannot be read.
#pragma once

#include "calculators/loankinds.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

namespace ui {

class LoanExtrasModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, AmountColumn, EffectColumn, RepeatColumn, ColumnCount };

    struct Row {
        QString date;
        QString amount;
        calculators::ExtraEffect effect = calculators::ExtraEffect::ShortenTerm;
        bool monthly = false;
    };

    // The fault of the first cell that cannot be read.
    struct Fault {
        int row = -1;
        int column = -1;
        QString message; // Russian, names the row and what is wrong
        bool ok() const { return row < 0; }
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The texts of the choice columns, in the order of the choices.
    static QStringList EffectTexts();
    static QStringList RepeatTexts();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Marks the cell that cannot be read (red, the reason as its tooltip); row -1 marks none. Emits
    // dataChanged with FaultRoles only.
    void setFault(int row, int column, const QString &message);
    static QList<int> FaultRoles() { return {Qt::BackgroundRole, Qt::ToolTipRole}; }

    void appendRow(const Row &row);
    void removeRowAt(int row);
    const QList<Row> &rows() const { return rows_; }

    // The early repayments as the loan computation takes them, one per row. A repayment dated on or
    // before the loan's first day (loanStart) is a fault, as is an unreadable date or an amount that
    // is not above zero.
    Fault read(calculators::DayNumber loanStart, QList<calculators::ExtraPayment> *out) const;

private:
    QList<Row> rows_;
    Fault fault_;
};

// Drop-down lists for the choice columns of the table.
class LoanExtrasDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace ui
