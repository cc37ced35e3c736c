// The deposit's report page for print and PDF: what was calculated, the years, the effective rate
// and the tax notes, the balance chart and the records. The window and the command line make it
// alike.
#pragma once

#include "deposit/entrylines.h"
#include "deposit/yearly.h"
#include "ui/common/reportexport.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace ui {

struct DepositReportInput {
    QString title;      // "Расчет вклада «name»"
    QString computedOn; // the day of the calculation, "dd.mm.yyyy"
    QString intervalText, yearsText, rateText;
    QStringList deposits, withdrawals; // the entry lines as typed
    deposit::CalcSettings settings;
    const deposit::DepositRun *run = nullptr;
    deposit::DepositSummary summary;
    bool taxApplied = false;
    // Draws the chart into an image of about the given size; none: the balance chart as printed.
    std::function<QImage(const deposit::DepositRun &run, QSize size)> chart;
};

// "Расчет вклада" or "Расчет вклада «name»" for a calculation file's name (empty: none).
QString DepositReportTitle(const QString &calcFileName);
PrintableReport DepositReport(const DepositReportInput &input);

} // namespace ui
