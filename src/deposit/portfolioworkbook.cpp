#include "deposit/portfolioworkbook.h"

#include "deposit/portfolioreport.h"

namespace deposit {

namespace {

using support::CellKind;
using support::Sheet;

// A table whose first row is its headings; the first column of a kind, the rest read from their
// texts (amounts as money, dates as dates, "—" as text); the totals row in bold when asked.
Sheet TableSheet(const QString &name, const std::vector<QStringList> &rows, std::vector<CellKind> kinds,
                 bool totalsRow = false) {
    kinds.resize(size_t(rows.front().size()), CellKind::Empty);
    Sheet sheet = support::SheetFromTexts(name, rows, kinds);
    if (totalsRow && !sheet.rows.empty())
        for (support::SheetCell &cell : sheet.rows.back())
            cell.bold = true;
    return sheet;
}

} // namespace

std::vector<support::Sheet> PortfolioWorkbookSheets(const PortfolioReport &report) {
    std::vector<Sheet> sheets;
    // The line of the file, the bank and the file's name stay texts (a bank may be called "2024").
    sheets.push_back(TableSheet(QStringLiteral("Вклады"), PortfolioDepositRows(report, AmountForm::Plain),
                                {CellKind::Empty, CellKind::Text, CellKind::Text}));
    Sheet years = TableSheet(QStringLiteral("По годам"), PortfolioYearRows(report, AmountForm::Plain),
                             {CellKind::Integer}, true);
    years.notes << PortfolioRateLine(report) << PortfolioTaxNotes(report) << PortfolioShareNotes(report);
    sheets.push_back(std::move(years));
    Sheet banks = TableSheet(QStringLiteral("Банки"), PortfolioBankRows(report, AmountForm::Plain),
                             {CellKind::Text, CellKind::Integer});
    banks.notes << PortfolioInsuranceNotes(report);
    sheets.push_back(std::move(banks));
    sheets.push_back(TableSheet(QStringLiteral("Что предстоит"),
                                PortfolioCalendarRows(report, AmountForm::Plain),
                                {CellKind::Date, CellKind::Text, CellKind::Text, CellKind::Text}));
    return sheets;
}

bool WritePortfolioWorkbook(const PortfolioReport &report, const QString &path, QString *error) {
    return support::WriteWorkbook(path, PortfolioWorkbookSheets(report), error);
}

} // namespace deposit
