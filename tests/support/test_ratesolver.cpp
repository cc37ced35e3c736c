// The effective annual rate of dated flows and the root finder behind it.
#include "support/ratesolver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using support::DatedFlow;
using support::EffectiveAnnualRate;

long double PresentValue(const std::vector<DatedFlow> &flows, double rate) {
    long double sum = 0;
    for (const DatedFlow &f : flows)
        sum +=
            (long double)f.amount * std::pow(1.0L + rate, -(long double)(f.day - flows.front().day) / 365.0L);
    return sum;
}

TEST(RateSolver, WorkedCases) {
    struct Case {
        std::vector<DatedFlow> flows;
        double rate;
    } cases[] = {
        {{{0, -100}, {365, 110}}, 0.10},                         // one year, 10 %
        {{{0, -100}, {730, 121}}, 0.10},                         // two years, compounded
        {{{0, -1000}, {365, -1000}, {730, 2310}}, 0.10},         // a second deposit
        {{{0, -100}, {365, 90}}, -0.10},                         // a loss
        {{{0, -100}, {365, 100}}, 0.0},                          // nothing earned
        {{{100, -500}, {100 + 182, 0}, {100 + 365, 550}}, 0.10}, // a zero flow changes nothing
    };
    // Long horizons on both sides of zero: no term may overflow on the way to the root.
    const std::vector<Case> longCases = {
        {{{0, -100}, {365 * 300, 100 * std::pow(1.1, 300)}}, 0.10},
        {{{0, -100}, {365 * 300, 100 * std::pow(0.5, 300)}}, -0.50},
        {{{0, -1}, {365 * 9000, std::pow(1.05, 9000) / 1e150}}, std::pow(1e-150, 1.0 / 9000) * 1.05 - 1},
    };
    for (const Case &c : longCases) {
        const auto r = EffectiveAnnualRate(c.flows);
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(*r, c.rate, 1e-9);
    }
    for (const Case &c : cases) {
        const auto r = EffectiveAnnualRate(c.flows);
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(*r, c.rate, 1e-12);
    }
}

TEST(RateSolver, NoRate) {
    EXPECT_FALSE(EffectiveAnnualRate({}).has_value());
    EXPECT_FALSE(EffectiveAnnualRate({{0, -100}}).has_value());
    EXPECT_FALSE(EffectiveAnnualRate({{0, -100}, {365, -5}}).has_value()); // only money paid in
    EXPECT_FALSE(EffectiveAnnualRate({{0, 100}, {365, 5}}).has_value());   // only money got back
    EXPECT_FALSE(EffectiveAnnualRate({{5, -100}, {5, 110}}).has_value());  // no time passes
}

// Generated deposits over up to 100 years: the rate found makes the discounted flows sum to zero.
TEST(RateSolver, GeneratedFlowsDiscountToZero) {
    std::mt19937 rng(12345);
    for (int n = 0; n < 500; ++n) {
        std::vector<DatedFlow> flows;
        int day = 40000;
        long double paid = 0;
        const int count = 1 + int(rng() % 40);
        for (int i = 0; i < count; ++i) {
            const double amount = double(1 + rng() % 1000000) / 100.0;
            flows.push_back({day, -amount});
            paid += amount;
            day += 1 + int(rng() % 900);
        }
        const double growth = 0.5 + double(rng() % 3000) / 1000.0; // from half back to 3.5 times
        flows.push_back({day, double(paid * growth)});
        const auto r = EffectiveAnnualRate(flows);
        ASSERT_TRUE(r.has_value()) << n;
        EXPECT_LT(std::fabs(double(PresentValue(flows, *r))), 1e-6 * double(paid)) << n;
    }
}

TEST(RateSolver, FindRootBracketsOnly) {
    const auto square = [](long double x) { return x * x - 2; };
    const auto root = support::FindRoot(square, 0, 2);
    ASSERT_TRUE(root.has_value());
    EXPECT_NEAR(double(*root), std::sqrt(2.0), 1e-15);
    EXPECT_FALSE(support::FindRoot(square, 2, 3).has_value());
}

} // namespace
