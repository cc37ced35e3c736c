// Differentiated payments and early repayments on top of the annuity schedule's interest rules.
//
// The run is a client of the calendar walk (deposit/calendarwalk.h): it is given the days on which
// something happens (a scheduled payment, an early repayment, a possible year-end split) in the
// walk's order; the early repayments are the walk's outgoing lines. Each period's interest is the
// running interest of the interest core, settled by the rounding flags exactly as the annuity
// schedule settles it.
#include "calculators/loankinds.h"

#include "deposit/calendarwalk.h"
#include "deposit/interestcore.h"
#include "support/convert.h"
#include "support/ratesolver.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace calculators {

namespace {

using deposit::DayOfMonth;
using deposit::MonthsLater;
using deposit::NoDay;

struct DatedExtra {
    DayNumber day = 0;
    double amount = 0;
    ExtraEffect effect = ExtraEffect::ShortenTerm;
};

int YearOf(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return y;
}

class KindRun : public deposit::WalkClient {
public:
    KindRun(const LoanRequest &request, bool withExtras)
        : in_(request), plan_(request.plan), withExtras_(withExtras) {}
    LoanResult run();
    int interval() const { return interval_; }

    // The walk's hooks. The excluded days are already left out of the scheduled ones.
    void beginDay(DayNumber day) { day_ = day; }
    void splitYear() {
        interest_.addStretch(day_, true, debt_, rate_);
        if (roundAtYearEnd_)
            interest_.roundToKopecks();
    }
    DayNumber scheduledDay() const {
        return nextScheduled_ < scheduled_.size() ? scheduled_[nextScheduled_] : NoDay;
    }
    void settle() { scheduledRow(); }
    bool outgoingDue() const { return nextExtra_ < extras_.size() && extras_[nextExtra_].day == day_; }
    void outgoing() {
        // An early repayment after the loan is paid off is not made.
        if (debt_ > 0)
            extraRow(extras_[nextExtra_]);
        ++nextExtra_;
    }
    bool finished() const { return !(debt_ > 0); }
    DayNumber nextListedDay(DayNumber) const {
        return nextExtra_ < extras_.size() ? extras_[nextExtra_].day : NoDay;
    }

private:
    void scheduledRow();
    void extraRow(const DatedExtra &e);
    void appendRow(double principal, double interest, bool extra);
    void recomputePayment();
    bool readExtras(DayNumber start, DayNumber lastDay, LoanResult &result);
    long double stretchFactor(DayNumber from, DayNumber to) const;
    bool endsBeforeLastDay(double payment) const;

    const LoanRequest &in_;
    const LoanPlan &plan_;
    const bool withExtras_;
    bool mathRounding_ = false;
    bool zeroing_ = false;
    bool roundAtYearEnd_ = false;
    deposit::Options options_;
    int interval_ = 0;

    std::vector<DayNumber> scheduled_; // the payment days of the term, excluded days left out
    // The interest of a whole period before scheduled_[k] per rouble of debt and per percent of
    // rate: Σ days ÷ year length over its stretches (split at the year ends).
    std::vector<long double> periodFactor_;
    size_t nextScheduled_ = 0;
    std::vector<DatedExtra> extras_;
    size_t nextExtra_ = 0;
    DayNumber day_ = 0;
    double debt_ = 0;
    double rate_ = 0;
    double payment_ = 0;   // the annuity payment
    bool lowered_ = false; // the annuity payment was found anew: the last payment pays what remains
    double principal_ = 0; // the differentiated principal part
    double carried_ = 0;   // interest due that an early repayment did not cover
    deposit::RunningInterest interest_;
    QList<LoanRow> rows_;
    std::vector<qsizetype> waitingForPayment_; // extra rows before the next scheduled payment
};

void KindRun::appendRow(double principal, double interest, bool extra) {
    // The debt is kept in kopecks: the principal part is what the debt went down by.
    const double newDebt = deposit::RoundToKopecks(debt_ - principal);
    principal = debt_ - newDebt;
    debt_ = newDebt;
    rows_.append(LoanRow{day_, principal + interest, principal, interest, debt_, extra, std::nullopt, false});
}

void KindRun::scheduledRow() {
    interest_.addStretch(day_, false, debt_, rate_);
    const double p = interest_.settle(mathRounding_, zeroing_) + carried_;
    carried_ = 0;
    ++nextScheduled_;
    const bool last = nextScheduled_ == scheduled_.size();
    if (in_.kind == LoanKind::Differentiated) {
        appendRow((last || principal_ > debt_) ? debt_ : principal_, p, false);
    } else {
        // The annuity schedule's own rule: the payment, or what pays the debt off when that is
        // less. A payment found anew after an early repayment pays off the rest on the last day.
        // With the computed payment the last scheduled payment pays the rest with its interest too.
        double payment = payment_;
        const bool closes = lowered_ || plan_.closesLoan;
        if (payment > debt_ + p || (last && closes))
            payment = debt_ + p;
        double principal = payment - p;
        const bool paidOff = closes && payment == debt_ + p;
        if (paidOff) {
            principal = debt_; // paid off to the kopeck
            debt_ = 0;
        } else {
            debt_ = debt_ - principal;
        }
        rows_.append(
            LoanRow{day_, payment, principal, p, debt_, false, std::nullopt, paidOff && plan_.closesLoan});
    }
    for (const qsizetype i : waitingForPayment_)
        rows_[i].paymentAfter = rows_.constLast().payment;
    waitingForPayment_.clear();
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
    waitingForPayment_.push_back(rows_.size() - 1);
    if (e.effect == ExtraEffect::LowerPayment)
        recomputePayment();
}

long double KindRun::stretchFactor(DayNumber from, DayNumber to) const {
    // As the run adds the interest: at every year-end split day after `from` up to `to` with the
    // length of the year before it, the rest with the length of the year of `to`.
    long double f = 0;
    DayNumber previous = from;
    deposit::ForEachYearEndSplit(options_, from, to, [&](DayNumber d) {
        f += static_cast<long double>(d - previous) / deposit::YearLength(YearOf(d - 1));
        previous = d;
    });
    return f + static_cast<long double>(to - previous) / deposit::YearLength(YearOf(to));
}

// The remaining schedule with this payment, by the run's own rules: whether the debt is paid off
// before the last scheduled day. The rest of the run is walked again from the day after this one,
// its scheduled payments only.
bool KindRun::endsBeforeLastDay(double payment) const {
    if (nextScheduled_ + 1 >= scheduled_.size())
        return false;
    struct Probe : deposit::WalkClient {
        const KindRun &run;
        double payment;
        deposit::RunningInterest interest;
        double debt, carried;
        size_t next; // the next scheduled payment; the last one is not made
        DayNumber day = 0;
        bool endsEarly = false;

        Probe(const KindRun &r, double p)
            : run(r), payment(p), interest(r.interest_), debt(r.debt_), carried(r.carried_),
              next(r.nextScheduled_) {}
        void beginDay(DayNumber d) { day = d; }
        void splitYear() {
            interest.addStretch(day, true, debt, run.rate_);
            if (run.roundAtYearEnd_)
                interest.roundToKopecks();
        }
        DayNumber scheduledDay() const {
            return next + 1 < run.scheduled_.size() ? run.scheduled_[next] : NoDay;
        }
        void settle() {
            interest.addStretch(day, false, debt, run.rate_);
            const double p = interest.settle(run.mathRounding_, run.zeroing_) + carried;
            carried = 0;
            if (payment >= debt + p)
                endsEarly = true;
            else
                debt = debt - (payment - p);
        }
        void scheduleNext() { ++next; }
        bool finished() const { return endsEarly; }
    } probe(*this, payment);
    deposit::WalkCalendar(probe, options_, day_ + 1, scheduled_[scheduled_.size() - 2]);
    return probe.endsEarly;
}

// After an early repayment that lowers the payment. Differentiated: the debt in equal principal
// parts over the payments left. Annuity: the payment with which the remaining schedule repays the
// debt on its last day. With g_k = 1 + rate × (the period's days ÷ year lengths) ÷ 100 for each
// remaining period (split at the year ends as the interest is), the debt D and the interest I
// already due, the payment P solves (D·g_1 + I)·g_2⋯g_m = P·Σ_k g_{k+1}⋯g_m: the schedule's own
// day-by-day interest without its rounding to kopecks. P is taken to the nearest kopeck; the last
// payment then pays what the kopecks left (see the bound in the tests).
void KindRun::recomputePayment() {
    const size_t first = nextScheduled_;
    const size_t left = scheduled_.size() - first;
    if (left == 0)
        return;
    if (in_.kind == LoanKind::Differentiated) {
        principal_ = deposit::RoundToKopecks(debt_ / double(left));
        return;
    }
    const long double r = static_cast<long double>(rate_) / 100;
    const long double due = static_cast<long double>(interest_.value()) + carried_;
    const PeriodAnnuity annuity =
        AnnuityOverPeriods(left, static_cast<long double>(debt_), due, [&](size_t j) {
            const size_t k = first + j;
            const long double factor = j == 0 ? stretchFactor(day_, scheduled_[k]) : periodFactor_[k];
            return 1 + factor * r;
        });
    const long double exact = annuity.payment;
    const long double sum = annuity.sum;
    const long double gLast = annuity.lastGrowth;
    double payment = static_cast<double>(exact);
    if (!std::isfinite(payment) || !(payment > 0))
        return;
    payment = deposit::RoundToKopecks(payment);
    lowered_ = true;
    // The kopecks of the payment and of the interest may move the end by up to about
    // (½ kopeck × the sum + a kopeck per payment): when the debt before the last payment is not
    // well above that, the remaining schedule is run to make sure it does not end early.
    const long double beforeLast = exact / gLast;
    const long double noise = 0.02L * sum + 0.02L * static_cast<long double>(left) + 0.02L;
    if (left > 1 && beforeLast <= noise && endsBeforeLastDay(payment)) {
        // The largest payment in kopecks that keeps the last day: the early end is monotone in it.
        qint64 low = 0, high = qint64(std::llround(payment * 100)); // low keeps it, high does not
        while (high - low > 1) {
            const qint64 mid = low + (high - low) / 2;
            if (endsBeforeLastDay(double(mid) / 100))
                high = mid;
            else
                low = mid;
        }
        payment = double(low) / 100;
    }
    payment_ = payment;
}

bool KindRun::readExtras(DayNumber start, DayNumber lastDay, LoanResult &result) {
    const auto fail = [&result](int index, const QString &why) {
        result.status = ScheduleResult::Status::ExtraOutsideLoan;
        result.badExtra = index;
        result.message = why;
        return false;
    };
    for (int i = 0; i < in_.extras.size(); ++i) {
        const ExtraPayment &e = in_.extras.at(i);
        const QString date = support::DateToText(double(e.day));
        const double amount = std::isfinite(e.amount) ? deposit::RoundToKopecks(e.amount) : 0.0;
        if (!(amount > 0))
            return fail(i, QStringLiteral("сумма должна быть больше нуля"));
        if (e.day <= start)
            return fail(i, QStringLiteral("дата %1 не позже начала займа (%2): досрочно погасить можно "
                                          "только после выдачи займа")
                               .arg(date, support::DateToText(double(start))));
        if (e.day > lastDay)
            return fail(i, QStringLiteral("дата %1 позже последнего платежа по графику (%2)")
                               .arg(date, support::DateToText(double(lastDay))));
        if (!withExtras_)
            continue;
        if (!e.monthly) {
            extras_.push_back({e.day, amount, e.effect});
            continue;
        }
        extras_.push_back({e.day, amount, e.effect});
        deposit::ForEachPeriodDay(e.day, 1, DayOfMonth(e.day), lastDay, [&](DayNumber d) {
            extras_.push_back({d, amount, e.effect});
        });
    }
    std::stable_sort(extras_.begin(), extras_.end(),
                     [](const DatedExtra &a, const DatedExtra &b) { return a.day < b.day; });
    return true;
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
    const qint64 termMonths = plan_.months;
    debt_ = plan_.amount;
    rate_ = plan_.rate;
    payment_ = plan_.payment;
    interval_ = PaymentInterval(termMonths, payments);
    if (const QString problem = FirstPaymentProblem(plan_); !problem.isEmpty()) {
        result.status = ScheduleResult::Status::BadFirstPayment;
        result.message = problem;
        return result;
    }
    const PaymentDays days = SchedulePaymentDays(plan_, start, interval_);
    const DayNumber end = days.end;

    AppendDiagnostics(order, plan_.excludedDates.diagnosticsBegin, plan_.excludedDates.diagnosticsEnd);
    deposit::DatedList excluded(plan_.excludedDates.entries);
    // The first payment day, then one every interval from it (as ForEachPeriodDay from the start
    // gives them without a first payment day of its own).
    if (interval_ > 0 && days.first != NoDay && days.first <= end) {
        if (!excluded.has(days.first))
            scheduled_.push_back(days.first);
        deposit::ForEachPeriodDay(days.first, interval_, days.dayOfMonth, end, [&](DayNumber d) {
            if (!excluded.has(d))
                scheduled_.push_back(d);
        });
    }
    const qint64 parts = payments > 0 ? payments : qint64(std::max<size_t>(scheduled_.size(), 1));
    principal_ = deposit::RoundToKopecks(debt_ / double(parts));

    if (!readExtras(start, scheduled_.empty() ? end : scheduled_.back(), result))
        return result;
    if (!extras_.empty() && in_.kind == LoanKind::Annuity) {
        periodFactor_.resize(scheduled_.size());
        for (size_t k = 0; k < scheduled_.size(); ++k)
            periodFactor_[k] = stretchFactor(k == 0 ? start : scheduled_[k - 1], scheduled_[k]);
    }

    day_ = start;
    interest_ = deposit::RunningInterest(start);
    deposit::WalkCalendar(*this, options_, start, end);
    result.rows = std::move(rows_);
    result.totals =
        LoanRowTotals(result.rows, plan_.amount, start, in_.fee, in_.insurance, interval_, in_.effectiveRate);
    return result;
}

} // namespace

LoanTotals LoanRowTotals(const QList<LoanRow> &rows, double amount, DayNumber startDay, bool effectiveRate) {
    return LoanRowTotals(rows, amount, startDay, 0, LoanInsurance{}, 0, effectiveRate);
}

LoanTotals LoanRowTotals(const QList<LoanRow> &rows, double amount, DayNumber startDay, double fee,
                         const LoanInsurance &insurance, int intervalMonths, bool rates) {
    LoanTotals totals;
    std::vector<support::DatedFlow> flows;
    flows.reserve(size_t(rows.size()) + 2);
    const int startDayOfMonth = DayOfMonth(startDay);
    // The insurance of the first day and of every anniversary before the last payment, on the debt
    // left at the start of that day.
    DayNumber nextInsurance = insurance.any() ? startDay : NoDay;
    int years = 0;
    double debt = amount;
    const DayNumber lastDay = rows.isEmpty() ? startDay : rows.constLast().day;
    const auto insure = [&](DayNumber upTo) {
        while (nextInsurance <= upTo && (nextInsurance == startDay || nextInsurance < lastDay) && debt > 0) {
            const double premium = insurance.percentOfDebt
                                       ? deposit::RoundToKopecks(debt * insurance.value / 100)
                                       : deposit::RoundToKopecks(insurance.value);
            totals.insurance += premium;
            ++totals.insurancePayments;
            flows.push_back({int(nextInsurance), -premium});
            ++years;
            nextInsurance = MonthsLater(startDay, qint64(years) * 12, startDayOfMonth);
        }
    };
    totals.fee = fee > 0 ? fee : 0;
    flows.push_back({int(startDay), amount - totals.fee});
    insure(startDay);
    bool first = true;
    for (const LoanRow &r : rows) {
        insure(r.day);
        totals.paid += r.payment;
        totals.principal += r.principal;
        totals.interest += r.interest;
        if (r.extra) {
            ++totals.extras;
        } else {
            ++totals.payments;
            if (first)
                totals.firstPayment = r.payment;
            first = false;
            totals.lastPayment = r.payment;
        }
        debt = r.debt;
        flows.push_back({int(r.day), -r.payment});
    }
    totals.lastDay = rows.isEmpty() ? 0 : rows.constLast().day;
    totals.debtLeft = rows.isEmpty() ? amount : rows.constLast().debt;
    if (!rates)
        return totals;
    if (const std::optional<double> r = support::EffectiveAnnualRate(flows); r && std::isfinite(*r))
        totals.effectiveRate = *r * 100;
    totals.fullCost = FullCostRate(flows, startDay, intervalMonths);
    return totals;
}

std::optional<double> FullCostRate(const std::vector<support::DatedFlow> &flows, DayNumber startDay,
                                   int intervalMonths) {
    if (intervalMonths < 1 || intervalMonths > 1200 || flows.empty())
        return std::nullopt;
    const long double perYear = 12.0L / intervalMonths; // ЧБП
    const long double periodDays = 365.0L / perYear;
    const int dayOfMonth = DayOfMonth(startDay);
    struct Term {
        long double amount, e;
        qint64 q;
    };
    std::vector<Term> terms;
    terms.reserve(flows.size());
    bool paid = false, received = false;
    for (const support::DatedFlow &f : flows) {
        if (!std::isfinite(f.amount))
            return std::nullopt;
        if (f.amount == 0)
            continue;
        paid = paid || f.amount < 0;
        received = received || f.amount > 0;
        // The whole base periods from the start up to the flow's day, and the days after them.
        int y0 = 0, m0 = 0, d0 = 0, y = 0, m = 0, d = 0;
        support::DecodeDayNumber(startDay, y0, m0, d0);
        support::DecodeDayNumber(f.day, y, m, d);
        qint64 q = ((qint64(y) - y0) * 12 + (m - m0)) / intervalMonths + 1;
        DayNumber periodEnd = NoDay;
        while (q > 0) {
            periodEnd = MonthsLater(startDay, q * intervalMonths, dayOfMonth);
            if (periodEnd != NoDay && periodEnd <= f.day)
                break;
            --q;
        }
        if (q <= 0) {
            q = 0;
            periodEnd = startDay;
        }
        terms.push_back({f.amount, static_cast<long double>(f.day - periodEnd) / periodDays, q});
    }
    if (!paid || !received)
        return std::nullopt;
    // The flows come in day order, so their whole periods never decrease: (1 + i)^q is carried
    // from one to the next.
    std::stable_sort(terms.begin(), terms.end(), [](const Term &a, const Term &b) { return a.q < b.q; });
    const auto value = [&terms](long double i) {
        long double sum = 0, growth = 1;
        qint64 q = 0;
        for (const Term &t : terms) {
            if (t.q - q > 64) {
                growth *= IntPower(1 + i, t.q - q);
                q = t.q;
            }
            for (; q < t.q; ++q)
                growth *= 1 + i;
            sum += t.amount / ((1 + t.e * i) * growth);
        }
        return sum;
    };
    // The base period's rate between −99 % and far above any loan's, where the value changes sign.
    const long double grid[] = {-0.99L, -0.5L, -0.1L, -0.01L, 0,  0.001L, 0.01L, 0.05L,
                                0.1L,   0.3L,  1,     3,      10, 100,    1000};
    long double previous = grid[0];
    long double fPrevious = value(previous);
    for (const long double b : grid) {
        const long double fb = value(b);
        if (!std::isfinite(fb))
            continue;
        if (fb == 0)
            return static_cast<double>(b * perYear * 100);
        if (std::isfinite(fPrevious) && (fPrevious < 0) != (fb < 0)) {
            if (const std::optional<long double> i = support::FindRoot(value, previous, b, 1e-15L))
                return static_cast<double>(*i * perYear * 100);
            return std::nullopt;
        }
        previous = b;
        fPrevious = fb;
    }
    return std::nullopt;
}

QList<PaymentRow> PaymentRows(const QList<LoanRow> &rows) {
    QList<PaymentRow> out;
    out.reserve(rows.size());
    for (const LoanRow &r : rows)
        out.append(PaymentRow{r.day, r.payment, r.principal, r.interest, r.debt, r.closing});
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
            result.rows.append(
                LoanRow{r.day, r.payment, r.principal, r.interest, r.debt, false, std::nullopt, r.closing});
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
        int interval = 0;
        if (plan.payments > 0 && plan.months > 0)
            interval = ClampMonths(plan.months / plan.payments);
        result.totals = LoanRowTotals(result.rows, amount, start, request.fee, request.insurance, interval,
                                      request.effectiveRate);
        return result;
    }
    LoanResult result = KindRun(request, true).run();
    if (result.ok() && !request.extras.isEmpty()) {
        // The same loan by the same rules, its early repayments left out (the same plan again: its
        // messages have been reported with the first run).
        result.hasExtras = true;
        result.withoutExtras = KindRun(request, false).run().totals;
    }
    return result;
}

} // namespace calculators
