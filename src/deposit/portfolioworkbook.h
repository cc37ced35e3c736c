// The portfolio's report as an Excel workbook: the deposits, the years with the person's tax, the
// banks with the insurance and what is coming, as numbers and dates; the same rows the window, the
// printed page and --portfolio show.
#pragma once

#include "deposit/portfolio.h"
#include "support/xlsxbook.h"

#include <QString>
#include <vector>

namespace deposit {

std::vector<support::Sheet> PortfolioWorkbookSheets(const PortfolioReport &report);
// Writes them atomically; on failure false and, in *error, a Russian text naming the file and why.
bool WritePortfolioWorkbook(const PortfolioReport &report, const QString &path, QString *error = nullptr);

} // namespace deposit
