// Thinning a series to the pixel columns of a plot: min/max per column and LTTB.
#include "support/seriesreduction.h"

#include <gtest/gtest.h>

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using support::ReduceLttb;
using support::ReduceMinMax;

std::vector<int> All(int n) {
    std::vector<int> v(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i;
    return v;
}

// A step line as the balance chart draws it: at each event day the old value, then the new one.
std::vector<QPointF> RandomSteps(int events, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> gap(0, 40), move(-5000, 9000);
    std::vector<QPointF> out;
    double x = 0, y = 0;
    for (int i = 0; i < events; ++i) {
        x += gap(rng);
        out.emplace_back(x, y);
        y += move(rng);
        out.emplace_back(x, y);
    }
    return out;
}

bool Increasing(const std::vector<int> &v) {
    return std::adjacent_find(v.begin(), v.end(), [](int a, int b) { return a >= b; }) == v.end();
}

TEST(SeriesReduction, MinMaxKeepsEveryColumnsExtremesAndEnds) {
    for (const int columns : {1, 7, 300, 1200}) {
        const std::vector<QPointF> pts = RandomSteps(10000, unsigned(columns));
        const std::vector<int> kept = ReduceMinMax(pts, columns);
        ASSERT_TRUE(Increasing(kept)) << columns;
        EXPECT_LE(kept.size(), size_t(columns) * 4) << columns;
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.front(), 0);
        EXPECT_EQ(kept.back(), int(pts.size()) - 1);

        // Per column, worked out independently: first, last, lowest and highest y all present.
        const double x0 = pts.front().x(), x1 = pts.back().x();
        auto column = [&](double x) {
            return std::clamp(int(std::floor((x - x0) / (x1 - x0) * columns)), 0, columns - 1);
        };
        std::vector<int> first(size_t(columns), -1), last(first), lo(first), hi(first);
        for (int i = 0; i < int(pts.size()); ++i) {
            const size_t c = size_t(column(pts[size_t(i)].x()));
            if (first[c] < 0)
                first[c] = lo[c] = hi[c] = i;
            last[c] = i;
            if (pts[size_t(i)].y() < pts[size_t(lo[c])].y())
                lo[c] = i;
            if (pts[size_t(i)].y() > pts[size_t(hi[c])].y())
                hi[c] = i;
        }
        const auto has = [&](int i) { return std::binary_search(kept.begin(), kept.end(), i); };
        for (size_t c = 0; c < size_t(columns); ++c) {
            if (first[c] < 0)
                continue;
            EXPECT_TRUE(has(first[c]) && has(last[c])) << columns << " column " << c;
            EXPECT_TRUE(has(lo[c]) && has(hi[c])) << columns << " column " << c;
        }
    }
}

TEST(SeriesReduction, EdgeCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        std::vector<QPointF> points;
        int columns;
        std::vector<int> minMax; // ReduceMinMax over the series' own range
        std::vector<int> lttb;   // ReduceLttb with threshold = columns
    };
    const std::vector<Case> cases = {
        {"empty", {}, 10, {}, {}},
        {"one point", {{5, 1}}, 10, {0}, {0}},
        {"zero columns count as one", {{0, 1}, {1, 3}}, 0, {0, 1}, {0, 1}},
        {"all in one column", {{3, 2}, {3, 9}, {3, -1}, {3, 4}, {3, 0}, {3, 5}}, 10, {0, 1, 2, 5}, All(6)},
        {"small series unchanged", {{0, 0}, {0, 5}, {10, 5}, {10, 2}, {20, 2}}, 10, All(5), All(5)},
        {"non-finite points left out", {{0, 1}, {1, nan}, {2, 3}, {nan, 4}}, 10, {0, 2}, {0, 2}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReduceMinMax(c.points, c.columns), c.minMax) << c.name;
        EXPECT_EQ(ReduceLttb(c.points, c.columns), c.lttb) << c.name;
    }
}

TEST(SeriesReduction, MinMaxOverAGivenRange) {
    // A zoomed plot: points left and right of the range join the first and the last column.
    const std::vector<QPointF> pts = {{-50, 7}, {0, 1}, {5, 2}, {10, 3}, {15, 4}, {60, 8}, {70, 0}};
    EXPECT_EQ(ReduceMinMax(pts, 2, 0, 10), (std::vector<int>{0, 1, 2, 5, 6}));
    const std::vector<int> kept = ReduceMinMax(pts, 1, 0, 10);
    EXPECT_EQ(kept, (std::vector<int>{0, 5, 6})); // first, highest, last (also the lowest)
}

TEST(SeriesReduction, LttbKeepsEndsAndThreshold) {
    const std::vector<QPointF> pts = RandomSteps(5000, 42);
    for (const int threshold : {3, 50, 1000}) {
        const std::vector<int> kept = ReduceLttb(pts, threshold);
        ASSERT_EQ(kept.size(), size_t(threshold));
        EXPECT_TRUE(Increasing(kept));
        EXPECT_EQ(kept.front(), 0);
        EXPECT_EQ(kept.back(), int(pts.size()) - 1);
    }
    // A single spike among flat points is the largest triangle of its bucket.
    std::vector<QPointF> flat;
    for (int i = 0; i < 100; ++i)
        flat.emplace_back(i, i == 37 ? 1000 : 0);
    const std::vector<int> kept = ReduceLttb(flat, 10);
    EXPECT_TRUE(std::find(kept.begin(), kept.end(), 37) != kept.end());
}

} // namespace
