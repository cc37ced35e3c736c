// The loan's report page for print and PDF, drawn from the loan report (calculators/loanreport.h):
// the inputs, the early repayments, the totals, the chart and the schedule, every amount with its
// thousands apart. The loan window prints it and the command line's --pdf writes it.
#pragma once

#include "calculators/loankinds.h"
#include "calculators/loanplan.h"
#include "calculators/loanreport.h"
#include "ui/common/reportexport.h"

namespace ui {

PrintableReport LoanReportPage(const calculators::LoanReport &report);

} // namespace ui
