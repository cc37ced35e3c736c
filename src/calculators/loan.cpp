#include "calculators/loan.h"

#include "support/convert.h"

#include <cmath>
#include <limits>

namespace calculators {

namespace {

// A typed whole number kept in a 32-bit field takes its low 32 bits, as the window's fields always have.
qint32 ToInt32(qint64 value) {
    return static_cast<qint32>(value);
}

} // namespace

long double IntPower(long double base, qint64 exponent) {
    long double result = 1;
    quint64 e = exponent < 0 ? quint64(0) - quint64(exponent) : quint64(exponent);
    if (e == 0)
        return result;
    long double x = base;
    for (;;) {
        if (e & 1u)
            result *= x;
        e >>= 1;
        if (e == 0)
            break;
        x *= x;
    }
    if (exponent < 0)
        result = 1 / result;
    return result;
}

QString LoanModel::Read(const LoanPlan &plan) {
    rate_ = plan.rate;
    perYear_ = ToInt32(plan.perYear);
    payments_ = ToInt32(plan.payments);
    amount_ = plan.amount;
    payment_ = plan.payment;
    if (perYear_ == 0)
        return QStringLiteral("= ?");
    K_ = static_cast<double>(static_cast<long double>(rate_) / perYear_ / 100 + 1);
    return QStringLiteral("= ") + support::NumberText(K_);
}

DiagnosticOrder ModelDiagnostics(const LoanPlan &plan) {
    DiagnosticOrder order;
    for (const DiagnosticSpan span :
         {plan.rateText, plan.perYearText, plan.paymentsText, plan.amountText, plan.paymentText})
        AppendDiagnostics(order, span);
    return order;
}

namespace {

// The squares K, K², K⁴, … that IntPower multiplies together, computed once: a power made from
// them is bit for bit the one IntPower gives, at the cost of its set bits only.
class PowerTable {
public:
    explicit PowerTable(long double base) {
        squares_[0] = base;
        for (int j = 1; j < 63; ++j)
            squares_[j] = squares_[j - 1] * squares_[j - 1];
    }
    long double power(quint64 e) const {
        long double result = 1;
        for (int j = 0; e != 0; ++j, e >>= 1) {
            if (e & 1u)
                result *= squares_[j];
        }
        return result;
    }

private:
    long double squares_[63];
};

// Beyond this many terms the sum is taken in closed form (K^n − 1) ÷ (K − 1): term by term it
// would keep the window busy for minutes, and no loan has ten million payments.
constexpr qint32 SigmaTermLimit = 10000000;

} // namespace

double LoanModel::Sigma() const {
    double s = 1;
    const qint32 n = payments_;
    if (n <= 1)
        return s;
    const long double k = K_;
    // Every power of 1 and of −1 is exact: the sums need no loop.
    if (k == 1)
        return double(n);
    if (k == -1)
        return (n % 2) ? 1.0 : 0.0;
    if (n > SigmaTermLimit)
        return static_cast<double>((IntPower(k, n) - 1) / (k - 1));
    const PowerTable powers(k);
    const bool shrinking = std::fabs(k) < 1;
    for (qint32 i = 1; i < n; ++i) {
        const long double term = powers.power(quint64(i));
        s = static_cast<double>(static_cast<long double>(s) + term);
        if (std::isnan(s))
            break; // stays NaN
        if (k > 1 && std::isinf(s))
            break; // every later term is positive: stays +inf
        if (shrinking) {
            // The later terms are smaller still; once a term is far below half a unit of the
            // sum's last place, no later addition changes the sum.
            const double ulp =
                std::nextafter(std::fabs(s), std::numeric_limits<double>::infinity()) - std::fabs(s);
            if (std::fabs(term) * 8 < ulp)
                break;
        }
    }
    return s;
}

QString LoanModel::LoanFromPayment(const LoanPlan &plan, QString *coefficientText) {
    const QString label = Read(plan);
    if (coefficientText)
        *coefficientText = label;
    if (K_ == 0)
        K_ = 1;
    const long double loan = static_cast<long double>(Sigma()) * payment_ / IntPower(K_, payments_);
    return support::MoneyText(static_cast<double>(loan));
}

QString LoanModel::PaymentFromLoan(const LoanPlan &plan, QString *coefficientText) {
    const QString label = Read(plan);
    if (coefficientText)
        *coefficientText = label;
    long double payment;
    if (K_ == 0 && payments_ < 0) {
        // Zero to a negative power: with K = 0 nothing of the debt is left after a period, so no
        // payment is needed, as for every n >= 1.
        payment = 0;
    } else {
        payment = IntPower(K_, payments_) * amount_ / Sigma();
    }
    return support::MoneyText(static_cast<double>(payment));
}

int ClampMonths(qint64 months) {
    constexpr qint64 limit = 1000000; // far beyond the 119988 months between 0001 and 9999
    if (months > limit)
        return int(limit);
    if (months < -limit)
        return int(-limit);
    return int(months);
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
    const DayNumber end = deposit::AddMonths(plan.startDate, ClampMonths(plan.months), 0);
    return QStringLiteral("до ") + support::DateToText(double(end));
}

DiagnosticOrder TermEndDiagnostics(const LoanPlan &plan) {
    DiagnosticOrder order;
    AppendDiagnostics(order, plan.startDateText);
    if (plan.startIsDate)
        AppendDiagnostics(order, plan.monthsText);
    return order;
}

QStringList ScheduleHeadings() {
    return {QStringLiteral("Дата"), QStringLiteral("К оплате"), QStringLiteral("Основной долг"),
            QStringLiteral("Проценты"), QStringLiteral("Остаток долга")};
}

QList<QStringList> ScheduleGrid(const QList<PaymentRow> &rows) {
    QList<QStringList> grid;
    grid.reserve(rows.size() + 2);
    grid.append(ScheduleHeadings());
    // Scheduled payments repeat one amount: its text is made once.
    double lastPayment = 0;
    QString lastPaymentText = support::MoneyText(0);
    double sumPayment = 0, sumPrincipal = 0, sumInterest = 0;
    for (const PaymentRow &r : rows) {
        if (r.payment != lastPayment || std::signbit(r.payment) != std::signbit(lastPayment)) {
            lastPayment = r.payment;
            lastPaymentText = support::MoneyText(r.payment);
        }
        grid.append({support::DateToText(double(r.day)), lastPaymentText, support::MoneyText(r.principal),
                     support::MoneyText(r.interest), support::MoneyText(r.debt)});
        sumPayment += r.payment;
        sumPrincipal += r.principal;
        sumInterest += r.interest;
    }
    grid.append({QStringLiteral("Итого:"), support::MoneyText(sumPayment), support::MoneyText(sumPrincipal),
                 support::MoneyText(sumInterest), QString()});
    return grid;
}

QString NoPaymentsMessage() {
    return QStringLiteral("Количество платежей равно нулю: график платежей не составлен. "
                          "Укажите количество платежей n больше нуля.");
}

} // namespace calculators
