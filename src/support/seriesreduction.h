// Thinning a long series to what a plot of a given width can show. Both methods return indices
// into the series given (in increasing order), so every point kept is one of the original points
// and the caller can still tell which record each one stands for.
#pragma once

#include <QPointF>

#include <span>
#include <vector>

namespace support {

// Min/max per pixel column: the x range [xMin, xMax] is cut into `columns` equal columns and each
// column keeps its first and last point (so a step line keeps its steps) and the points with the
// lowest and highest y. The points must be in order of x; points with a coordinate that is not a
// finite number are left out. A column of up to four points keeps them all, so a series short
// enough to be drawn as it is comes back whole. Points outside [xMin, xMax] fall into the first or
// the last column.
std::vector<int> ReduceMinMax(std::span<const QPointF> points, int columns, double xMin, double xMax);
// The same over the x range of the series itself (its first and last point).
std::vector<int> ReduceMinMax(std::span<const QPointF> points, int columns);

// Largest-Triangle-Three-Buckets: keeps the first and the last point and, from each of the
// `threshold` - 2 buckets between them, the point that spans the largest triangle with its
// neighbours' choices. A series of up to `threshold` points (or a threshold under 3) comes back
// whole. Points with a coordinate that is not a finite number are left out.
std::vector<int> ReduceLttb(std::span<const QPointF> points, int threshold);

} // namespace support
