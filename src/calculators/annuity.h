// The annuity arithmetic of every loan: the rate coefficient K of a period, the sum Σ K^i of a
// payment's growth over n periods, the payment П for a loan С and the loan for a payment, and the
// payment over periods of differing lengths that an early repayment finds anew.
#pragma once

#include <QtGlobal>

#include <cstddef>

namespace calculators {

// base^exponent by repeated squaring in extended precision (a negative exponent gives the
// reciprocal of the positive power, 0^0 = 1).
long double IntPower(long double base, qint64 exponent);

// K = rate ÷ m ÷ 100 + 1 for m payments a year, in extended precision, kept as a double (the
// precision every formula below takes it in). m must not be 0.
double RateCoefficient(double rate, qint32 perYear);
// Σ K^i for i = 0 … n−1 (1 for n <= 1): term by term up to ten million terms, in closed form
// (K^n − 1) ÷ (K − 1) beyond.
double AnnuitySum(double k, qint32 n);
// П = K^n × С ÷ Σ (0 for K = 0 and n below 0).
double AnnuityPayment(double k, qint32 n, double amount);
// С = Σ × П ÷ K^n.
double AnnuityLoan(double k, qint32 n, double payment);

// The payment P that repays `debt`, with `due` interest already owed, over m periods whose growth
// factors are g_1 … g_m: (debt·g_1 + due)·g_2⋯g_m = P·Σ_k g_{k+1}⋯g_m, in extended precision.
// growth(j) gives g_{j+1} for j = 0 … m−1 and is asked from the last period back to the first.
struct PeriodAnnuity {
    long double payment = 0;
    long double sum = 0;        // Σ_k g_{k+1}⋯g_m
    long double lastGrowth = 1; // g_m
};
template <typename Growth>
PeriodAnnuity AnnuityOverPeriods(std::size_t m, long double debt, long double due, Growth growth) {
    long double product = 1, sum = 0, g1 = 1, gLast = 1;
    for (std::size_t j = m; j-- > 0;) {
        const long double g = growth(j);
        if (j + 1 == m)
            gLast = g;
        sum += product;
        product *= g;
        g1 = g;
    }
    return {(debt * product + due * product / g1) / sum, sum, gLast};
}

} // namespace calculators
