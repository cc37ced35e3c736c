// The report of one computed deposit calculation, made once from the calculation and its run and
// drawn by every report: the printed page and its PDF (the window's and --pdf), the text, JSON and
// CSV of --report and the window's yearly summary. It holds what the calculation used: the settings
// lines it read (not those after an empty line), the payout choice and the tax rule.
#pragma once

#include "deposit/calculation.h"
#include "deposit/engine.h"
#include "deposit/yearly.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace deposit {

// One line of the inputs: what it is and its value ("Ставка", "11,25 % годовых").
struct ReportInputLine {
    QString label;
    QString value;
};

struct DepositReport {
    // The inputs as the calculation read them.
    QString interval, years, rate; // the fields as typed
    EntryList deposits, withdrawals;
    SettingsLines rateChanges, prolongations, accrualDates, excludedDates; // the lines read
    Options options;
    bool payout = false;
    // The tax: applied or not, and by which rule.
    bool taxApplied = false;
    TaxSettings tax;

    // The results.
    std::shared_ptr<const DepositRun> run;
    DepositSummary summary;
    QStringList taxNotes;  // how each year's tax was reached (with the tax)
    QString insuranceNote; // the balance above the insurance limit, or empty
    QString accuracyNote;  // the amounts beyond whole kopecks, or empty

    bool empty() const { return !run || run->records.empty(); }
    // "Эффективная ставка: 12,68 % годовых" (and after the tax).
    QString rateLine() const;
    // "выплачиваются в дни начисления" or "причисляются к вкладу".
    QString payoutText() const;
    // The rule of the tax, or "не учитывается".
    QString taxRuleText() const;
    // The switches of "Настроить..." that are on, as the dialog names them, or "нет".
    QString switchesText() const;
    // The lines of the inputs, in the order of the report.
    std::vector<ReportInputLine> inputLines() const;
    // The notes under the yearly table: the tax notes (or that the tax is not counted), the
    // accuracy of the figures.
    QStringList notes() const;
    // The yearly table (a heading row, the years and the totals; the tax column only with the tax)
    // and the records (a heading row, one row per record).
    std::vector<QStringList> yearRows(AmountForm form) const;
    std::vector<QStringList> recordRows(AmountForm form) const;
};

// The report of a calculation and its run; tax null: the tax is not applied. The insurance note
// compares the balance with the limit of insuranceLimit (kopecks).
DepositReport MakeDepositReport(const Calculation &calculation, std::shared_ptr<const DepositRun> run,
                                const TaxSettings *tax, qint64 insuranceLimit);

// "Налог на проценты не учитывается".
QString TaxNotCountedNote();
// "Суммы слишком велики для точного счета в копейках: показаны ближайшие значения".
QString ApproximateFiguresNote();

} // namespace deposit
