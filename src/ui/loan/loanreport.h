// The loan's report page for print and PDF without the loan window (the command line's --pdf):
// what was calculated, the totals, the chart and the schedule, laid out as the window prints them.
#pragma once

#include "calculators/loankinds.h"
#include "calculators/loanplan.h"
#include "ui/common/reportexport.h"

namespace ui {

struct LoanReportInput {
    calculators::LoanTexts texts; // the fields as typed, the payment as computed
    QString kindText; // "Аннуитетные", "Дифференцированные" or the replay's caption
    bool replay = false;
    QList<calculators::ExtraPayment> extras;
    const calculators::LoanResult *result = nullptr;
};

PrintableReport LoanReport(const LoanReportInput &input);

// The schedule table of the report page: the grid's heading, payment and totals rows, with a last
// column "Примечание" that names the payment closing the loan when the rows have one.
QString ScheduleTableHtml(const QList<QStringList> &grid, const QList<calculators::LoanRow> &rows);

} // namespace ui
