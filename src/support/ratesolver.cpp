#include "support/ratesolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace support {

std::optional<long double> FindRoot(const std::function<long double(long double)> &f, long double a,
                                    long double b, long double tolerance, int maxSteps) {
    long double fa = f(a), fb = f(b);
    if (!std::isfinite(fa) || !std::isfinite(fb))
        return std::nullopt;
    if (fa == 0)
        return a;
    if (fb == 0)
        return b;
    if ((fa > 0) == (fb > 0))
        return std::nullopt;
    if (std::fabs(fa) < std::fabs(fb)) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    long double c = a, fc = fa, d = b - a;
    bool bisected = true;
    for (int step = 0; step < maxSteps; ++step) {
        if (fb == 0 || std::fabs(b - a) <= tolerance * std::max(1.0L, std::fabs(b)))
            return b;
        long double s;
        if (fa != fc && fb != fc) // inverse quadratic interpolation
            s = a * fb * fc / ((fa - fb) * (fa - fc)) + b * fa * fc / ((fb - fa) * (fb - fc)) +
                c * fa * fb / ((fc - fa) * (fc - fb));
        else // secant
            s = b - fb * (b - a) / (fb - fa);
        const long double lowEnd = (3 * a + b) / 4;
        const bool outside = !((s > std::min(lowEnd, b)) && (s < std::max(lowEnd, b)));
        const bool slow =
            bisected ? std::fabs(s - b) >= std::fabs(b - c) / 2 : std::fabs(s - b) >= std::fabs(c - d) / 2;
        const bool tiny = bisected ? std::fabs(b - c) < tolerance : std::fabs(c - d) < tolerance;
        if (outside || slow || tiny || !std::isfinite(s)) {
            s = (a + b) / 2;
            bisected = true;
        } else {
            bisected = false;
        }
        const long double fs = f(s);
        if (!std::isfinite(fs))
            return std::nullopt;
        d = c;
        c = b;
        fc = fb;
        if ((fa > 0) != (fs > 0)) {
            b = s;
            fb = fs;
        } else {
            a = s;
            fa = fs;
        }
        if (std::fabs(fa) < std::fabs(fb)) {
            std::swap(a, b);
            std::swap(fa, fb);
        }
    }
    return b;
}

std::optional<double> EffectiveAnnualRate(const std::vector<DatedFlow> &flows) {
    if (flows.empty())
        return std::nullopt;
    bool paid = false, received = false;
    int first = flows.front().day, last = first;
    for (const DatedFlow &flow : flows) {
        if (!std::isfinite(flow.amount))
            return std::nullopt;
        paid = paid || flow.amount < 0;
        received = received || flow.amount > 0;
        first = std::min(first, flow.day);
        last = std::max(last, flow.day);
    }
    if (!paid || !received || last == first)
        return std::nullopt;

    // In x = ln(1 + r) the present value is a sum of exponentials, smooth over the whole line. The
    // search range keeps every term finite in extended precision: |x| * years stays below ~11000.
    // Flows of one day are merged first: a schedule pays several amounts on many of its days.
    std::vector<std::pair<double, long double>> terms; // years from the first day, amount
    terms.reserve(flows.size());
    {
        std::vector<DatedFlow> sorted = flows;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const DatedFlow &a, const DatedFlow &b) { return a.day < b.day; });
        for (const DatedFlow &flow : sorted) {
            const double t = double((long double)(flow.day - first) / 365.0L);
            if (!terms.empty() && terms.back().first == t)
                terms.back().second += (long double)flow.amount;
            else
                terms.emplace_back(t, (long double)flow.amount);
        }
    }
    // The present value times a positive factor that keeps every term at most 1 in magnitude:
    // e^(-x * t) for x >= 0, e^(-x * (t - T)) for x < 0 (T the last flow's time). The factor does not
    // change the sign, so the roots are the same, and no term overflows whatever the horizon.
    const double horizon = terms.back().first;
    constexpr long double limit = 60; // rates from -100 % (e^-60 - 1) to e^60 - 1
    const auto presentValue = [&](long double x) {
        const double rate = double(x);
        const double shift = x < 0 ? horizon : 0.0;
        long double sum = 0;
        for (const auto &[t, amount] : terms)
            sum += amount * (long double)std::exp(-rate * (t - shift));
        return sum;
    };

    // Bracket outwards from zero, on both sides in turn, so the root nearest to zero is found first.
    // The steps grow geometrically from 0.0001 (a hundredth of a percent) to `limit`.
    long double innerRight = 0, innerLeft = 0;
    long double valueRight = presentValue(0), valueLeft = valueRight;
    if (valueRight == 0)
        return 0.0;
    for (long double x = 1e-4L;; x = std::min(limit, x * 1.25L)) {
        for (int side = 0; side < 2; ++side) {
            const long double outer = side == 0 ? x : -x;
            long double &inner = side == 0 ? innerRight : innerLeft;
            long double &innerValue = side == 0 ? valueRight : valueLeft;
            const long double value = presentValue(outer);
            if (!std::isfinite(value))
                continue;
            if (value == 0 || (value > 0) != (innerValue > 0)) {
                const auto root = FindRoot(presentValue, std::min(inner, outer), std::max(inner, outer));
                if (root) {
                    const long double rate = std::expm1(*root);
                    if (std::isfinite(rate) && rate > -1)
                        return double(rate);
                }
                return std::nullopt;
            }
            inner = outer;
            innerValue = value;
        }
        if (x >= limit)
            break;
    }
    return std::nullopt;
}

} // namespace support
