// Differentiated payments and early repayments on top of the annuity schedule's interest rules.
//
// The run visits only the days on which something happens: a scheduled payment, an early
// repayment, a possible year-end split. Each period's interest is the running interest of the
// interest core, settled by the rounding flags exactly as the annuity schedule settles it.
#include "calculators/loankinds.h"

#include "deposit/interestcore.h"
#include "support/convert.h"
#include "support/ratesolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace calculators {

namespace {

constexpr DayNumber NoDay = std::numeric_limits<DayNumber>::max();

int DayOfMonth(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return d;
}

// The payment day `interval` months after `day`, or NoDay outside the calendar.
DayNumber MonthsLater(DayNumber day, qint64 interval, int dayOfMonth) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    const qint64 month = qint64(y) * 12 + (m - 1) + interval;
    if (month < 12 || month > 9999 * 12 + 11)
        return NoDay;
    return deposit::AddMonths(day, int(interval), dayOfMonth);
}

DayNumber NextYearEndCandidate(DayNumber from) {
    return deposit::NextYearEndCandidate(from, NoDay);
}

struct DatedExtra {
    DayNumber day = 0;
    double amount = 0;
    ExtraEffect effect = ExtraEffect::ShortenTerm;
};

class KindRun {
public:
    KindRun(const LoanRequest &request, bool withExtras)
        : in_(request), plan_(request.plan), withExtras_(withExtras) {}
    LoanResult run();

private:
    void scheduledRow();
    void extraRow(const DatedExtra &e);
    void appendRow(double principal, double interest, bool extra);
    void recomputePayment();

    const LoanRequest &in_;
    const LoanPlan &plan_;
    const bool withExtras_;
    bool mathRounding_ = false;
    bool zeroing_ = false;
    bool roundAtYearEnd_ = false;
    deposit::Options options_;

    std::vector<DayNumber> scheduled_; // the payment days of the term, excluded days left out
    size_t nextScheduled_ = 0;
    std::vector<DatedExtra> extras_;
    DayNumber day_ = 0;
    double debt_ = 0;
    double rate_ = 0;
    long double K_ = 1;
    double payment_ = 0;   // the annuity payment
    double principal_ = 0; // the differentiated principal part
    double carried_ = 0;   // interest due that an early repayment did not cover
    deposit::RunningInterest interest_;
    QList<LoanRow> rows_;
};

void KindRun::appendRow(double principal, double interest, bool extra) {
    // The debt is kept in kopecks: the principal part is what the debt went down by.
    const double newDebt = deposit::RoundToKopecks(debt_ - principal);
    principal = debt_ - newDebt;
    debt_ = newDebt;
    rows_.append(LoanRow{day_, principal + interest, principal, interest, debt_, extra});
}

void KindRun::scheduledRow() {
    interest_.addStretch(day_, false, debt_, rate_);
    const double p = interest_.settle(mathRounding_, zeroing_) + carried_;
    carried_ = 0;
    ++nextScheduled_;
    const bool last = nextScheduled_ == scheduled_.size();
    double principal;
    if (in_.kind == LoanKind::Differentiated) {
        principal = (last || principal_ > debt_) ? debt_ : principal_;
    } else if (last) {
        principal = debt_; // with early repayments the last payment pays whatever remains
    } else {
        const double payment = std::min(payment_, debt_ + p);
        principal = payment - p;
    }
    appendRow(principal, p, false);
}

void KindRun::extraRow(const DatedExtra &e) {
    interest_.addStretch(day_, false, debt_, rate_);
    const double due = interest_.settle(mathRounding_, zeroing_) + carried_;
    carried_ = 0;
    if (e.amount >= debt_ + due) {
        appendRow(debt_, due, true); // pays the loan off
        return;
    }
    if (e.amount < due) {
        // Not even the interest: the rest of it is due with the next payment.
        carried_ = due - e.amount;
        appendRow(0, e.amount, true);
    } else {
        appendRow(deposit::RoundToKopecks(e.amount - due), due, true);
    }
    if (e.effect == ExtraEffect::LowerPayment)
        recomputePayment();
}

void KindRun::recomputePayment() {
    const size_t left = scheduled_.size() - nextScheduled_;
    if (left == 0)
        return;
    if (in_.kind == LoanKind::Differentiated) {
        principal_ = deposit::RoundToKopecks(debt_ / double(left));
        return;
    }
    if (K_ == 1) {
        payment_ = deposit::RoundToKopecks(debt_ / double(left));
        return;
    }
    const long double power = IntPower(K_, qint64(left));
    const long double sigma = (power - 1) / (K_ - 1);
    const double payment = static_cast<double>(power * debt_ / sigma);
    if (std::isfinite(payment))
        payment_ = deposit::RoundToKopecks(payment);
}

LoanResult KindRun::run() {
    LoanResult result;
    DiagnosticOrder &order = result.diagnosticOrder;
    AppendDiagnostics(order, plan_.paymentsText);
    const qint64 payments = plan_.payments;
    if (payments == 0) {
        result.status = ScheduleResult::Status::NoPayments;
        result.message = NoPaymentsMessage();
        return result;
    }
    options_ = plan_.options;
    mathRounding_ = options_.has(deposit::Option::MathRounding);
    zeroing_ = options_.has(deposit::Option::Zeroing);
    roundAtYearEnd_ = options_.has(deposit::Option::RoundAtYearEnd);

    for (const DiagnosticSpan span : {plan_.startText, plan_.monthsText, plan_.amountText, plan_.rateText,
                                      plan_.paymentText, plan_.perYearText})
        AppendDiagnostics(order, span);
    const DayNumber start = plan_.start;
    const int paymentDay = DayOfMonth(start);
    const qint64 termMonths = plan_.months;
    const DayNumber end = deposit::AddMonths(start, ClampMonths(termMonths), 0);
    debt_ = plan_.amount;
    rate_ = plan_.rate;
    payment_ = plan_.payment;
    const qint32 perYear = static_cast<qint32>(plan_.perYear);
    if (perYear != 0)
        K_ = static_cast<long double>(rate_) / perYear / 100 + 1;
    const qint64 quotient = (payments == -1) ? (termMonths == std::numeric_limits<qint64>::min()
                                                    ? std::numeric_limits<qint64>::max()
                                                    : -termMonths)
                                             : termMonths / payments;
    const int interval = ClampMonths(quotient);

    AppendDiagnostics(order, plan_.excludedDates.diagnosticsBegin, plan_.excludedDates.diagnosticsEnd);
    deposit::DatedList excluded(plan_.excludedDates.entries);
    if (interval > 0) {
        for (DayNumber d = MonthsLater(start, interval, paymentDay); d != NoDay && d <= end;) {
            if (!excluded.has(d))
                scheduled_.push_back(d);
            const DayNumber next = MonthsLater(d, interval, paymentDay);
            if (next <= d)
                break;
            d = next;
        }
    }
    const qint64 parts = payments > 0 ? payments : qint64(std::max<size_t>(scheduled_.size(), 1));
    principal_ = deposit::RoundToKopecks(debt_ / double(parts));

    if (withExtras_) {
        for (const ExtraPayment &e : in_.extras) {
            if (!(e.amount > 0) || !std::isfinite(e.amount))
                continue;
            if (!e.monthly) {
                if (e.day >= start && e.day <= end)
                    extras_.push_back({e.day, e.amount, e.effect});
                continue;
            }
            const int dom = DayOfMonth(e.day);
            DayNumber last = std::numeric_limits<DayNumber>::min();
            for (qint64 i = 0;; ++i) {
                const DayNumber d = MonthsLater(e.day, i, dom);
                if (d == NoDay || d > end || d <= last)
                    break;
                last = d;
                if (d >= start)
                    extras_.push_back({d, e.amount, e.effect});
            }
        }
        std::stable_sort(extras_.begin(), extras_.end(),
                         [](const DatedExtra &a, const DatedExtra &b) { return a.day < b.day; });
    }

    day_ = start;
    interest_ = deposit::RunningInterest(start);
    size_t nextExtra = 0;
    for (;;) {
        if (deposit::IsYearEndSplitDay(options_, day_)) {
            interest_.addStretch(day_, true, debt_, rate_);
            if (roundAtYearEnd_)
                interest_.roundToKopecks();
        }
        if (nextScheduled_ < scheduled_.size() && scheduled_[nextScheduled_] == day_)
            scheduledRow();
        for (; nextExtra < extras_.size() && extras_[nextExtra].day <= day_; ++nextExtra) {
            if (extras_[nextExtra].day == day_ && debt_ > 0)
                extraRow(extras_[nextExtra]);
        }
        if (day_ >= end || !(debt_ > 0))
            break;
        ++day_;
        DayNumber next = NextYearEndCandidate(day_);
        if (nextScheduled_ < scheduled_.size())
            next = std::min(next, scheduled_[nextScheduled_]);
        if (nextExtra < extras_.size())
            next = std::min(next, extras_[nextExtra].day);
        if (next > end)
            break;
        day_ = next;
    }
    result.rows = std::move(rows_);
    result.totals = LoanRowTotals(result.rows, plan_.amount, start, in_.effectiveRate);
    return result;
}

} // namespace

LoanTotals LoanRowTotals(const QList<LoanRow> &rows, double amount, DayNumber startDay, bool effectiveRate) {
    LoanTotals totals;
    std::vector<support::DatedFlow> flows;
    flows.reserve(size_t(rows.size()) + 1);
    flows.push_back({int(startDay), amount});
    for (const LoanRow &r : rows) {
        totals.paid += r.payment;
        totals.principal += r.principal;
        totals.interest += r.interest;
        flows.push_back({int(r.day), -r.payment});
    }
    totals.payments = int(rows.size());
    totals.lastDay = rows.isEmpty() ? 0 : rows.constLast().day;
    if (!effectiveRate)
        return totals;
    if (const std::optional<double> r = support::EffectiveAnnualRate(flows); r && std::isfinite(*r))
        totals.effectiveRate = *r * 100;
    return totals;
}

QList<PaymentRow> PaymentRows(const QList<LoanRow> &rows) {
    QList<PaymentRow> out;
    out.reserve(rows.size());
    for (const LoanRow &r : rows)
        out.append(PaymentRow{r.day, r.payment, r.principal, r.interest, r.debt});
    return out;
}

LoanResult ComputeLoan(const LoanRequest &request) {
    const LoanPlan &plan = request.plan;
    if (plan.replay || (request.kind == LoanKind::Annuity && request.extras.isEmpty())) {
        LoanResult result;
        ScheduleResult s = ComputeSchedule(plan);
        result.status = s.status;
        result.message = s.message;
        result.diagnosticOrder = std::move(s.diagnosticOrder);
        if (!s.ok())
            return result;
        result.rows.reserve(s.rows.size());
        for (const PaymentRow &r : s.rows)
            result.rows.append(LoanRow{r.day, r.payment, r.principal, r.interest, r.debt, false});
        // The totals use the start and the amount (with replay: the first income line) that the
        // schedule has already read; their messages are not repeated.
        DayNumber start = plan.start;
        double amount = plan.amount;
        if (plan.replay) {
            start = 0;
            if (!plan.income.empty()) {
                const deposit::PlanEntry &first = plan.income.front();
                start = first.day;
                amount = first.amount;
            }
        }
        result.totals = LoanRowTotals(result.rows, amount, start, request.effectiveRate);
        return result;
    }
    LoanResult result = KindRun(request, true).run();
    if (result.ok() && !request.extras.isEmpty()) {
        LoanRequest plain = request;
        plain.extras.clear();
        plain.effectiveRate = false;
        result.hasExtras = true;
        const LoanResult without = ComputeLoan(plain);
        // The same plan again: its messages have been reported with the first run.
        result.withoutExtras = without.totals;
    }
    return result;
}

} // namespace calculators
