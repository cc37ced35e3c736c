#include "ui/yearlysummarymodel.h"

#include "ui/windowhelpers.h"

namespace ui {

YearlySummaryModel::YearlySummaryModel(QObject *parent) : QAbstractTableModel(parent) {}

void YearlySummaryModel::setSummary(deposit::DepositSummary summary) {
    beginResetModel();
    m_summary = std::move(summary);
    endResetModel();
}

void YearlySummaryModel::clear() {
    setSummary({});
}

QStringList YearlySummaryModel::headings() {
    return {QStringLiteral("Год"),
            QStringLiteral("Остаток на начало"),
            QStringLiteral("Пополнения"),
            QStringLiteral("Снятия"),
            QStringLiteral("Проценты"),
            QStringLiteral("Налог"),
            QStringLiteral("Остаток на конец")};
}

QString YearlySummaryModel::cellText(int row, int column) const {
    const std::vector<deposit::YearSummary> &years = m_summary.years;
    if (row < 0 || row > int(years.size()) || years.empty() || column < 0 || column >= ColumnCount)
        return QString();
    if (row < int(years.size())) {
        const deposit::YearSummary &y = years[size_t(row)];
        switch (column) {
        case YearColumn:
            return QString::number(y.year);
        case OpeningColumn:
            return deposit::KopecksText(y.opening);
        case DepositsColumn:
            return deposit::KopecksText(y.deposits);
        case WithdrawalsColumn:
            return deposit::KopecksText(y.withdrawals);
        case InterestColumn:
            return deposit::KopecksText(y.interest);
        case TaxColumn:
            return deposit::KopecksText(y.tax);
        default:
            return deposit::KopecksText(y.closing);
        }
    }
    // The totals: the whole calculation's opening and closing, the sums of the moves.
    switch (column) {
    case YearColumn:
        return QStringLiteral("Итого");
    case OpeningColumn:
        return deposit::KopecksText(years.front().opening);
    case DepositsColumn:
        return deposit::KopecksText(m_summary.deposits);
    case WithdrawalsColumn:
        return deposit::KopecksText(m_summary.withdrawals);
    case InterestColumn:
        return deposit::KopecksText(m_summary.interest);
    case TaxColumn:
        return deposit::KopecksText(m_summary.tax);
    default:
        return deposit::KopecksText(years.back().closing);
    }
}

int YearlySummaryModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || m_summary.years.empty())
        return 0;
    return int(m_summary.years.size()) + 1;
}

int YearlySummaryModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant YearlySummaryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == YearColumn ? cellText(index.row(), index.column())
                                            : GroupedDigits(cellText(index.row(), index.column()));
    case PlainTextRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (index.column() == YearColumn ? Qt::AlignLeft : Qt::AlignRight));
    default:
        return {};
    }
}

QVariant YearlySummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole) {
        // Two lines for the longer headings, so the columns stay as narrow as their figures.
        QString heading = headings().at(section);
        const qsizetype space = heading.indexOf(u' ');
        if (space > 0)
            heading[space] = u'\n';
        return heading;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (section == YearColumn ? Qt::AlignLeft : Qt::AlignRight));
    return {};
}

} // namespace ui
