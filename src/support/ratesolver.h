// The effective annual rate of dated cash flows, and the bracketing root finder behind it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace support {

// Brent's method on [a, b], where f(a) and f(b) have opposite signs (or one is zero). Gives the
// root to within `tolerance`, or nothing when the interval does not bracket one.
std::optional<long double> FindRoot(const std::function<long double(long double)> &f, long double a,
                                    long double b, long double tolerance = 1e-15L, int maxSteps = 200);

// One movement of money on a day (days since any fixed origin): what the holder pays in is negative,
// what the holder gets back positive.
struct DatedFlow {
    int day = 0;
    double amount = 0;
};

// The annual rate r (0.1 for 10 %) that makes the flows' present value at the first flow's day zero:
//   sum of amount * (1 + r) ^ (-(day - firstDay) / 365) = 0.
// Nothing when there is no such rate (flows of one sign only, no flows, or no change of sign over
// the rates from -99.99... % to very large ones). Where several rates solve it, the one nearest
// to zero is given.
std::optional<double> EffectiveAnnualRate(const std::vector<DatedFlow> &flows);

} // namespace support
