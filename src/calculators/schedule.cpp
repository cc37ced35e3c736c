// The dated payment schedule of a loan (what the loan window's "Вычислить" shows).
//
// The run is a client of the calendar walk (deposit/calendarwalk.h) from the start day to the end
// of the term: the walk jumps from one event day (a scheduled payment, a year-end split, a line of a
// replayed list) to the next, so a 100-year loan costs what its payments cost, not what its days
// cost. A payment takes the place of the deposit's accrual; a replay's income lines are the
// incoming lines of the walk, its expense lines the outgoing ones.
#include "calculators/loan.h"

#include "deposit/calendarwalk.h"
#include "deposit/interestcore.h"
#include "support/convert.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace calculators {

namespace {

// The next unconsumed line of a replayed list: what NextEntry gives (index, day; −1 and 0 at
// the end) together with the line's amount.
struct ListCursor {
    int index = -1;
    DayNumber day = 0;
    double amount = 0;
};

// Moving to a line is when the run comes to its unreadable parts.
ListCursor NextLine(const std::vector<deposit::PlanEntry> &list, int index, DiagnosticOrder &order) {
    ListCursor c;
    if (index + 1 >= 0 && size_t(index + 1) < list.size()) {
        const deposit::PlanEntry &e = list[size_t(index + 1)];
        c.index = index + 1;
        c.day = e.day;
        c.amount = e.amount;
        AppendDiagnostics(order, e.diagnosticsBegin, e.diagnosticsEnd);
    }
    return c;
}

using deposit::NoDay;

class ScheduleRun : public deposit::WalkClient {
public:
    explicit ScheduleRun(const LoanPlan &plan) : plan_(plan), replay_(plan.replay) {}

    ScheduleResult run();

    // The walk's hooks. Prolongations, extra accrual dates, rate changes and the lines apply only
    // to a replay.
    void beginDay(DayNumber day) { day_ = day; }
    void splitYear() { ComputeLoanInterest(true, roundAtYearEnd_); }
    DayNumber scheduledDay() const { return nextPayment_; }
    bool excluded() { return excluded_.has(day_); }
    void settle() { AddPaymentRow(); }
    void scheduleNext() { ScheduleNextPayment(); }
    bool prolongation(double &rate) { return replay_ && prolong_.find(day_, rate); }
    void prolong(double rate) {
        paymentDay_ = deposit::DayOfMonth(day_);
        rate_ = rate;
        ScheduleNextPayment();
    }
    void addInterest() { ComputeLoanInterest(false, false); }
    bool extraAccrual() { return replay_ && accrual_.has(day_); }
    bool rateChange(double &rate) { return replay_ && rates_.find(day_, rate); }
    void setRate(double rate) { rate_ = rate; }
    // Each row made for a line consumes it, so the walk's loops over the lines end.
    bool incomingDue() const { return replay_ && incomeDue(); }
    void incoming() { AddPaymentRow(); }
    bool outgoingDue() const { return replay_ && expenseDue(); }
    void outgoing() { AddPaymentRow(); }
    bool finished() const { return !(debt_ > 0); }
    DayNumber nextListedDay(DayNumber from);

private:
    void ScheduleNextPayment();
    void ComputeLoanInterest(bool yearEnd, bool roundCents);
    deposit::DatedList UseList(const deposit::PlanList &list) {
        AppendDiagnostics(order(), list.diagnosticsBegin, list.diagnosticsEnd);
        return deposit::DatedList(list.entries);
    }
    DiagnosticOrder &order() { return result_.diagnosticOrder; }
    void AddPaymentRow();

    bool incomeDue() const { return nextIncome_.index >= 0 && day_ == nextIncome_.day; }
    bool expenseDue() const { return nextExpense_.index >= 0 && day_ == nextExpense_.day; }

    const LoanPlan &plan_;
    const bool replay_;
    ScheduleResult result_;
    deposit::DatedList excluded_, prolong_, accrual_, rates_; // prolong_ … rates_ only with replay
    deposit::Options options_;
    bool mathRounding_ = false;
    bool zeroing_ = false;
    bool roundAtYearEnd_ = false;

    // Run state.
    DayNumber day_ = 0;
    DayNumber end_ = 0;
    double debt_ = 0;
    double rate_ = 0;
    qint32 interval_ = 0;
    int paymentDay_ = 1;
    DayNumber nextPayment_ = 0;
    // With the computed payment: the day of the last scheduled payment, which closes the loan (0
    // otherwise).
    DayNumber closingDay_ = 0;
    deposit::RunningInterest interest_;
    ListCursor nextIncome_;
    ListCursor nextExpense_;
    bool paymentRead_ = false;
    QList<PaymentRow> table_;
};

void ScheduleRun::ScheduleNextPayment() {
    // A payment month outside the calendar (before 0001 or after 9999) is never met.
    nextPayment_ = deposit::MonthsLater(day_, interval_, paymentDay_);
}

void ScheduleRun::ComputeLoanInterest(bool yearEnd, bool roundCents) {
    interest_.addStretch(day_, yearEnd, debt_, rate_);
    if (roundCents)
        interest_.roundToKopecks();
}

void ScheduleRun::AddPaymentRow() {
    ComputeLoanInterest(false, false);
    // The interest part by the rounding rule; the running interest keeps what is left of it.
    const double p = interest_.settle(mathRounding_, zeroing_);
    // The payment field comes with the first row; an unreadable text is reported once, not once
    // per row.
    if (!paymentRead_) {
        AppendDiagnostics(order(), plan_.paymentText);
        paymentRead_ = true;
    }
    double payment = plan_.payment;
    if (payment > debt_ + p)
        payment = debt_ + p;
    if (closingDay_ != 0 && (day_ == closingDay_ || payment == debt_ + p)) {
        // The computed payment's last payment, or the one that pays the debt off before it: the
        // rest of the debt with its interest, to the kopeck.
        table_.append(PaymentRow{day_, debt_ + p, debt_, p, 0, true});
        debt_ = 0;
        return;
    }
    if (replay_ && incomeDue()) {
        payment = -nextIncome_.amount;
        nextIncome_ = NextLine(plan_.income, nextIncome_.index, order());
    } else if (replay_ && expenseDue()) {
        payment = nextExpense_.amount;
        nextExpense_ = NextLine(plan_.expense, nextExpense_.index, order());
    }
    const double principal = payment - p;
    debt_ = debt_ - principal;
    table_.append(PaymentRow{day_, payment, principal, p, debt_, false});
}

DayNumber ScheduleRun::nextListedDay(DayNumber from) {
    if (!replay_)
        return NoDay;
    DayNumber next = NoDay;
    if (nextIncome_.index >= 0 && nextIncome_.day >= from)
        next = std::min(next, nextIncome_.day);
    if (nextExpense_.index >= 0 && nextExpense_.day >= from)
        next = std::min(next, nextExpense_.day);
    for (deposit::DatedList *list : {&prolong_, &accrual_, &rates_}) {
        DayNumber listed = 0;
        if (list->nextDay(from, listed))
            next = std::min(next, listed);
    }
    return next;
}

ScheduleResult ScheduleRun::run() {
    ScheduleResult &result = result_;
    if (replay_ && !plan_.invalidDates.isEmpty()) {
        result.status = ScheduleResult::Status::InvalidDates;
        result.message = plan_.invalidDates;
        return std::move(result_);
    }
    AppendDiagnostics(order(), plan_.paymentsText);
    const qint64 payments = plan_.payments;
    if (payments == 0) {
        result.status = ScheduleResult::Status::NoPayments;
        result.message = NoPaymentsMessage();
        return std::move(result_);
    }

    options_ = plan_.options;
    mathRounding_ = options_.has(deposit::Option::MathRounding);
    zeroing_ = options_.has(deposit::Option::Zeroing);
    roundAtYearEnd_ = options_.has(deposit::Option::RoundAtYearEnd);

    // The first line of each list is come to even without replay.
    nextIncome_ = NextLine(plan_.income, -1, order());
    nextExpense_ = NextLine(plan_.expense, -1, order());
    DayNumber start;
    if (replay_) {
        start = nextIncome_.index >= 0 ? nextIncome_.day : 0;
    } else {
        AppendDiagnostics(order(), plan_.startText);
        start = plan_.start;
        nextExpense_.day = 0;
    }
    paymentDay_ = deposit::DayOfMonth(start);
    day_ = start;
    AppendDiagnostics(order(), plan_.monthsText);
    const qint64 termMonths = plan_.months;
    end_ = TermEnd(start, termMonths);
    interval_ = PaymentInterval(termMonths, payments);
    PaymentDays days;
    if (!replay_) {
        if (const QString problem = FirstPaymentProblem(plan_); !problem.isEmpty()) {
            result.status = ScheduleResult::Status::BadFirstPayment;
            result.message = problem;
            return std::move(result_);
        }
        days = SchedulePaymentDays(plan_, start, interval_);
        paymentDay_ = days.dayOfMonth;
        end_ = days.end;
    }
    AppendDiagnostics(order(), plan_.amountText);
    debt_ = plan_.amount;
    if (replay_ && !plan_.income.empty()) {
        debt_ = nextIncome_.amount;
        nextIncome_ = NextLine(plan_.income, 0, order());
    }
    interest_ = deposit::RunningInterest(day_);
    AppendDiagnostics(order(), plan_.rateText);
    rate_ = plan_.rate;

    excluded_ = UseList(plan_.excludedDates);
    if (replay_) {
        // Prolongations, extra accrual dates and rate changes apply only to a replay.
        prolong_ = UseList(plan_.prolongations);
        accrual_ = UseList(plan_.accrualDates);
        rates_ = UseList(plan_.rateChanges);
    }

    if (replay_) {
        ScheduleNextPayment();
    } else {
        nextPayment_ = days.first;
        if (plan_.closesLoan)
            closingDay_ = LastPaymentDay(days, interval_, plan_.excludedDates);
    }
    deposit::WalkCalendar(*this, options_, day_, end_);
    result.rows = std::move(table_);
    return std::move(result_);
}

} // namespace

ScheduleResult ComputeSchedule(const LoanPlan &plan) {
    ScheduleRun run(plan);
    return run.run();
}

} // namespace calculators
