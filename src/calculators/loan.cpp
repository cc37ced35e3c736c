#include "calculators/loan.h"

#include "deposit/calendarwalk.h"
#include "support/convert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calculators {

namespace {

// A typed whole number kept in a 32-bit field takes its low 32 bits, as the window's fields always have.
qint32 ToInt32(qint64 value) {
    return static_cast<qint32>(value);
}

} // namespace

QString LoanModel::Read(const LoanPlan &plan) {
    rate_ = plan.rate;
    perYear_ = ToInt32(plan.perYear);
    payments_ = ToInt32(plan.payments);
    amount_ = plan.amount;
    payment_ = plan.payment;
    if (perYear_ == 0)
        return QStringLiteral("= ?");
    K_ = RateCoefficient(rate_, perYear_);
    return QStringLiteral("= ") + support::NumberText(K_);
}

DiagnosticOrder ModelDiagnostics(const LoanPlan &plan) {
    DiagnosticOrder order;
    for (const DiagnosticSpan span :
         {plan.rateText, plan.perYearText, plan.paymentsText, plan.amountText, plan.paymentText})
        AppendDiagnostics(order, span);
    return order;
}

double LoanModel::Sigma() const {
    return AnnuitySum(K_, payments_);
}

QString LoanModel::LoanFromPayment(const LoanPlan &plan, QString *coefficientText) {
    const QString label = Read(plan);
    if (coefficientText)
        *coefficientText = label;
    if (K_ == 0)
        K_ = 1;
    return support::MoneyText(AnnuityLoan(K_, payments_, payment_));
}

QString LoanModel::PaymentFromLoan(const LoanPlan &plan, QString *coefficientText) {
    const QString label = Read(plan);
    if (coefficientText)
        *coefficientText = label;
    return support::MoneyText(AnnuityPayment(K_, payments_, amount_));
}

int ClampMonths(qint64 months) {
    constexpr qint64 limit = 1000000; // far beyond the 119988 months between 0001 and 9999
    if (months > limit)
        return int(limit);
    if (months < -limit)
        return int(-limit);
    return int(months);
}

int PaymentInterval(qint64 termMonths, qint64 payments) {
    // −2^63 ÷ −1 is the only quotient beyond 64 bits; it is clamped like every other huge interval.
    const qint64 quotient = (payments == -1) ? (termMonths == std::numeric_limits<qint64>::min()
                                                    ? std::numeric_limits<qint64>::max()
                                                    : -termMonths)
                                             : termMonths / payments;
    return ClampMonths(quotient);
}

DayNumber TermEnd(DayNumber start, qint64 months) {
    return deposit::AddMonths(start, ClampMonths(months), 0);
}

bool IsWholeMonthsPerPayment(qint32 perYear) {
    switch (perYear) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 12:
        return true;
    default:
        return false;
    }
}

qint64 TermMonths(qint32 payments, qint32 perYear) {
    if (perYear == 0)
        return 0;
    return qint64(payments) * 12 / perYear;
}

QString TermEndLabel(const LoanPlan &plan) {
    if (!plan.startIsDate)
        return QString();
    const DayNumber end = TermEnd(plan.startDate, plan.months);
    return QStringLiteral("до ") + support::DateToText(double(end));
}

DiagnosticOrder TermEndDiagnostics(const LoanPlan &plan) {
    DiagnosticOrder order;
    AppendDiagnostics(order, plan.startDateText);
    if (plan.startIsDate)
        AppendDiagnostics(order, plan.monthsText);
    return order;
}

QString FirstPaymentProblem(const LoanPlan &plan) {
    if (!plan.firstPaymentTyped || plan.replay)
        return QString();
    if (!plan.firstPayment)
        return QStringLiteral("дата первого платежа пишется как дд.мм.гггг");
    const QString first = support::DateToText(double(*plan.firstPayment));
    const QString start = support::DateToText(double(plan.start));
    if (*plan.firstPayment <= plan.start)
        return QStringLiteral("первый платеж (%1) должен быть позже выдачи займа (%2)").arg(first, start);
    const DayNumber latest = deposit::AddMonths(plan.start, 2, 0);
    if (*plan.firstPayment > latest)
        return QStringLiteral("первый платеж (%1) должен быть не позже чем через два месяца после выдачи "
                              "займа (%2), то есть не позже %3")
            .arg(first, start, support::DateToText(double(latest)));
    return QString();
}

PaymentDays SchedulePaymentDays(const LoanPlan &plan, DayNumber start, int interval) {
    PaymentDays days;
    if (!plan.firstPayment || !plan.firstPaymentTyped || plan.replay) {
        days.dayOfMonth = deposit::DayOfMonth(start);
        days.first = deposit::MonthsLater(start, interval, days.dayOfMonth);
        days.end = TermEnd(start, plan.months);
        return days;
    }
    days.first = *plan.firstPayment;
    days.dayOfMonth = deposit::DayOfMonth(days.first);
    days.end = days.first;
    if (interval >= 1 && plan.payments > 1) {
        // n payments in all: the last one n − 1 periods after the first (held at the calendar's end).
        const qint64 periods = std::min<qint64>(plan.payments - 1, 1000000);
        days.end = deposit::MonthsLater(days.first, ClampMonths(periods * interval), days.dayOfMonth,
                                        deposit::OutsideCalendar::HeldAtEnd);
    }
    return days;
}

DayNumber LastPaymentDay(const PaymentDays &days, int interval, const deposit::PlanList &excluded) {
    if (interval < 1)
        return 0;
    deposit::DatedList skipped(excluded.entries);
    DayNumber last = 0;
    for (DayNumber d = days.first; d != deposit::NoDay && d <= days.end;
         d = deposit::MonthsLater(d, interval, days.dayOfMonth)) {
        if (!skipped.has(d))
            last = d;
    }
    return last;
}

QStringList ScheduleHeadings() {
    return {QStringLiteral("Дата"), QStringLiteral("К оплате"), QStringLiteral("Основной долг"),
            QStringLiteral("Проценты"), QStringLiteral("Остаток долга")};
}

QString MoneyCellText(double value, MoneyDigits digits) {
    qint64 kopecks = 0;
    if (digits == MoneyDigits::Plain || !support::MoneyKopecks(value, kopecks))
        return support::MoneyText(value);
    // No-break spaces: an amount never breaks across lines of a table cell.
    return support::FormatKopecks(kopecks, {.group = support::kNoBreakSpace});
}

QList<QStringList> ScheduleGrid(const QList<PaymentRow> &rows, MoneyDigits digits) {
    QList<QStringList> grid;
    grid.reserve(rows.size() + 2);
    grid.append(ScheduleHeadings());
    const auto money = [digits](double value) { return MoneyCellText(value, digits); };
    // Scheduled payments repeat one amount: its text is made once.
    double lastPayment = 0;
    QString lastPaymentText = money(0);
    double sumPayment = 0, sumPrincipal = 0, sumInterest = 0;
    for (const PaymentRow &r : rows) {
        if (r.payment != lastPayment || std::signbit(r.payment) != std::signbit(lastPayment)) {
            lastPayment = r.payment;
            lastPaymentText = money(r.payment);
        }
        grid.append({support::DateToText(double(r.day)), lastPaymentText, money(r.principal),
                     money(r.interest), money(r.debt)});
        sumPayment += r.payment;
        sumPrincipal += r.principal;
        sumInterest += r.interest;
    }
    grid.append(
        {QStringLiteral("Итого:"), money(sumPayment), money(sumPrincipal), money(sumInterest), QString()});
    return grid;
}

QString ClosingPaymentNote() {
    return QStringLiteral("Последний платеж: погашает остаток долга с процентами");
}

QString NoPaymentsMessage() {
    return QStringLiteral("Количество платежей равно нулю: график платежей не составлен. "
                          "Укажите количество платежей n больше нуля.");
}

} // namespace calculators
