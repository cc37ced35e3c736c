// The loan schedule grid's cells: row 0 of the grid is the heading row (shown as the fixed header),
// column 0 the fixed first column.
#pragma once

#include "calculators/loan.h"
#include "support/convert.h"
#include "ui/common/windowhelpers.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QGuiApplication>
#include <QList>
#include <QPalette>
#include <QStringList>

#include <optional>

namespace ui {

class ScheduleGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // extraRows[i] marks grid row i + 1 as an early repayment (shown tinted), closingRows[i] as the
    // payment that closes the loan (told by its tooltip).
    void setGrid(const QList<QStringList> &grid, const QList<bool> &extraRows = {},
                 const QList<bool> &closingRows = {}) {
        beginResetModel();
        grid_ = grid;
        extraRows_ = extraRows;
        closingRows_ = closingRows;
        after_.clear();
        endResetModel();
    }
    // For the early repayments' rows: the next scheduled payment after each (by row, as the grid).
    void setPaymentsAfter(const QList<std::optional<double>> &after) { after_ = after; }
    const QList<QStringList> &grid() const { return grid_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() || grid_.isEmpty() ? 0 : int(grid_.size() - 1);
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : calculators::ScheduleColumns;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        const QStringList &row = grid_.at(index.row() + 1);
        switch (role) {
        case Qt::DisplayRole:
            // The amounts with their digits grouped; copies and exports read the grid itself.
            if (index.column() >= row.size())
                return QString();
            return index.column() == 0 ? row.at(0) : GroupedDigits(row.at(index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                           : Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (index.column() == 0)
                return QGuiApplication::palette().button();
            if (index.row() < extraRows_.size() && extraRows_.at(index.row()))
                return QColor(255, 244, 204);
            return {};
        case Qt::ToolTipRole:
            if (index.row() < extraRows_.size() && extraRows_.at(index.row())) {
                if (index.row() < after_.size() && after_.at(index.row()))
                    return QStringLiteral("Досрочное погашение. Следующий платеж: %1 руб.")
                        .arg(support::MoneyText(*after_.at(index.row())));
                return QStringLiteral("Досрочное погашение");
            }
            if (index.row() < closingRows_.size() && closingRows_.at(index.row()))
                return calculators::ClosingPaymentNote();
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !grid_.isEmpty() &&
            section < grid_.first().size())
            return grid_.first().at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<QStringList> grid_;
    QList<bool> extraRows_;
    QList<bool> closingRows_;
    QList<std::optional<double>> after_;
};

} // namespace ui
