// The loan window's computations from any seven edit texts, settings and replayed lists.
//
// Input: byte 0 picks the decimal separator (bits 0-1), the replay switch (bit 2) and how the
// rest is decoded (bits 3-4). The rest is text, one item per line:
//   lines 1-7   rate, payments per year, number of payments, start date, months, amount, payment
//   lines 8-12  RateList, ProlongList, AccrualDateList, ExcludedDateList, OptionFlags
//   then        income lines ("Приход"), a line "|", expense lines ("Расход")
// Every execution runs the two "=" buttons (payment from loan, loan from payment), the term
// label and the schedule with its grid, checks the schedule's rows against each other, and
// compares them with a plain day-by-day reference walk of the documented algorithm (the
// schedule itself jumps from one event day to the next).
#include "../tests/common/lenient.h"
#include "fuzz_util.h"

#include "calculators/loan.h"
#include "deposit/validation.h"
#include "support/convert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace calculators;

namespace {

bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// ---- The reference walk ------------------------------------------------------------------------

using deposit::DayNumber;

struct RefList {
    std::vector<deposit::ParsedEntry> fields;
    RefList(const QString &joined, int skip) : fields(lenient::ParseJoinedList(joined, skip)) {}
    bool find(DayNumber day, double &amount) const {
        for (const deposit::ParsedEntry &e : fields)
            if (e.day == day) {
                amount = e.amount;
                return true;
            }
        return false;
    }
    bool has(DayNumber day) const {
        double unused;
        return find(day, unused);
    }
};

double NumberValue(QString text) {
    text.replace(support::LocaleDecimalSeparator(), u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

class RefSchedule {
public:
    // The lists as the file joins them, read by the lenient list reader.
    RefSchedule(const ScheduleInput &in, const deposit::CalcSettings &s)
        : in_(in), flags_(s.OptionFlags), excluded_(s.ExcludedDateList, 0), prolong_(s.ProlongList, 0),
          extra_(s.AccrualDateList, 0), rates_(s.RateList, 1) {}

    QList<PaymentRow> rows;

    void run() {
        const LoanTexts &t = in_.texts;
        const bool replay = in_.replay;
        nextIncome_ = lenient::NextEntry(in_.deposit.deposits, -1);
        nextExpense_ = lenient::NextEntry(in_.deposit.withdrawals, -1);
        DayNumber start;
        if (replay) {
            start = nextIncome_.index >= 0 ? nextIncome_.day : 0;
        } else {
            start = lenient::EntryLineDate(t.start);
            nextExpense_.day = 0;
        }
        paymentDay_ = DayOfMonth(start);
        day_ = start;
        const qint64 months = lenient::TextToInt(t.months);
        const DayNumber end = deposit::AddMonths(start, ClampMonths(months), 0);
        debt_ = lenient::TextToFloat(t.amount);
        if (replay && !in_.deposit.deposits.isEmpty()) {
            debt_ = lenient::EntryLineAmount(in_.deposit.deposits.at(0));
            nextIncome_ = lenient::NextEntry(in_.deposit.deposits, 0);
        }
        periodStart_ = day_;
        rate_ = lenient::TextToFloat(t.rate);
        const qint64 n = lenient::TextToInt(t.payments);
        qint64 quotient;
        if (n == -1)
            quotient =
                months == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -months;
        else
            quotient = months / n;
        interval_ = ClampMonths(quotient);
        payment_ = lenient::TextToFloat(t.payment);
        scheduleNextPayment();
        do {
            paidToday_ = false;
            if (deposit::IsYearEndAccrualDate(flags_, day_))
                computeInterest(true, deposit::SettingFlag(flags_, 4));
            if (day_ == nextPayment_) {
                if (!excluded_.has(day_))
                    addRow();
                scheduleNextPayment();
            }
            if (replay) {
                double r = 0;
                if (prolong_.find(day_, r)) {
                    if (excluded_.has(day_))
                        computeInterest(false, false);
                    else if (!paidToday_)
                        addRow();
                    paymentDay_ = DayOfMonth(day_);
                    rate_ = r;
                    scheduleNextPayment();
                }
                if (extra_.has(day_) && !paidToday_)
                    addRow();
                if (rates_.find(day_, r)) {
                    computeInterest(false, false);
                    rate_ = r;
                }
                while (nextIncome_.index >= 0 && day_ == nextIncome_.day)
                    addRow();
                while (nextExpense_.index >= 0 && day_ == nextExpense_.day)
                    addRow();
            }
            ++day_;
        } while (!(day_ > end || !(debt_ > 0)));
    }

private:
    static int DayOfMonth(DayNumber day) {
        int y, m, d;
        support::DecodeDayNumber(day, y, m, d);
        return d;
    }

    // A payment month outside the calendar (before 0001 or after 9999) is never met.
    void scheduleNextPayment() {
        int y, m, d;
        support::DecodeDayNumber(day_, y, m, d);
        const qint64 month = qint64(y) * 12 + (m - 1) + interval_;
        nextPayment_ = (month < 12 || month > 9999 * 12 + 11)
                           ? std::numeric_limits<DayNumber>::max()
                           : deposit::AddMonths(day_, interval_, paymentDay_);
    }

    void computeInterest(bool yearEnd, bool roundCents) {
        int y, m, d;
        support::DecodeDayNumber(yearEnd ? day_ - 1 : day_, y, m, d);
        const int length = support::IsLeapYear(y) ? 366 : 365;
        const long double amount = ((long double)(day_ - periodStart_) / length) * debt_ * rate_ / 100;
        interest_ += double(amount);
        if (roundCents)
            interest_ = double(std::nearbyintl((long double)interest_ * 100) / 100.0L);
        periodStart_ = day_;
    }

    void addRow() {
        computeInterest(false, false);
        double p;
        if (deposit::SettingFlag(flags_, 1)) {
            p = NumberValue(support::MoneyText(interest_));
        } else {
            QString t = support::NumberText(interest_);
            const qsizetype sep = t.indexOf(support::LocaleDecimalSeparator());
            if (t.contains(u'E'))
                t = t.contains(QStringLiteral("E-")) ? QStringLiteral("0") : t; // 1E15 and more: no decimals
            else if (sep >= 0)
                t = t.left(sep + 3);
            p = NumberValue(t);
        }
        double payment = payment_;
        if (payment > debt_ + p)
            payment = debt_ + p;
        if (in_.replay && nextIncome_.index >= 0 && day_ == nextIncome_.day) {
            payment = -lenient::EntryLineAmount(in_.deposit.deposits.at(nextIncome_.index));
            nextIncome_ = lenient::NextEntry(in_.deposit.deposits, nextIncome_.index);
        } else if (in_.replay && nextExpense_.index >= 0 && day_ == nextExpense_.day) {
            payment = lenient::EntryLineAmount(in_.deposit.withdrawals.at(nextExpense_.index));
            nextExpense_ = lenient::NextEntry(in_.deposit.withdrawals, nextExpense_.index);
        }
        const double principal = payment - p;
        debt_ = debt_ - principal;
        rows.append(PaymentRow{day_, payment, principal, p, debt_, false});
        interest_ = deposit::SettingFlag(flags_, 2) ? 0 : interest_ - p;
        paidToday_ = true;
    }

    const ScheduleInput &in_;
    const QString flags_;
    const RefList excluded_, prolong_, extra_, rates_;
    lenient::NextEntryResult nextIncome_, nextExpense_;
    DayNumber day_ = 0, nextPayment_ = 0, periodStart_ = 0;
    double debt_ = 0, rate_ = 0, interest_ = 0, payment_ = 0;
    int interval_ = 0, paymentDay_ = 1;
    bool paidToday_ = false;
};

void CheckSchedule(const ScheduleInput &input, const ScheduleResult &result) {
    QString firstMessage;
    const auto report = [&firstMessage](const QString &m) {
        if (firstMessage.isEmpty())
            firstMessage = m;
    };
    const bool validLists =
        !input.replay ||
        (deposit::ValidateEntryDates(input.deposit.deposits, QStringLiteral("Приход"), false, report) &&
         deposit::ValidateEntryDates(input.deposit.withdrawals, QStringLiteral("Расход"), false, report));
    if (!validLists) {
        FUZZ_CHECK(result.status == ScheduleResult::Status::InvalidDates);
        FUZZ_CHECK_EQ_TEXT(result.message, firstMessage);
        FUZZ_CHECK(result.rows.isEmpty());
        return;
    }
    if (lenient::TextToInt(input.texts.payments) == 0) {
        FUZZ_CHECK(result.status == ScheduleResult::Status::NoPayments);
        FUZZ_CHECK(result.rows.isEmpty() && !result.message.isEmpty());
        return;
    }
    FUZZ_CHECK(result.ok());

    // Each row pays its principal off the debt that the row before it left.
    double debt = input.replay && !input.deposit.deposits.isEmpty()
                      ? lenient::EntryLineAmount(input.deposit.deposits.at(0))
                      : lenient::TextToFloat(input.texts.amount);
    deposit::DayNumber previous = std::numeric_limits<deposit::DayNumber>::min();
    for (const PaymentRow &r : result.rows) {
        FUZZ_CHECK(r.day >= previous);
        FUZZ_CHECK(r.day == 0 || (r.day >= deposit::FirstDayNumber && r.day <= deposit::LastDayNumber));
        previous = r.day;
        FUZZ_CHECK(Same(r.principal, r.payment - r.interest));
        FUZZ_CHECK(Same(r.debt, debt - r.principal));
        debt = r.debt;
    }
    RefSchedule ref(input, deposit::SettingsTexts(input.deposit));
    ref.run();
    if (ref.rows.size() != result.rows.size())
        std::fprintf(stderr, "%lld rows, expected %lld\n", (long long)result.rows.size(),
                     (long long)ref.rows.size());
    FUZZ_CHECK(ref.rows.size() == result.rows.size());
    for (qsizetype i = 0; i < ref.rows.size(); ++i) {
        const PaymentRow &a = result.rows.at(i), &b = ref.rows.at(i);
        if (a.day != b.day || !Same(a.payment, b.payment) || !Same(a.interest, b.interest) ||
            !Same(a.debt, b.debt))
            std::fprintf(stderr, "row %lld: %d %.17g %.17g %.17g, expected %d %.17g %.17g %.17g\n",
                         (long long)i, a.day, a.payment, a.interest, a.debt, b.day, b.payment, b.interest,
                         b.debt);
        FUZZ_CHECK(a.day == b.day && Same(a.payment, b.payment) && Same(a.principal, b.principal) &&
                   Same(a.interest, b.interest) && Same(a.debt, b.debt));
    }

    const QList<QStringList> grid = ScheduleGrid(result.rows);
    FUZZ_CHECK(grid.size() == result.rows.size() + 2);
    for (const QStringList &row : grid)
        FUZZ_CHECK(row.size() == ScheduleColumns);
    FUZZ_CHECK(grid.first() == ScheduleHeadings());
    FUZZ_CHECK(grid.last().first() == QStringLiteral("Итого:") && grid.last().last().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 16 * 1024)
        return 0;
    fuzz::Reader in(data, size);
    const std::uint8_t mode = in.byte();
    support::SetDecimalSeparatorOverride(fuzz::SeparatorFromByte(mode));
    const QStringList lines =
        support::SplitListText(fuzz::TextFromBytes(in.rest(), in.restSize(), mode >> 3));

    ScheduleInput input;
    LoanTexts &t = input.texts;
    t.rate = lines.value(0);
    t.perYear = lines.value(1);
    t.payments = lines.value(2);
    t.start = lines.value(3);
    t.months = lines.value(4);
    t.amount = lines.value(5);
    t.payment = lines.value(6);
    deposit::CalcSettings settings;
    settings.RateList = lines.value(7);
    settings.ProlongList = lines.value(8);
    settings.AccrualDateList = lines.value(9);
    settings.ExcludedDateList = lines.value(10);
    settings.OptionFlags = lines.value(11);
    deposit::SetSettingsTexts(input.deposit, settings);
    input.replay = mode & 4;
    bool expense = false;
    for (const QString &line : lines.mid(12)) {
        if (line == QStringLiteral("|"))
            expense = true;
        else
            (expense ? input.deposit.withdrawals : input.deposit.deposits).append(line);
    }

    // A term of thousands of years makes a hundred thousand rows, seconds with the sanitizers: a
    // term beyond 100 years is cut to a small range, unless the start is so close to 9999 that the
    // end is held at the calendar's end anyway (any months value, 2^63 - 1 included, runs then).
    const qint64 months = lenient::TextToInt(t.months);
    {
        const deposit::DayNumber start = input.replay
                                             ? lenient::EntryLineDate(input.deposit.deposits.value(0))
                                             : lenient::EntryLineDate(t.start);
        int y = 0, m = 0, d = 0;
        support::DecodeDayNumber(start, y, m, d);
        if (months > 1200 && (9999 - qint64(y)) * 12 > 1200)
            t.months = QString::number(months % 1201);
    }

    // Σ K^i is summed term by term up to 10^7 payments (about a second with the sanitizers for
    // each of the three sums below); beyond that the sum has a closed form. Counts between 10^5
    // and 10^7 add nothing but time and are cut; every other count, 2^31 - 1 included, runs.
    if (const qint64 n = qint32(lenient::TextToInt(t.payments)); n > 100000 && n <= 10000000)
        t.payments = QString::number(n % 100000);

    // The texts are read once; every computation tells which of their unreadable parts it came to.
    const LoanPlan plan = ReadLoanPlan(input);
    const auto checkOrder = [&plan](const DiagnosticOrder &order) {
        for (const int i : order)
            FUZZ_CHECK(i >= 0 && size_t(i) < plan.diagnostics.size());
    };
    checkOrder(ModelDiagnostics(plan));
    checkOrder(TermEndDiagnostics(plan));

    // The two "=" buttons, in both orders, as the window keeps K between them.
    LoanModel model;
    QString label;
    const QString payment = model.PaymentFromLoan(plan, &label);
    FUZZ_CHECK(model.perYear() != 0 || label == QStringLiteral("= ?"));
    if (model.perYear() != 0)
        FUZZ_CHECK(model.K() ==
                   static_cast<double>(static_cast<long double>(model.rate()) / model.perYear() / 100 + 1));
    const QString loan = model.LoanFromPayment(plan, &label);
    FUZZ_CHECK(!payment.isEmpty() && !loan.isEmpty());
    FUZZ_CHECK(model.K() != 0);
    (void)model.Sigma();

    (void)TermEndLabel(plan);
    (void)TermMonths(model.payments(), model.perYear());
    (void)IsWholeMonthsPerPayment(model.perYear());

    const ScheduleResult result = ComputeSchedule(plan);
    checkOrder(result.diagnosticOrder);
    CheckSchedule(input, result);
    return 0;
}
