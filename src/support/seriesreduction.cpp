#include "support/seriesreduction.h"

#include <algorithm>
#include <cmath>

namespace support {

namespace {

bool Finite(const QPointF &p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

std::vector<int> FiniteIndices(std::span<const QPointF> points) {
    std::vector<int> out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (Finite(points[i]))
            out.push_back(int(i));
    }
    return out;
}

} // namespace

std::vector<int> ReduceMinMax(std::span<const QPointF> points, int columns, double xMin, double xMax) {
    std::vector<int> out;
    if (points.empty())
        return out;
    columns = std::max(columns, 1);
    const bool flat = !(xMax > xMin) || !std::isfinite(xMax - xMin);
    const double scale = flat ? 0 : columns / (xMax - xMin);
    auto columnOf = [&](double x) {
        if (flat)
            return 0;
        const double c = std::floor((x - xMin) * scale);
        return c <= 0 ? 0 : c >= columns - 1 ? columns - 1 : int(c);
    };

    out.reserve(std::min<size_t>(points.size(), size_t(columns) * 4));
    int first = -1, last = -1, low = -1, high = -1, column = -1;
    auto flush = [&] {
        if (first < 0)
            return;
        int kept[4] = {first, low, high, last};
        std::sort(kept, kept + 4);
        for (int i = 0; i < 4; ++i) {
            if (i == 0 || kept[i] != kept[i - 1])
                out.push_back(kept[i]);
        }
    };
    const int n = int(points.size());
    for (int i = 0; i < n; ++i) {
        const QPointF &p = points[size_t(i)];
        if (!Finite(p))
            continue;
        const int c = columnOf(p.x());
        if (c != column) {
            flush();
            column = c;
            first = last = low = high = i;
            continue;
        }
        last = i;
        if (p.y() < points[size_t(low)].y())
            low = i;
        if (p.y() > points[size_t(high)].y())
            high = i;
    }
    flush();
    return out;
}

std::vector<int> ReduceMinMax(std::span<const QPointF> points, int columns) {
    const std::vector<int> finite = FiniteIndices(points);
    if (finite.empty())
        return {};
    return ReduceMinMax(points, columns, points[size_t(finite.front())].x(),
                        points[size_t(finite.back())].x());
}

std::vector<int> ReduceLttb(std::span<const QPointF> points, int threshold) {
    const std::vector<int> idx = FiniteIndices(points);
    const int n = int(idx.size());
    if (threshold < 3 || n <= threshold)
        return idx;
    auto at = [&](int k) -> const QPointF & { return points[size_t(idx[size_t(k)])]; };

    std::vector<int> out;
    out.reserve(size_t(threshold));
    out.push_back(idx.front());
    // The points between the first and the last fall into threshold - 2 buckets of equal count.
    const double every = double(n - 2) / (threshold - 2);
    int chosen = 0;
    for (int b = 0; b < threshold - 2; ++b) {
        const int begin = 1 + int(std::floor(b * every));
        const int end = std::min(1 + int(std::floor((b + 1) * every)), n - 1);
        // The average of the next bucket (the last point for the last bucket).
        const int nextBegin = end;
        const int nextEnd = b + 1 < threshold - 2 ? std::min(1 + int(std::floor((b + 2) * every)), n - 1) : n;
        double ax = 0, ay = 0;
        for (int k = nextBegin; k < nextEnd; ++k) {
            ax += at(k).x();
            ay += at(k).y();
        }
        const int count = std::max(nextEnd - nextBegin, 1);
        ax /= count;
        ay /= count;

        const QPointF &a = at(chosen);
        double best = -1;
        int bestIndex = begin;
        for (int k = begin; k < end; ++k) {
            const QPointF &p = at(k);
            const double area = std::fabs((a.x() - ax) * (p.y() - a.y()) - (a.x() - p.x()) * (ay - a.y()));
            if (area > best) {
                best = area;
                bestIndex = k;
            }
        }
        chosen = bestIndex;
        out.push_back(idx[size_t(chosen)]);
    }
    out.push_back(idx.back());
    return out;
}

} // namespace support
