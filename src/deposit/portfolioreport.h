// The texts of a portfolio's report, made from the one PortfolioReport: the tables of the
// deposits, the years with the tax, the banks with the insurance and the calendar, the notes and
// the plain-text report of the command line. The window, the printed page and the command line
// show these, so that all say the same.
#pragma once

#include "deposit/portfolio.h"
#include "deposit/yearly.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace deposit {

// Each table: a heading row, then the rows. Amounts plain ("1234,56") or grouped ("1 234,56").
// The deposits: the line, the bank, the file, the term, what was paid in and taken out, the
// interest and the final balance (or why it was not computed).
std::vector<QStringList> PortfolioDepositRows(const PortfolioReport &report, AmountForm form);
// The years over every deposit, then "Итого".
std::vector<QStringList> PortfolioYearRows(const PortfolioReport &report, AmountForm form);
// The banks: the deposits, the balance today, the first day over the limit and the largest excess.
std::vector<QStringList> PortfolioBankRows(const PortfolioReport &report, AmountForm form);
// What is coming, from today on.
std::vector<QStringList> PortfolioCalendarRows(const PortfolioReport &report, AmountForm form);

// "Сбер, вклад.zsr": how a deposit is named in the notes and the calendar.
QString PortfolioDepositName(const PortfolioReport &report, size_t deposit);
// Per year, where its interest comes from: "2025: Сбер, a.zsr — 60 % (30 000,00 ₽); ...".
QStringList PortfolioShareNotes(const PortfolioReport &report);
// How each year's tax was reached, and when it is due.
QStringList PortfolioTaxNotes(const PortfolioReport &report);
// The insurance messages of the banks over the limit, or that every bank is within it.
QStringList PortfolioInsuranceNotes(const PortfolioReport &report);
// "Эффективная ставка всех вкладов: 9,87 % годовых, после налога 9,12 % годовых".
QString PortfolioRateLine(const PortfolioReport &report);

// The plain-text report: the deposits, the years with the tax, the notes, the banks, the calendar.
QString PortfolioText(const PortfolioReport &report);
// A table as aligned text: the first leftColumns columns to the left, the others to the right.
QString AlignedTable(const std::vector<QStringList> &rows, int leftColumns = 1);

} // namespace deposit
