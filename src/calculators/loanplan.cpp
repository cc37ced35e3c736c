// Reading a loan calculation from its texts.
#include "calculators/loanplan.h"

#include "deposit/validation.h"
#include "support/convert.h"

namespace calculators {

namespace {

using deposit::Diagnostic;
using deposit::InputField;
using deposit::InputSource;

class PlanReader {
public:
    explicit PlanReader(std::vector<Diagnostic> &diagnostics) : diagnostics_(diagnostics) {}

    double readFloat(const QString &text, InputSource source, DiagnosticSpan &span) {
        span.begin = size();
        double value = 0;
        QString message;
        if (!support::ReadFloat(text, value, &message))
            diagnostics_.push_back({source, 0, InputField::Value, std::move(message)});
        span.end = size();
        return value;
    }

    qint64 readInt(const QString &text, InputSource source, DiagnosticSpan &span) {
        span.begin = size();
        const qint64 value = readIntPart(text, source, InputField::Value);
        span.end = size();
        return value;
    }

    // The start text as a date "dd.mm.yyyy" written out in full: day, month and year (all that
    // follows the second point) are each read as a whole number before the date is checked.
    bool readDate(const QString &text, DayNumber &date, DiagnosticSpan &span) {
        span.begin = size();
        date = 0;
        const int p1 = int(text.indexOf(u'.')) + 1;
        const int p2 = support::PosFrom(QStringLiteral("."), p1 + 1, text);
        bool valid = false;
        if (p1 >= 2 && p2 >= 4) {
            const qint64 day = readIntPart(text.mid(0, p1 - 1), InputSource::LoanStart, InputField::Day);
            const qint64 month =
                readIntPart(text.mid(p1, p2 - p1 - 1), InputSource::LoanStart, InputField::Month);
            const qint64 year = readIntPart(text.mid(p2), InputSource::LoanStart, InputField::Year);
            valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                    day <= support::DaysInMonth(int(year), int(month));
            if (valid)
                date = support::EncodeDayNumber(int(year), int(month), int(day));
        }
        span.end = size();
        return valid;
    }

    DayNumber readEntryDay(const QString &text, InputSource source, DiagnosticSpan &span) {
        span.begin = size();
        const DayNumber day = deposit::ReadEntryLine(text, source, 0, diagnostics_).day;
        span.end = size();
        return day;
    }

    std::vector<deposit::PlanEntry> readLines(const deposit::EntryList &lines, InputSource source) {
        std::vector<deposit::PlanEntry> entries;
        entries.reserve(size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            deposit::PlanEntry e;
            e.diagnosticsBegin = size();
            const deposit::ParsedEntry p =
                deposit::ReadEntryLine(lines.at(i), source, int(i + 1), diagnostics_);
            e.day = p.day;
            e.amount = p.amount;
            e.diagnosticsEnd = size();
            entries.push_back(e);
        }
        return entries;
    }

    deposit::PlanList readList(const deposit::SettingsLines &lines, int skip, InputSource source) {
        return deposit::ReadSettingsList(lines, skip, source, diagnostics_);
    }

private:
    int size() const { return int(diagnostics_.size()); }

    qint64 readIntPart(const QString &text, InputSource source, InputField field) {
        qint64 value = 0;
        QString message;
        if (!support::ReadInt(text, value, &message))
            diagnostics_.push_back({source, 0, field, std::move(message)});
        return value;
    }

    std::vector<Diagnostic> &diagnostics_;
};

void ReadFields(const LoanTexts &t, LoanPlan &plan, PlanReader &reader) {
    plan.rate = reader.readFloat(t.rate, InputSource::LoanRate, plan.rateText);
    plan.perYear = reader.readInt(t.perYear, InputSource::LoanPerYear, plan.perYearText);
    plan.payments = reader.readInt(t.payments, InputSource::LoanPayments, plan.paymentsText);
    plan.start = reader.readEntryDay(t.start, InputSource::LoanStart, plan.startText);
    plan.startIsDate = reader.readDate(t.start, plan.startDate, plan.startDateText);
    plan.months = reader.readInt(t.months, InputSource::LoanMonths, plan.monthsText);
    plan.amount = reader.readFloat(t.amount, InputSource::LoanAmount, plan.amountText);
    plan.payment = reader.readFloat(t.payment, InputSource::LoanPayment, plan.paymentText);
    // The first payment day is read strictly: a date as written or none (its bounds are checked
    // by FirstPaymentProblem).
    plan.firstPaymentTyped = !t.firstPayment.trimmed().isEmpty();
    double first = 0;
    if (plan.firstPaymentTyped && support::TextToDate(t.firstPayment.trimmed(), first))
        plan.firstPayment = DayNumber(first);
}

} // namespace

LoanPlan ReadLoanPlan(const LoanTexts &texts) {
    LoanPlan plan;
    PlanReader reader(plan.diagnostics);
    ReadFields(texts, plan, reader);
    return plan;
}

LoanPlan ReadLoanPlan(const ScheduleInput &input) {
    LoanPlan plan;
    PlanReader reader(plan.diagnostics);
    ReadFields(input.texts, plan, reader);
    plan.replay = input.replay;
    plan.closesLoan = input.computedPayment && !input.replay;
    if (input.replay) {
        // Only the first ten characters of a line are checked, and no part of a date that short can
        // leave the range of a whole number: the check never has a text to report.
        const auto keepFirst = [&plan](const QString &m) {
            if (plan.invalidDates.isEmpty())
                plan.invalidDates = m;
        };
        if (deposit::ValidateEntryDates(input.deposit.deposits, QStringLiteral("Приход"), false, keepFirst))
            deposit::ValidateEntryDates(input.deposit.withdrawals, QStringLiteral("Расход"), false,
                                        keepFirst);
    }
    const deposit::Calculation &c = input.deposit;
    plan.income = reader.readLines(c.deposits, InputSource::Deposits);
    plan.expense = reader.readLines(c.withdrawals, InputSource::Withdrawals);
    plan.rateChanges = reader.readList(c.rateChanges, 1, InputSource::RateList);
    plan.prolongations = reader.readList(c.prolongations, 0, InputSource::ProlongList);
    plan.accrualDates = reader.readList(c.accrualDates, 0, InputSource::AccrualDates);
    plan.excludedDates = reader.readList(c.excludedDates, 0, InputSource::ExcludedDates);
    plan.options = c.options();
    return plan;
}

} // namespace calculators
