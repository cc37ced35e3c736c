// The deposit's report page for print and PDF: what was calculated, the years, the effective rate
// and the notes, the balance chart and the records, drawn from the report model
// (deposit/reportmodel.h). The window and the command line make it alike.
#pragma once

#include "deposit/reportmodel.h"
#include "ui/common/reportexport.h"

#include <QImage>
#include <QString>
#include <functional>

namespace ui {

struct DepositReportInput {
    QString title;      // "Расчет вклада «name»"
    QString computedOn; // the day of the calculation, "dd.mm.yyyy"
    deposit::DepositReport report;
    // Draws the chart into an image of about the given size; none: the balance chart as printed.
    std::function<QImage(const deposit::DepositRun &run, QSize size)> chart;
};

// "Расчет вклада" or "Расчет вклада «name»" for a calculation file's name (empty: none).
QString DepositReportTitle(const QString &calcFileName);
// The text of the report page as the page is made from it (HTML; the chart as an image).
PrintableReport DepositReportPage(const DepositReportInput &input);

} // namespace ui
