// --xlsx of --report, --loan and --portfolio: the report as an Excel workbook (the inputs, the tables as
// numbers and dates). Each gives the exit status: 0 when written, 1 (with the reason on standard error) when
// not.
#pragma once

#include "calculators/loanreport.h"
#include "deposit/portfolio.h"
#include "deposit/reportmodel.h"

#include <QCommandLineOption>
#include <QString>

namespace app {

// The option itself, for the option tables of both modes.
QCommandLineOption XlsxOption();

int WriteDepositXlsx(const QString &path, const deposit::DepositReport &report);
int WriteLoanXlsx(const QString &path, const calculators::LoanReport &report);
int WritePortfolioXlsx(const QString &path, const deposit::PortfolioReport &report);

} // namespace app
