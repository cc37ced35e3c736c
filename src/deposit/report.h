// The report shown after a calculation: summary lines, explanations and the four status texts.
#pragma once

#include "deposit/engine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace deposit {

// An explanation for a reader: without the lines of stretches of no days that add nothing
// ("0/365 * 0 * 12/100 = 0"). The stored explanation keeps them, as the engine wrote it.
QString WithoutEmptyStretches(const QString &explanation);

// The explanations stored beside the record list. They are read from the calculation's shared log
// when asked for, so a long list never holds a private copy of every formula line.
class RecordExplanations {
public:
    RecordExplanations() = default;
    explicit RecordExplanations(std::shared_ptr<const CalculationResult> result)
        : result_(std::move(result)) {}

    qsizetype size() const { return result_ ? result_->count() : 0; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype i) const { return value(i); }
    QString operator[](qsizetype i) const { return value(i); }
    // The explanation of record i; a null QString for an index outside the list.
    QString value(qsizetype i) const {
        return result_ && i >= 0 && i < size() ? result_->explanation(int(i)) : QString();
    }

    DayNumber recordDay(qsizetype i) const {
        return result_ && i >= 0 && i < size() ? result_->records[size_t(i)].day : 0;
    }
    // The terms of record i's last formula line; null when there is none.
    std::optional<StretchTerms> formulaTerms(qsizetype i) const {
        if (result_ && result_->run && i >= 0 && i < size())
            return result_->run->formulaTerms(int(i));
        return std::nullopt;
    }

private:
    std::shared_ptr<const CalculationResult> result_;
};

struct ReportView {
    QStringList items;               // the record list
    RecordExplanations explanations; // stored beside the items
    std::array<QString, 4> status;   // the status line's panels 0..3
    int selected = -1;               // selected item, -1 for none
    int topIndex = 0;                // first visible item
    bool changed = false;            // false for "no deposits": the caller keeps the explanation as it was
};

// ---------------------------------------------------------------------------------------------
// The texts of a computed run.

// Column text of one amount in a summary line (no text: pass a null QString).
QString AlignAmount(const QString &numberText, int k);
// The same for an amount already read: its money text.
QString AlignMoney(double value, int k);
// The same for a money text.
QString AlignMoneyText(const QString &money, int k);
// The texts of a record's amount and balance as its summary line and the record table show them:
// a deposit, a withdrawal and the balance to the kopeck from their 15-digit number texts
// (support::MoneyTextOfNumberText), the interest by MoneyText.
QString RecordAmountText(const DepositRecord &record);
QString RecordBalanceText(const DepositRecord &record);
// The summary line of record i of a run of the plan.
QString SummaryLine(const DepositPlan &plan, const DepositRun &run, int i);
// Appends the text of one explanation line.
void AppendExplanationLine(QString &out, const ExplanationLine &line);
// The whole text of record i's explanation.
QString ExplanationText(const DepositRun &run, int i);
// The report's texts of a run: every summary line and the shared log of the explanations.
CalculationResult RenderResult(const DepositPlan &plan, DepositRun run);
// The plan's diagnostics in the order the run came to them.
QStringList DiagnosticMessages(const DepositPlan &plan, const DepositRun &run);
// "Вычисление остановлено: на dd.mm.yyyy суммы стали слишком большими для вычисления."
QString OverflowMessage(DayNumber day);

// Fills the view as ShowCalculationResult does (selecting a record included: panel 0 names the
// selected record); visibleRows = list height div item height.
ReportView BuildReport(const CalculationResult &result, int visibleRows);
ReportView BuildReport(CalculationResult &&result, int visibleRows);
// The same for a result already shared with the record list (no copy is made).
ReportView BuildReport(std::shared_ptr<const CalculationResult> result, int visibleRows);
QString CurrentRecordStatus(int selectedIndex); // "Текущая запись: " + (i + 1)

} // namespace deposit
