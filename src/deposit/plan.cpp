// Reading a deposit calculation from its texts.
#include "deposit/plan.h"

#include "deposit/engine.h"
#include "support/convert.h"

#include <algorithm>
#include <limits>

namespace deposit {

namespace {

InputField FieldOf(EntryLinePart part) {
    switch (part) {
    case EntryLinePart::Day:
        return InputField::Day;
    case EntryLinePart::Month:
        return InputField::Month;
    case EntryLinePart::Year:
        return InputField::Year;
    case EntryLinePart::Amount:
        break;
    }
    return InputField::Amount;
}

std::vector<PlanEntry> ReadEntries(const EntryList &lines, InputSource source,
                                   std::vector<Diagnostic> &diagnostics) {
    std::vector<PlanEntry> entries;
    entries.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        PlanEntry e;
        e.diagnosticsBegin = int(diagnostics.size());
        const ParsedEntry p = ReadEntryLine(lines.at(i), source, int(i + 1), diagnostics);
        e.day = p.day;
        e.amount = p.amount;
        e.diagnosticsEnd = int(diagnostics.size());
        entries.push_back(e);
    }
    return entries;
}

} // namespace

PlanList ReadSettingsList(const SettingsLines &lines, int skip, InputSource source,
                          std::vector<Diagnostic> &diagnostics) {
    PlanList list;
    list.diagnosticsBegin = int(diagnostics.size());
    int n = skip;
    for (const SettingsLine &line : LinesInEffect(lines, skip))
        list.entries.push_back(ReadEntryLine(line.text, source, ++n, diagnostics));
    list.diagnosticsEnd = int(diagnostics.size());
    return list;
}

ParsedEntry ReadEntryLine(const QString &line, InputSource source, int lineNumber,
                          std::vector<Diagnostic> &diagnostics) {
    std::vector<EntryLineFailure> failures;
    const ParsedEntry e = ReadEntryLineParts(line, &failures);
    for (EntryLineFailure &f : failures)
        diagnostics.push_back({source, lineNumber, FieldOf(f.part), std::move(f.message)});
    return e;
}

DepositPlan ReadDepositPlan(const CalculationRequest &request) {
    DepositPlan plan;
    std::vector<Diagnostic> &diagnostics = plan.diagnostics;
    const auto readInt = [&diagnostics](const QString &text, InputSource source) {
        qint64 value = 0;
        QString message;
        if (!support::ReadInt(text, value, &message))
            diagnostics.push_back({source, 0, InputField::Value, message});
        return value;
    };
    const Calculation &c = request.calculation;
    plan.interval = int(std::clamp<qint64>(readInt(c.interval, InputSource::Interval),
                                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    plan.years = readInt(c.years, InputSource::Years);
    {
        QString message;
        if (!support::ReadFloat(c.rate, plan.baseRate, &message))
            diagnostics.push_back({InputSource::Rate, 0, InputField::Value, message});
    }
    plan.depositLines = c.deposits;
    plan.withdrawalLines = c.withdrawals;
    plan.deposits = ReadEntries(c.deposits, InputSource::Deposits, diagnostics);
    plan.withdrawals = ReadEntries(c.withdrawals, InputSource::Withdrawals, diagnostics);
    // The rate changes follow the rate in the file's list: their fields are numbered from 2.
    plan.rateChanges = ReadSettingsList(c.rateChanges, 1, InputSource::RateList, diagnostics);
    plan.prolongations = ReadSettingsList(c.prolongations, 0, InputSource::ProlongList, diagnostics);
    plan.accrualDates = ReadSettingsList(c.accrualDates, 0, InputSource::AccrualDates, diagnostics);
    plan.excludedDates = ReadSettingsList(c.excludedDates, 0, InputSource::ExcludedDates, diagnostics);
    plan.options = c.options();
    plan.now = request.now;
    plan.payout = c.payout;
    return plan;
}

QStringList DiagnosticMessages(const std::vector<Diagnostic> &diagnostics, const std::vector<int> &order) {
    QStringList messages;
    messages.reserve(qsizetype(order.size()));
    for (const int i : order)
        messages << diagnostics[size_t(i)].message;
    return messages;
}

} // namespace deposit
