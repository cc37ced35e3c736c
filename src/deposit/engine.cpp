// The interest accrual engine.
//
// The run is a client of the calendar walk (calendarwalk.h): from the first deposit to the horizon
// it is given the days with an event (a year-end split, an accrual, a prolongation, a rate change,
// a deposit or a withdrawal) in the walk's order; the settings lists are followed with cursors.
//
// The explanation being built ("RecordText") is always the tail of one append-only list of lines:
// it is emptied by moving its start to the end of the list, and the remainder line after an accrual
// is simply the next line. Every record keeps the range of lines it was given.
#include "deposit/engine.h"

#include "deposit/calendarwalk.h"

#include "support/convert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deposit {

namespace {

qint64 SaturatingAdd(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

// A dated settings list of the plan. The calculation comes to its texts on its first search.
class PlanCursor {
public:
    PlanCursor(const PlanList &list, std::vector<int> &order) : list_(list), order_(order) {}

    // Asked on every day of a run: the reading is kept out of the way.
    bool find(DayNumber day, double &amount) {
        if (Q_UNLIKELY(!read_))
            read();
        return dated_.find(day, amount);
    }
    bool has(DayNumber day) {
        double unused = 0;
        return find(day, unused);
    }
    // The first listed day at or after `from`, NoDay when none is left.
    DayNumber nextDay(DayNumber from) {
        if (Q_UNLIKELY(!read_))
            read();
        DayNumber day = NoDay;
        return dated_.nextDay(from, day) ? day : NoDay;
    }

private:
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void read() {
        read_ = true;
        dated_ = DatedList(list_.entries);
        for (int i = list_.diagnosticsBegin; i < list_.diagnosticsEnd; ++i)
            order_.push_back(i);
    }

    const PlanList &list_;
    std::vector<int> &order_;
    DatedList dated_;
    bool read_ = false;
};

class Run : public WalkClient {
public:
    explicit Run(const DepositPlan &plan)
        : plan_(plan), prolongs_(plan.prolongations, result_.diagnosticOrder),
          accrualDates_(plan.accrualDates, result_.diagnosticOrder),
          excluded_(plan.excludedDates, result_.diagnosticOrder),
          rates_(plan.rateChanges, result_.diagnosticOrder) {}

    DepositRun calculate();

    // The walk's hooks.
    void beginDay(DayNumber day) { day_ = day; }
    void splitYear() { computeInterest(true, roundAtYearEnd_); }
    DayNumber scheduledDay() const { return nextAccrual_; }
    bool excluded() { return excluded_.has(day_); }
    void settle() { accrue(); }
    void scheduleNext() { scheduleNextAccrual(); }
    bool prolongation(double &rate) { return prolongs_.find(day_, rate); }
    void prolong(double rate) {
        anchor_ = DayOfMonth(day_);
        rate_ = rate;
        scheduleNextAccrual();
    }
    void addInterest() { computeInterest(false, false); }
    bool extraAccrual() { return accrualDates_.has(day_); }
    bool rateChange(double &rate) { return rates_.find(day_, rate); }
    void setRate(double rate) { rate_ = rate; }
    bool incomingDue() const {
        return nextDeposit_ >= 0 && day_ == plan_.deposits[size_t(nextDeposit_)].day && !stopped_;
    }
    void incoming() {
        computeInterest(false, false);
        balance_ = balance_ + plan_.deposits[size_t(nextDeposit_)].amount;
        addEventRecord(nextDeposit_, RecordKind::Deposit);
        nextDeposit_ = nextLine(plan_.deposits, nextDeposit_);
    }
    bool outgoingDue() const {
        return nextWithdrawal_ >= 0 && day_ == plan_.withdrawals[size_t(nextWithdrawal_)].day && !stopped_;
    }
    void outgoing() {
        computeInterest(false, false);
        balance_ = balance_ - plan_.withdrawals[size_t(nextWithdrawal_)].amount;
        addEventRecord(nextWithdrawal_, RecordKind::Withdrawal);
        nextWithdrawal_ = nextLine(plan_.withdrawals, nextWithdrawal_);
    }
    bool finished() const { return stopped_; }
    DayNumber nextListedDay(DayNumber from);

private:
    void computeInterest(bool yearEnd, bool roundCents);
    void accrue();
    // A period day beyond the calendar is held at its last day (where the horizon is held too).
    void scheduleNextAccrual() {
        nextAccrual_ = MonthsLater(day_, interval_, anchor_, OutsideCalendar::HeldAtEnd);
    }
    void addEventRecord(int index, RecordKind kind);
    void storeRecord(DepositRecord &record, quint32 begin, quint32 end);
    // The next line of a list after the given one (-1 when none is left); the calculation comes
    // to its texts here.
    int nextLine(const std::vector<PlanEntry> &list, int current);

    const DepositPlan &plan_;
    DepositRun result_;
    PlanCursor prolongs_, accrualDates_, excluded_, rates_;

    bool mathRounding_ = false, zeroing_ = false, roundAtYearEnd_ = false;
    bool payout_ = false;

    DayNumber day_ = 0, end_ = 0;
    double balance_ = 0, rate_ = 0;
    RunningInterest interest_;
    int interval_ = 0, anchor_ = 1;
    DayNumber nextAccrual_ = 0;
    // The first day a settings list names after the last event day (none asked yet: the lowest).
    DayNumber nextSettingsDay_ = std::numeric_limits<DayNumber>::min();
    int nextDeposit_ = -1, nextWithdrawal_ = -1; // the next line of each list, -1 when none is left
    qint32 lastFormula_ = -1;
    bool finite_ = true;   // every amount so far is a finite number
    bool stopped_ = false; // a record would show an amount that is not

    quint32 recordTextBegin_ = 0; // RecordText = lines from here to the end
};

void Run::computeInterest(bool yearEnd, bool roundCents) {
    const StretchTerms t = interest_.addStretch(day_, yearEnd, balance_, rate_);
    ExplanationLine line;
    line.days = qint32(t.days); // at most the days from 01.01.0001 to 31.12.9999
    line.yearLength = qint16(t.yearLength);
    line.balance = t.balance;
    line.rate = t.rate;
    line.value = t.amount;
    lastFormula_ = qint32(result_.lines.size());
    result_.lines.push_back(line);
    if (roundCents) {
        ExplanationLine rounding;
        rounding.kind = ExplanationLine::Kind::Rounding;
        rounding.balance = interest_.roundToKopecks();
        rounding.value = interest_.value();
        result_.lines.push_back(rounding);
    }
    if (!std::isfinite(line.value) || !std::isfinite(interest_.value()))
        finite_ = false;
}

void Run::accrue() {
    computeInterest(false, false);
    const double accrued = interest_.value();
    ExplanationLine total;
    total.kind = ExplanationLine::Kind::Total;
    total.value = accrued;
    result_.lines.push_back(total);
    const quint32 explanationBegin = recordTextBegin_;
    // A payout is the same accrual whose amount leaves the deposit: the balance stays as it was and
    // the explanation ends with the amount paid.
    const double c = interest_.settle(mathRounding_, zeroing_);
    if (payout_) {
        ExplanationLine paid;
        paid.kind = ExplanationLine::Kind::PaidOut;
        paid.value = c;
        result_.lines.push_back(paid);
    } else {
        balance_ = balance_ + c;
    }
    recordTextBegin_ = quint32(result_.lines.size());
    if (!zeroing_) {
        // The remainder line is the whole new RecordText.
        ExplanationLine remainder;
        remainder.kind = ExplanationLine::Kind::Remainder;
        remainder.value = interest_.value();
        result_.lines.push_back(remainder);
    }
    DepositRecord record;
    record.kind = payout_ ? RecordKind::Payout : RecordKind::Accrual;
    record.amount = c;
    record.accrued = accrued;
    record.carried = interest_.value();
    // The explanation ends with the total line (a payout's with the amount paid).
    storeRecord(record, explanationBegin, recordTextBegin_);
}

void Run::addEventRecord(int index, RecordKind kind) {
    DepositRecord record;
    record.kind = kind;
    record.line = index;
    record.amount = (kind == RecordKind::Deposit ? plan_.deposits : plan_.withdrawals)[size_t(index)].amount;
    storeRecord(record, recordTextBegin_, quint32(result_.lines.size()));
}

void Run::storeRecord(DepositRecord &record, quint32 begin, quint32 end) {
    if (stopped_)
        return;
    if (!finite_ || !std::isfinite(balance_) || !std::isfinite(record.amount) ||
        !std::isfinite(interest_.value())) {
        stopped_ = true;
        result_.overflow = true;
        result_.overflowDay = day_;
        return;
    }
    record.day = day_;
    record.balance = balance_;
    record.linesBegin = begin;
    record.linesEnd = end;
    record.formulaLine = lastFormula_ >= qint32(begin) && lastFormula_ < qint32(end) ? lastFormula_ : -1;
    result_.records.push_back(record);
    if (double(day_) <= plan_.now)
        ++result_.todayCount;
}

DayNumber Run::nextListedDay(DayNumber from) {
    // A line dated before the day walked is never met (nor is any line after it).
    DayNumber next = NoDay;
    if (nextDeposit_ >= 0 && plan_.deposits[size_t(nextDeposit_)].day >= from)
        next = plan_.deposits[size_t(nextDeposit_)].day;
    if (nextWithdrawal_ >= 0 && plan_.withdrawals[size_t(nextWithdrawal_)].day >= from)
        next = std::min(next, plan_.withdrawals[size_t(nextWithdrawal_)].day);
    // The first day the settings lists name from `from` on stays the same until the walk passes it.
    if (nextSettingsDay_ < from) {
        nextSettingsDay_ =
            std::min({prolongs_.nextDay(from), accrualDates_.nextDay(from), rates_.nextDay(from)});
    }
    return std::min(next, nextSettingsDay_);
}

int Run::nextLine(const std::vector<PlanEntry> &list, int current) {
    if (current < -1 || current >= int(list.size()) - 1)
        return -1;
    const PlanEntry &e = list[size_t(current + 1)];
    for (int i = e.diagnosticsBegin; i < e.diagnosticsEnd; ++i)
        result_.diagnosticOrder.push_back(i);
    return current + 1;
}

DepositRun Run::calculate() {
    // The three fields are read first.
    for (size_t i = 0; i < plan_.diagnostics.size(); ++i) {
        const InputSource s = plan_.diagnostics[i].source;
        if (s == InputSource::Interval || s == InputSource::Years || s == InputSource::Rate)
            result_.diagnosticOrder.push_back(int(i));
    }
    interval_ = plan_.interval;
    const Options options = plan_.options;
    mathRounding_ = options.has(Option::MathRounding);
    zeroing_ = options.has(Option::Zeroing);
    roundAtYearEnd_ = options.has(Option::RoundAtYearEnd);
    payout_ = plan_.payout;

    const std::vector<PlanEntry> &deposits = plan_.deposits;
    const std::vector<PlanEntry> &withdrawals = plan_.withdrawals;
    nextDeposit_ = nextLine(deposits, -1);
    nextWithdrawal_ = nextLine(withdrawals, -1);
    if (nextDeposit_ < 0) {
        result_.noDeposits = true;
        return std::move(result_);
    }
    result_.noDeposits = false;

    day_ = deposits[size_t(nextDeposit_)].day;
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day_, y, m, d);
    anchor_ = d;

    // The horizon: the same day and month, the given number of years later (29 February lowered
    // to 28 where needed); a horizon beyond 31.12.9999 is held there, and a year before 1 ends
    // the run on its first day.
    const qint64 horizonYear = SaturatingAdd(plan_.years, y);
    if (horizonYear > 9999)
        end_ = LastDayNumber;
    else if (horizonYear < 1)
        end_ = day_;
    else
        end_ = support::EncodeDayNumber(int(horizonYear), m,
                                        std::min(d, support::DaysInMonth(int(horizonYear), m)));

    // Room for every record and line the run can be expected to make: growing long arrays step by
    // step copies them many times.
    {
        const size_t months = size_t(std::max<qint64>(0, qint64(end_) - day_)) / 28 + 1;
        const size_t accruals = months / size_t(std::max(1, interval_)) + plan_.accrualDates.entries.size() +
                                plan_.prolongations.entries.size() + 16;
        const size_t records = deposits.size() + withdrawals.size() + accruals;
        result_.records.reserve(records);
        // A formula line per record, the total and remainder lines of the accruals, the splits.
        result_.lines.reserve(records + 2 * accruals + months / 6 + plan_.rateChanges.entries.size());
    }

    balance_ = 0;
    interest_ = RunningInterest(day_);
    rate_ = plan_.baseRate;
    scheduleNextAccrual();
    result_.todayCount = 0;

    // The settings lists are read on the first day, when the walk first asks them for it.
    WalkCalendar(*this, options, day_, end_);
    return std::move(result_);
}

} // namespace

std::optional<StretchTerms> DepositRun::formulaTerms(int i) const {
    if (i < 0 || size_t(i) >= records.size())
        return std::nullopt;
    const qint32 f = records[size_t(i)].formulaLine;
    if (f < 0)
        return std::nullopt;
    return lines[size_t(f)].terms();
}

DepositRun ComputeDeposit(const DepositPlan &plan) {
    Run run(plan);
    return run.calculate();
}

} // namespace deposit
