// The annuity arithmetic of every loan.
#include "calculators/annuity.h"

#include <cmath>
#include <limits>

namespace calculators {

long double IntPower(long double base, qint64 exponent) {
    long double result = 1;
    quint64 e = exponent < 0 ? quint64(0) - quint64(exponent) : quint64(exponent);
    if (e == 0)
        return result;
    long double x = base;
    while (e != 0) {
        if (e & 1u)
            result *= x;
        e >>= 1;
        if (e != 0)
            x *= x;
    }
    if (exponent < 0)
        result = 1 / result;
    return result;
}

double RateCoefficient(double rate, qint32 perYear) {
    return static_cast<double>(static_cast<long double>(rate) / perYear / 100 + 1);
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

double AnnuitySum(double kValue, qint32 n) {
    double s = 1;
    if (n <= 1)
        return s;
    const long double k = kValue;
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

double AnnuityPayment(double k, qint32 n, double amount) {
    // Zero to a negative power: with K = 0 nothing of the debt is left after a period, so no
    // payment is needed, as for every n >= 1.
    if (k == 0 && n < 0)
        return 0;
    return static_cast<double>(IntPower(k, n) * amount / AnnuitySum(k, n));
}

double AnnuityLoan(double k, qint32 n, double payment) {
    return static_cast<double>(static_cast<long double>(AnnuitySum(k, n)) * payment / IntPower(k, n));
}

} // namespace calculators
