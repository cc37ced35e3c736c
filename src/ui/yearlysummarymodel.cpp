/*
 * Presents a deposit summary as a Qt table with one row per year plus a final totals row, and with
 * columns that depend on the summary. setSummary rebuilds m_columns, the list that maps each view
 * column to a logical Column, so the paid-out and after-tax columns appear only when the summary
 * has them. cellText and heading translate a view column through m_columns. logicalText then picks
 * either the year's figure or the total. data groups digits for display, while PlainTextRole
 * returns the ungrouped text.
 */
#include "ui/yearlysummarymodel.h"

#include "ui/windowhelpers.h"

namespace ui {

// Until setSummary runs, the columns are the seven fixed ones, in the order headings() lists them.
YearlySummaryModel::YearlySummaryModel(QObject *parent)
    : QAbstractTableModel(parent), m_columns{YearColumn,     OpeningColumn, DepositsColumn, WithdrawalsColumn,
                                             InterestColumn, TaxColumn,     ClosingColumn} {}

void YearlySummaryModel::setSummary(deposit::DepositSummary summary) {
    // The reset brackets the swap of both the summary and the column list, because the column
    // count can change. Example: with hasPayouts and taxed both set there are nine columns, with
    // PaidOut right after Interest and AfterTax right after Tax.
    beginResetModel();
    m_summary = std::move(summary);
    // The order of deposit::YearCsvRows.
    m_columns = {YearColumn, OpeningColumn, DepositsColumn, WithdrawalsColumn, InterestColumn};
    if (m_summary.hasPayouts)
        m_columns.push_back(PaidOutColumn);
    m_columns.push_back(TaxColumn);
    if (m_summary.taxed)
        m_columns.push_back(AfterTaxColumn);
    m_columns.push_back(ClosingColumn);
    endResetModel();
}

// Returns the view position of a logical column, or -1 when this summary leaves that column out.
int YearlySummaryModel::columnOf(Column logical) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == logical)
            return int(i);
    return -1;
}

QString YearlySummaryModel::heading(int column) const {
    if (column < 0 || size_t(column) >= m_columns.size())
        return QString();
    // headings() holds only the seven fixed columns and is indexed by the enum value, so those
    // seven Column values must equal their positions in that list. PaidOut and AfterTax need their
    // own texts.
    switch (m_columns[size_t(column)]) {
    case PaidOutColumn:
        return QStringLiteral("Выплачено процентов");
    case AfterTaxColumn:
        return QStringLiteral("Проценты после налога");
    default:
        return headings().at(m_columns[size_t(column)]);
    }
}

// With no years, rowCount gives 0, so the view shows only headers.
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
    if (column < 0 || size_t(column) >= m_columns.size())
        return QString();
    return logicalText(row, m_columns[size_t(column)]);
}

QString YearlySummaryModel::logicalText(int row, Column column) const {
    const std::vector<deposit::YearSummary> &years = m_summary.years;
    // A row equal to years.size() is the totals row. An empty years list returns nothing, which
    // also keeps front() and back() below from being called on an empty vector.
    if (row < 0 || row > int(years.size()) || years.empty())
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
        case PaidOutColumn:
            return deposit::KopecksText(y.paidOut);
        case AfterTaxColumn:
            return deposit::KopecksText(y.afterTax);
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
    case PaidOutColumn:
        return deposit::KopecksText(m_summary.paidOut);
    case AfterTaxColumn:
        return deposit::KopecksText(m_summary.afterTax);
    default:
        return deposit::KopecksText(years.back().closing);
    }
}

int YearlySummaryModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || m_summary.years.empty())
        return 0;
    // One row per year plus the totals row: three years give four rows.
    return int(m_summary.years.size()) + 1;
}

int YearlySummaryModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant YearlySummaryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // This compares the view column with YearColumn, the enum value. Every column list built
        // here starts with the year, so view column 0 is the year, and the year number is never
        // digit-grouped.
        return index.column() == YearColumn ? cellText(index.row(), index.column())
                                            : GroupedDigits(cellText(index.row(), index.column()));
    case PlainTextRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    default:
        return {};
    }
}

QVariant YearlySummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        // Two lines for the longer headings, so the columns stay as narrow as their figures.
        QString text = heading(section);
        // Only the first space becomes a line break. "Остаток на начало" becomes two lines, with
        // "на начало" kept together on the second. A leading space (position 0) is left alone.
        const qsizetype space = text.indexOf(u' ');
        if (space > 0)
            text[space] = u'\n';
        return text;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section == 0 ? Qt::AlignLeft : Qt::AlignRight));
    return {};
}

} // namespace ui
