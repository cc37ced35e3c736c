/*
 * Shows a deposit::DepositSummary as a table with one row per year plus a totals row. On each
 * setSummary the model asks deposit::YearColumns which columns this summary has, and every cell
 * and heading is read through that list. As a result, the model's column numbers can differ from
 * the logical Column values, and columnOf converts between the two. The display role groups the
 * digits of amounts, while PlainTextRole returns the ungrouped text.
 */
#include "ui/main/yearlysummarymodel.h"

#include "ui/common/windowhelpers.h"

namespace ui {

namespace {

// The model's logical columns and the summary's columns they show.
constexpr deposit::YearColumn kShown[] = {
    deposit::YearColumn::Year,        deposit::YearColumn::Opening,  deposit::YearColumn::Deposits,
    deposit::YearColumn::Withdrawals, deposit::YearColumn::Interest, deposit::YearColumn::Tax,
    deposit::YearColumn::Closing,     deposit::YearColumn::PaidOut,  deposit::YearColumn::AfterTax};

} // namespace

// Before any summary is set, the column list is the one YearColumns gives for an empty summary.
YearlySummaryModel::YearlySummaryModel(QObject *parent)
    : QAbstractTableModel(parent), m_columns(deposit::YearColumns({})) {}

void YearlySummaryModel::setSummary(deposit::DepositSummary summary) {
    // The reset brackets both the summary and its column list, so a view never sees the new
    // summary together with the old columns.
    beginResetModel();
    m_summary = std::move(summary);
    m_columns = deposit::YearColumns(m_summary);
    endResetModel();
}

// Example: for a capitalising summary, PaidOutColumn is absent from m_columns and the result is
// -1. InterestColumn is found at whatever position YearColumns placed it.
int YearlySummaryModel::columnOf(Column logical) const {
    const int shown = int(logical);
    // Values past AfterTaxColumn would index beyond the end of kShown.
    if (shown < 0 || shown > int(AfterTaxColumn))
        return -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == kShown[shown])
            return int(i);
    return -1;
}

QString YearlySummaryModel::heading(int column) const {
    if (column < 0 || size_t(column) >= m_columns.size())
        return QString();
    return deposit::YearHeading(m_columns[size_t(column)], deposit::YearHeadingForm::Window);
}

void YearlySummaryModel::clear() {
    setSummary({});
}

// Static, and covers only the first ColumnCount entries of kShown, so the payout and after-tax
// headings are never included.
QStringList YearlySummaryModel::headings() {
    QStringList h;
    for (int c = 0; c < ColumnCount; ++c)
        h << deposit::YearHeading(kShown[c], deposit::YearHeadingForm::Window);
    return h;
}

QString YearlySummaryModel::cellText(int row, int column) const {
    // Rows beyond the years are not rejected here: the row equal to years.size() is passed on as
    // the totals row.
    if (column < 0 || size_t(column) >= m_columns.size() || row < 0 || m_summary.years.empty())
        return QString();
    return deposit::YearCellText(m_summary, size_t(row), m_columns[size_t(column)]);
}

int YearlySummaryModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || m_summary.years.empty())
        return 0;
    // One extra row for the totals, but only when at least one year exists. An empty summary shows
    // no rows at all.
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
        // Only the year column is shown exactly as written; every other column goes through
        // GroupedDigits.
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
        // Example: "A B C" becomes "A\nB C", because only the first space is replaced. A space at
        // position 0 is left alone, since space > 0 is required.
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
