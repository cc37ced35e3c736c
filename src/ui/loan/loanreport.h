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

// The page of a loan given by its texts, kind and result alone (without the fee and insurance it
// was computed with): app/cli_pdf.cpp's WriteLoanPdf still takes it; the command line itself
// builds the loan report and draws LoanReportPage.
struct LoanReportInput {
    calculators::LoanTexts texts; // the fields as typed, the payment as computed
    QString kindText;             // "дифференцированные" for a differentiated loan
    bool replay = false;
    QList<calculators::ExtraPayment> extras;
    const calculators::LoanResult *result = nullptr;
};
PrintableReport LoanReport(const LoanReportInput &input);

} // namespace ui
