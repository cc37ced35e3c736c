// The loan report as an Excel workbook: the inputs ("Кредит"), the schedule ("График платежей"),
// the early repayments when there are any ("Досрочные погашения") and the totals with the full cost
// ("Итоги"), the same rows the printed page and the CSV show, as numbers and dates.
#pragma once

#include "calculators/loanreport.h"
#include "support/xlsxbook.h"

#include <QString>
#include <vector>

namespace calculators {

std::vector<support::Sheet> LoanWorkbookSheets(const LoanReport &report);
// Writes them atomically; on failure false and, in *error, a Russian text naming the file and why.
bool WriteLoanWorkbook(const LoanReport &report, const QString &path, QString *error = nullptr);

} // namespace calculators
