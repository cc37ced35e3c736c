// --pdf of --report and --loan: the report page that the windows print, written as PDF without a
// display. Each gives the exit status: 0 when written, 1 (with the reason on standard error) when
// not.
#pragma once

#include "calculators/loankinds.h"
#include "calculators/loanplan.h"
#include "deposit/reportmodel.h"

#include <QCommandLineOption>
#include <QString>

namespace app {

// The option itself, for the option tables of both modes.
QCommandLineOption PdfOption();

int WriteDepositPdf(const QString &path, const QString &calcFileName, const deposit::DepositReport &report);
int WriteLoanPdf(const QString &path, const calculators::LoanTexts &texts, bool replay,
                 const calculators::LoanRequest &request, const calculators::LoanResult &result);

} // namespace app
