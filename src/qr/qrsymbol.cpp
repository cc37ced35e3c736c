// QR symbol construction: function patterns, codeword placement, data masking with the penalty
// rules, format and version information (ISO/IEC 18004, 6.3 and 7.7 to 7.10).
#include "qr/qrcodes.h"
#include "qr/qrdetail.h"
#include "qr/qrpenalty.h"

#include <algorithm>
#include <cstdlib>

namespace qr {

namespace {

// Function patterns as bit rows: bit i of row j is the module (x0 + i, y0 + j).
// Top-left finder with its separators, the format area and the two timing modules beside it
// (383 = the finder's bottom edge and the dark timing module (8, 6); 64 = timing module (6, 8)).
constexpr std::int32_t TopLeftRows[9] = {127, 65, 93, 93, 93, 65, 383, 0, 64};
// Bottom-left finder with its separator, the format area and the dark module (256 = (8, s-8)).
constexpr std::int32_t BottomLeftRows[8] = {256, 127, 65, 93, 93, 93, 65, 127};
// Top-right finder with its separator and the format area.
constexpr std::int32_t TopRightRows[9] = {254, 130, 186, 186, 186, 130, 254, 0, 0};
// Alignment pattern, 5 x 5 (6.3.6).
constexpr std::int32_t AlignmentRows[5] = {31, 17, 21, 17, 31};

// BCH codes of the format and version information (annex C and D).
constexpr std::int32_t VersionGenerator = 7973; // 0x1F25 = x^12+x^11+x^10+x^9+x^8+x^5+x^2+1
constexpr std::int32_t FormatGenerator = 1335;  // 0x537 = x^10+x^8+x^5+x^4+x^2+x+1
constexpr std::int32_t FormatXorMask = 21522;   // 0x5412 = 101010000010010

} // namespace

ModuleMatrix BuildSymbol(const Codewords &data, int version, Ecc level, Mask mask, Mask *chosenMask,
                         EncodeTrace *trace) {
    version = std::clamp(version, QRMinVersion, QRMaxVersion);
    level = static_cast<Ecc>(LevelIndex(level));

    const int e = QRErrorCodewordsPerBlock(version, level);
    const int n = QRBlockCount(version, level);
    const Codewords codewords =
        SplitAndInterleave(data, n, GF256_GENPOLY()[e], trace ? &trace->Eccs : nullptr);

    ModuleMatrix M;
    ModuleMatrix R;
    BuildFunctionPatterns(version, M, R);
    const std::vector<std::uint16_t> order = detail::PlacementOrder(R);
    detail::PlaceInOrder(M, order, codewords);

    // Every mask is evaluated when the mask is to be chosen, or when the trace asks for the scores.
    Mask used = mask;
    if (!IsFixedMask(mask) || trace) {
        const Mask best = ChooseMask(M, R, level, trace ? trace->MaskEvaluate : nullptr);
        if (!IsFixedMask(mask))
            used = best;
    }
    if (trace) {
        trace->Codewords = codewords;
        trace->Unmasked = M;
    }
    detail::ApplyMaskInOrder(M, order, used);
    DrawFormatInfo(M, level, used);
    if (trace) {
        trace->ChosenMask = used;
        trace->Finished = M;
    }
    if (chosenMask)
        *chosenMask = used;
    return M;
}

void DrawBitRows(ModuleMatrix &M, ModuleMatrix &R, int x0, int y0, int width, int height,
                 const std::int32_t *rows) {
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            M.setModule(x0 + i, y0 + j, (rows[j] >> i) & 1);
            R.setModule(x0 + i, y0 + j, true);
        }
}

std::int32_t BCHCode(std::int32_t value, int n, std::int32_t generator, int degree) {
    // Polynomial division of value * x^degree by the generator; d keeps the remainder.
    std::int32_t d = value << degree;
    for (int t = n - 1; t >= 0; --t)
        if ((d >> (degree + t)) & 1)
            d ^= generator << t;
    return (value << degree) | d;
}

void BuildFunctionPatterns(int version, ModuleMatrix &M, ModuleMatrix &R) {
    const int v = std::clamp(version, QRMinVersion, QRMaxVersion);
    const int s = QRSymbolSize(v);
    M = ModuleMatrix(s);
    R = ModuleMatrix(s);

    // Finder patterns with separators and the format areas (6.3.3, 6.3.4, 7.9.1), dark module.
    DrawBitRows(M, R, 0, 0, 9, 9, TopLeftRows);
    DrawBitRows(M, R, 0, s - 8, 9, 8, BottomLeftRows);
    DrawBitRows(M, R, s - 8, 0, 8, 9, TopRightRows);

    // Timing patterns along row 6 and column 6 (6.3.5), dark on even places. The range reaches
    // into the far separator and finder edge, whose modules have these values already.
    for (int p = 9; p <= s - 7; ++p) {
        const bool dark = p % 2 == 0;
        M.setModule(p, 6, dark);
        M.setModule(6, p, dark);
        R.setModule(p, 6, true);
        R.setModule(6, p, true);
    }

    // Alignment patterns (6.3.6) at every pair of coordinates, except the three that fall on
    // the finder patterns.
    const std::vector<int> c = QRAlignmentCoordinates(v);
    const int m = static_cast<int>(c.size());
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == m - 1) || (i == m - 1 && j == 0))
                continue;
            DrawBitRows(M, R, c[i], c[j], 5, 5, AlignmentRows);
        }

    // Version information (7.10), versions 7 and up: 6 bits of version and 12 BCH bits, in a
    // 6 x 3 block above the bottom-left finder and its mirror left of the top-right finder.
    if (v >= 7) {
        const std::int32_t w = BCHCode(v, 6, VersionGenerator, 12);
        for (int k = 0; k < 18; ++k) {
            const bool bit = (w >> k) & 1;
            const int a = k / 3, b = s - 11 + k % 3;
            M.setModule(a, b, bit);
            R.setModule(a, b, true);
            M.setModule(b, a, bit);
            R.setModule(b, a, true);
        }
    }
}

namespace detail {

std::vector<std::uint16_t> PlacementOrder(const ModuleMatrix &R) {
    // Two-module columns from the right, alternately upwards and downwards, the right module of
    // a pair before the left one; the vertical timing pattern is skipped (7.7.3).
    const int s = R.size();
    std::vector<std::uint16_t> order;
    order.reserve(static_cast<std::size_t>(s) * s);
    bool upwards = true;
    for (int right = s - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        for (int k = 0; k < s; ++k) {
            const int y = upwards ? s - 1 - k : k;
            for (int x = right; x >= right - 1; --x)
                if (!R.module(x, y))
                    order.push_back(static_cast<std::uint16_t>(x << 8 | y));
        }
        upwards = !upwards;
    }
    return order;
}

void PlaceInOrder(ModuleMatrix &M, const std::vector<std::uint16_t> &order, const Codewords &codewords) {
    const std::size_t bitCount = std::min(codewords.size() * 8, order.size());
    for (std::size_t b = 0; b < bitCount; ++b)
        M.setModule(order[b] >> 8, order[b] & 255, (codewords[b / 8] >> (7 - b % 8)) & 1);
    // The remainder bits after the last codeword are 0.
    for (std::size_t b = bitCount; b < order.size(); ++b)
        M.setModule(order[b] >> 8, order[b] & 255, false);
}

} // namespace detail

void PlaceDataBits(ModuleMatrix &M, const ModuleMatrix &R, const Codewords &codewords) {
    detail::PlaceInOrder(M, detail::PlacementOrder(R), codewords);
}

namespace {

// Data mask pattern conditions (7.8.2, table 10): i is the row, j the column.
template <int Mask> inline bool Condition(int x, int y) {
    const int i = y, j = x;
    if constexpr (Mask == 0)
        return (i + j) % 2 == 0;
    if constexpr (Mask == 1)
        return i % 2 == 0;
    if constexpr (Mask == 2)
        return j % 3 == 0;
    if constexpr (Mask == 3)
        return (i + j) % 3 == 0;
    if constexpr (Mask == 4)
        return (i / 2 + j / 3) % 2 == 0;
    if constexpr (Mask == 5)
        return (i * j) % 2 + (i * j) % 3 == 0;
    if constexpr (Mask == 6)
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    if constexpr (Mask == 7)
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    return false;
}

template <int Mask> void ApplyMaskWith(ModuleMatrix &M, const ModuleMatrix &R) {
    const int s = M.size();
    for (int x = 0; x < s; ++x) {
        for (int y = 0; y < s; ++y)
            if (!R.module(x, y) && Condition<Mask>(x, y))
                M.flipModule(x, y);
    }
}

} // namespace

bool MaskCondition(Mask mask, int x, int y) {
    switch (static_cast<int>(mask)) {
    case 0:
        return Condition<0>(x, y);
    case 1:
        return Condition<1>(x, y);
    case 2:
        return Condition<2>(x, y);
    case 3:
        return Condition<3>(x, y);
    case 4:
        return Condition<4>(x, y);
    case 5:
        return Condition<5>(x, y);
    case 6:
        return Condition<6>(x, y);
    case 7:
        return Condition<7>(x, y);
    default:
        return false;
    }
}

void ApplyMask(ModuleMatrix &M, const ModuleMatrix &R, Mask mask) {
    switch (static_cast<int>(mask)) {
    case 0:
        ApplyMaskWith<0>(M, R);
        break;
    case 1:
        ApplyMaskWith<1>(M, R);
        break;
    case 2:
        ApplyMaskWith<2>(M, R);
        break;
    case 3:
        ApplyMaskWith<3>(M, R);
        break;
    case 4:
        ApplyMaskWith<4>(M, R);
        break;
    case 5:
        ApplyMaskWith<5>(M, R);
        break;
    case 6:
        ApplyMaskWith<6>(M, R);
        break;
    case 7:
        ApplyMaskWith<7>(M, R);
        break;
    default:
        break; // no such mask: nothing is inverted
    }
}

std::int32_t QRFormatBits(Ecc level, Mask mask) {
    // Level indicators L 01, M 00, Q 11, H 10 (table 12) are level XOR 1.
    const std::int32_t data = ((LevelIndex(level) ^ 1) << 3) | (static_cast<int>(mask) & 7);
    return BCHCode(data, 5, FormatGenerator, 10) ^ FormatXorMask;
}

void DrawFormatInfo(ModuleMatrix &M, Ecc level, Mask mask) {
    // The two copies of the format information (7.9.1): one in column 8, one in row 8.
    const int s = M.size();
    const std::int32_t f = QRFormatBits(level, mask);
    const int A[15] = {0, 1, 2, 3, 4, 5, 7, 8, s - 7, s - 6, s - 5, s - 4, s - 3, s - 2, s - 1};
    const int B[15] = {s - 1, s - 2, s - 3, s - 4, s - 5, s - 6, s - 7, s - 8, 7, 5, 4, 3, 2, 1, 0};
    for (int k = 0; k < 15; ++k) {
        const bool bit = (f >> k) & 1;
        M.setModule(8, A[k], bit);
        M.setModule(B[k], 8, bit);
    }
}

void MaskEvaluation::Clear() {
    group5.clear();
    two2.clear();
    like.clear();
    nblacks = 0;
    Result = 0;
}

int ScoreLineRuns(const std::int32_t *runs, int count, int direction, int lineIndex, MaskEvaluation *record) {
    auto runRecord = [&](int start, int length) {
        RunRecord r;
        r.Pos = direction ? ModulePoint{start, lineIndex} : ModulePoint{lineIndex, start};
        r.Length = static_cast<std::uint8_t>(length);
        r.Direction = static_cast<std::uint8_t>(direction ? 1 : 0);
        return r;
    };
    int penalty = 0;

    // Rule N1: every run of five or more modules of one colour.
    int start = 0;
    for (int t = 0; t < count; ++t) {
        const int r = runs[t];
        if (r >= PenaltyN1RunLength) {
            penalty += PenaltyN1 + (r - PenaltyN1RunLength);
            if (record)
                record->group5.push_back(runRecord(start, r));
        }
        start += r;
    }

    // Rule N3: dark, light, dark, light, dark runs in the proportion 1:1:3:1:1 (r_t is dark for
    // odd t), with a light run of at least four units before or after it. The symbol's edge is
    // not light; the empty r_0 stands before the line.
    int start5 = 0; // start of run t - 5
    for (int t = 5; t < count; t += 2) {
        const int u = runs[t];
        if (runs[t - 4] == u && runs[t - 3] == u && runs[t - 2] == 3 * u && runs[t - 1] == u) {
            const bool before = runs[t - 5] >= 4 * u;
            const bool after = runs[t + 1] >= 4 * u;
            if (before || after) {
                penalty += PenaltyN3;
                if (record) {
                    const int at = before ? start5 : start5 + runs[t - 5];
                    const int length = 7 * u + (before ? runs[t - 5] : 0) + (after ? runs[t + 1] : 0);
                    record->like.push_back(runRecord(at, length));
                }
            }
        }
        start5 += runs[t - 5] + runs[t - 4];
    }
    return penalty;
}

int PenaltyN4(int dark, int total) {
    // 10 points for each full 5 % by which the dark share departs from one half:
    // floor(|dark / total - 0.5| / 0.05) = floor(|20 dark - 10 total| / total), in integers.
    return PenaltyN4Step * (std::abs(20 * dark - 10 * total) / total);
}

int EvaluateMask(const ModuleMatrix &M, MaskEvaluation *record) {
    // The plain evaluation, module by module.
    if (record)
        record->Clear();
    const int s = M.size();
    std::vector<std::int32_t> runs;
    runs.reserve(s + 3);

    // Run list of one line: r_0 = 0, then dark and light runs alternately from a dark one.
    auto lineRuns = [&](auto module) {
        runs.assign(1, 0);
        int colour = 1; // the colour of the run being counted
        int length = 0;
        for (int p = 0; p < s; ++p) {
            if (module(p) != colour) {
                runs.push_back(length);
                colour = module(p);
                length = 0;
            }
            ++length;
        }
        runs.push_back(length);
        if (colour == 1)
            runs.push_back(0); // the line ends dark: an empty light run closes it
    };

    int total = 0, dark = 0;
    for (int i = 0; i < s; ++i) {
        lineRuns([&](int p) { return int(M.module(p, i)); });
        total += ScoreLineRuns(runs.data(), static_cast<int>(runs.size()), 1, i, record);
        lineRuns([&](int p) { return int(M.module(i, p)); });
        total += ScoreLineRuns(runs.data(), static_cast<int>(runs.size()), 0, i, record);
        // Rule N2: each 2 x 2 block of one colour; overlapping blocks each count.
        if (i < s - 1)
            for (int x = 1; x < s; ++x) {
                const bool c = M.module(x - 1, i);
                if (M.module(x, i) == c && M.module(x - 1, i + 1) == c && M.module(x, i + 1) == c) {
                    total += PenaltyN2;
                    if (record)
                        record->two2.push_back({x, i});
                }
            }
        for (int x = 0; x < s; ++x)
            dark += M.module(x, i) ? 1 : 0;
    }
    total += PenaltyN4(dark, s * s);
    if (record) {
        record->nblacks = dark;
        record->Result = total;
    }
    return total;
}

Mask ChooseMask(const ModuleMatrix &M, const ModuleMatrix &R, Ecc level, MaskEvaluation *records) {
    // Each mask is evaluated on the symbol with its own format information (7.8.3). The fast
    // evaluation leaves M untouched; it gives the same scores and records as applying the mask,
    // drawing the format information and calling EvaluateMask.
    int scores[8];
    detail::EvaluateAllMasks(M, R, level, scores, records);

    const int s = M.size();
    int best = s * s; // a mask must score below the number of modules to be chosen
    int bestMask = 0;
    for (int m = 0; m < 8; ++m)
        if (scores[m] < best) { // ties keep the lower-numbered mask
            best = scores[m];
            bestMask = m;
        }
    return MaskNumber(bestMask);
}

} // namespace qr
