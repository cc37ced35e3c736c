// The data-mask search of the QR encoder, on bit-packed lines.
//
// Each row and each column of the symbol is held as W 64-bit words (W = 1, 2 or 3 by the size;
// a symbol has at most 177 modules per side). Masking a line is one XOR per word, and the rules
// are evaluated a word at a time:
//   N1  a window of five equal modules starts at p when the modules p..p+4 are equal; a run of
//       length r >= 5 is found at the start of its first window and scored r - 2;
//   N2  a 2 x 2 block is of one colour when two rows agree in two neighbouring columns and the
//       upper row agrees between them;
//   N3  the pattern of unit 1 (dark, light, dark x3, light, dark with light or the edge around it)
//       is matched directly. A pattern of unit 2 contains 11001111110011 and one of unit 3 or more
//       contains 000111111111; a line that holds either is scored from its run list with
//       ScoreLineRuns, exactly as EvaluateMask does.
// The scores and the diagnostic records are those of EvaluateMask on the masked matrix with its
// format information; a test compares the two on many symbols.
#include "qr/qrcodes.h"
#include "qr/qrdetail.h"
#include "qr/qrpenalty.h"

#include <bit>

namespace qr::detail {

namespace {

constexpr int MaxSize = QRSymbolSize(QRMaxVersion); // 177
constexpr int MaxWords = (MaxSize + 63) / 64;       // 3

// Population count without relying on a processor instruction (portable x86-64 baseline).
inline int BitCount(std::uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

// A line of the symbol: bit p of the W words is module p (1 = dark).
template <int W> struct Line {
    std::uint64_t word[W];
    std::uint64_t &operator[](int i) { return word[i]; }
    std::uint64_t operator[](int i) const { return word[i]; }
};

template <int W> inline Line<W> And(const Line<W> &a, const Line<W> &b) {
    Line<W> r;
    for (int w = 0; w < W; ++w)
        r[w] = a[w] & b[w];
    return r;
}

template <int W> inline bool Any(const Line<W> &a) {
    std::uint64_t v = 0;
    for (int w = 0; w < W; ++w)
        v |= a[w];
    return v != 0;
}

// Bit p of the result is bit p + k of a (0 < k < 64): "the module k places further on".
template <int W> inline Line<W> Next(const Line<W> &a, int k) {
    Line<W> r;
    for (int w = 0; w < W; ++w)
        r[w] = (a[w] >> k) | (w + 1 < W ? a[w + 1] << (64 - k) : 0);
    return r;
}

// Bit p of the result is bit p - k of a (0 < k < 64), 0 below the line: "k places back".
template <int W> inline Line<W> Prev(const Line<W> &a, int k) {
    Line<W> r;
    for (int w = 0; w < W; ++w)
        r[w] = (a[w] << k) | (w > 0 ? a[w - 1] >> (64 - k) : 0);
    return r;
}

template <int W> inline int GetBit(const Line<W> &l, int p) {
    return static_cast<int>((l[p >> 6] >> (p & 63)) & 1);
}

template <int W> inline void SetBit(Line<W> &l, int p, int value) {
    const std::uint64_t bit = std::uint64_t{1} << (p & 63);
    if (value)
        l[p >> 6] |= bit;
    else
        l[p >> 6] &= ~bit;
}

// Number of consecutive set bits from bit p upwards.
template <int W> inline int OnesFrom(const Line<W> &l, int p) {
    int w = p >> 6;
    const int b = p & 63;
    int count = std::countr_one(l[w] >> b); // the bits shifted in at the top are 0
    if (count < 64 - b)
        return count;
    for (++w; w < W; ++w) {
        const int c = std::countr_one(l[w]);
        count += c;
        if (c < 64)
            break;
    }
    return count;
}

// Number of consecutive set bits from bit p - 1 downwards.
template <int W> inline int OnesBefore(const Line<W> &l, int p) {
    int count = 0;
    while (p > 0) {
        const int b = (p - 1) & 63;
        const int c = std::countl_one(l[(p - 1) >> 6] << (63 - b)); // at most b + 1
        count += c;
        if (c < b + 1)
            break;
        p -= c;
    }
    return count;
}

// Bits 0..n-1 set.
template <int W> Line<W> FirstBits(int n) {
    Line<W> l{};
    for (int w = 0; w < W; ++w) {
        const int k = n - 64 * w; // bits of this word
        l[w] = k >= 64 ? ~std::uint64_t{0} : k > 0 ? (std::uint64_t{1} << k) - 1 : 0;
    }
    return l;
}

// The eight mask conditions as bit lines for the largest symbol: rows[m][y] has bit x, cols[m][x]
// bit y, where the condition of mask m holds at (x, y).
struct MaskPatterns {
    Line<MaxWords> rows[8][MaxSize];
    Line<MaxWords> cols[8][MaxSize];
    MaskPatterns() {
        for (int m = 0; m < 8; ++m)
            for (int a = 0; a < MaxSize; ++a) {
                rows[m][a] = Line<MaxWords>{};
                cols[m][a] = Line<MaxWords>{};
                for (int b = 0; b < MaxSize; ++b) {
                    if (MaskCondition(MaskNumber(m), b, a))
                        SetBit(rows[m][a], b, 1);
                    if (MaskCondition(MaskNumber(m), a, b))
                        SetBit(cols[m][a], b, 1);
                }
            }
    }
};

const MaskPatterns &Patterns() {
    static const MaskPatterns patterns; // built once, thread-safe
    return patterns;
}

template <int W> struct LineScorer {
    int s = 0;
    Line<W> valid{}; // modules 0..s-1
    Line<W> inner{}; // modules 1..s-1
    MaskEvaluation *rec = nullptr;
    std::int32_t runs[MaxSize + 4];

    // The run list of a line (see ScoreLineRuns). Returns the number of runs.
    int BuildRuns(const Line<W> &l) {
        int count = 0;
        runs[count++] = 0;
        if (!(l[0] & 1))
            runs[count++] = 0; // the line starts light: an empty dark run first
        const Line<W> before = Prev(l, 1);
        int pos = 0;
        for (int w = 0; w < W; ++w) {
            std::uint64_t changes = (l[w] ^ before[w]) & inner[w];
            while (changes) {
                const int p = w * 64 + std::countr_zero(changes);
                changes &= changes - 1;
                runs[count++] = p - pos;
                pos = p;
            }
        }
        runs[count++] = s - pos;
        if (GetBit(l, s - 1))
            runs[count++] = 0; // the line ends dark: an empty light run closes it
        return count;
    }

    RunRecord Record(int direction, int line, int start, int length) const {
        RunRecord r;
        r.Pos = direction ? ModulePoint{start, line} : ModulePoint{line, start};
        r.Length = static_cast<std::uint8_t>(length);
        r.Direction = static_cast<std::uint8_t>(direction);
        return r;
    }

    // Rules N1 and N3 of one line.
    [[gnu::always_inline]] inline int Score(const Line<W> &dark, int direction, int line) {
        Line<W> light;
        for (int w = 0; w < W; ++w)
            light[w] = ~dark[w] & valid[w];
        const Line<W> d2 = And(dark, Next(dark, 1));   // modules p, p+1 dark
        const Line<W> d3 = And(d2, Next(dark, 2));     // p..p+2 dark
        const Line<W> l2 = And(light, Next(light, 1)); // p, p+1 light
        const Line<W> l4 = And(l2, Next(l2, 2));       // p..p+3 light

        // Patterns of unit 2 or more: the run list decides. A pattern of unit u with its four
        // units of light takes 11u modules, so small symbols need no look.
        if (s >= 22) {
            const Line<W> d6 = And(d3, Next(d3, 3));
            Line<W> unit2 = And(d2, Next(l2, 2)); // 1100 ...
            unit2 = And(unit2, Next(d6, 4));      // 1100111111 ...
            if (Any(unit2)) {
                unit2 = And(unit2, And(Next(l2, 10), Next(d2, 12))); // 11001111110011
            }
            bool general = Any(unit2);
            if (!general && s >= 33) {
                const Line<W> d9 = And(d6, Next(d3, 6));
                if (Any(d9)) {
                    const Line<W> l3 = And(l2, Next(light, 2));
                    general = Any(And(l3, Next(d9, 3))); // 000111111111
                }
            }
            if (general) {
                const int count = BuildRuns(dark);
                return ScoreLineRuns(runs, count, direction, line, rec);
            }
        }

        int penalty = 0;

        // N1: runs of five or more modules of one colour, found at their first window of five.
        Line<W> equal; // modules p and p+1 equal (p < s-1)
        const Line<W> nextDark = Next(dark, 1);
        for (int w = 0; w < W; ++w)
            equal[w] = ~(dark[w] ^ nextDark[w]) & valid[w];
        equal = And(equal, Next(valid, 1));
        const Line<W> e2 = And(equal, Next(equal, 1));
        const Line<W> five = And(e2, Next(e2, 2)); // modules p..p+4 equal
        const Line<W> fiveBefore = Prev(five, 1);
        for (int w = 0; w < W; ++w) {
            std::uint64_t starts = five[w] & ~fiveBefore[w];
            while (starts) {
                const int p = w * 64 + std::countr_zero(starts);
                starts &= starts - 1;
                const int length = 1 + OnesFrom(equal, p);
                penalty += PenaltyN1 + (length - PenaltyN1RunLength);
                if (rec)
                    rec->group5.push_back(Record(direction, line, p, length));
            }
        }

        // N3 with unit 1: modules p..p+6 = 1011101, light or the edge at p-1 and p+7, and four
        // light modules before or after it.
        Line<W> lightOrEdgeAfter; // module p light, or p at or past the end
        for (int w = 0; w < W; ++w)
            lightOrEdgeAfter[w] = ~dark[w];
        Line<W> lightOrEdgeBefore = Prev(light, 1); // module p-1 light, or p = 0
        lightOrEdgeBefore[0] |= 1;
        const Line<W> pattern =
            And(And(dark, Next(light, 1)), And(Next(d3, 2), And(Next(light, 5), Next(dark, 6))));
        const Line<W> before4 = Prev(l4, 4);
        const Line<W> after4 = Next(l4, 7);
        const Line<W> right = Next(lightOrEdgeAfter, 7);
        for (int w = 0; w < W; ++w) {
            std::uint64_t hits = pattern[w] & ((before4[w] & right[w]) | (after4[w] & lightOrEdgeBefore[w]));
            while (hits) {
                const int p = w * 64 + std::countr_zero(hits);
                hits &= hits - 1;
                penalty += PenaltyN3;
                if (rec) {
                    // The whole light runs before and after the pattern, as the run list has them.
                    const int lightBefore = OnesBefore(light, p);
                    const int lightAfter = OnesFrom(light, p + 7);
                    const bool countsBefore = lightBefore >= 4;
                    const bool countsAfter = lightAfter >= 4;
                    const int at = countsBefore ? p - lightBefore : p;
                    const int length = 7 + (countsBefore ? lightBefore : 0) + (countsAfter ? lightAfter : 0);
                    rec->like.push_back(Record(direction, line, at, length));
                }
            }
        }
        return penalty;
    }
};

template <int W> int EvaluatePacked(const Line<W> *rows, const Line<W> *cols, int s, MaskEvaluation *rec) {
    LineScorer<W> scorer;
    scorer.s = s;
    scorer.valid = FirstBits<W>(s);
    scorer.inner = scorer.valid;
    SetBit(scorer.inner, 0, 0);
    scorer.rec = rec;
    if (rec)
        rec->Clear();

    int total = 0, dark = 0;
    for (int i = 0; i < s; ++i) {
        total += scorer.Score(rows[i], 1, i);
        total += scorer.Score(cols[i], 0, i);

        // Rule N2: a block whose top-right module is (x, i) is of one colour when columns x - 1
        // and x agree between rows i and i + 1 and row i agrees between x - 1 and x.
        if (i < s - 1) {
            const Line<W> &a = rows[i];
            const Line<W> &b = rows[i + 1];
            Line<W> same;
            for (int w = 0; w < W; ++w)
                same[w] = ~(a[w] ^ b[w]);
            const Line<W> sameBefore = Prev(same, 1);
            const Line<W> aBefore = Prev(a, 1);
            for (int w = 0; w < W; ++w) {
                std::uint64_t blocks = same[w] & sameBefore[w] & ~(a[w] ^ aBefore[w]) & scorer.inner[w];
                while (blocks) {
                    const int x = w * 64 + std::countr_zero(blocks);
                    blocks &= blocks - 1;
                    total += PenaltyN2;
                    if (rec)
                        rec->two2.push_back({x, i});
                }
            }
        }
        for (int w = 0; w < W; ++w)
            dark += BitCount(rows[i][w]);
    }
    total += PenaltyN4(dark, s * s);
    if (rec) {
        rec->nblacks = dark;
        rec->Result = total;
    }
    return total;
}

template <int W>
void EvaluateAll(const ModuleMatrix &M, const ModuleMatrix &R, Ecc level, int scores[8],
                 MaskEvaluation *records) {
    const MaskPatterns &pat = Patterns();
    const int s = M.size();

    // The unmasked symbol and its free (data) modules, packed by rows and by columns.
    Line<W> baseRows[MaxSize], baseCols[MaxSize], freeRows[MaxSize], freeCols[MaxSize];
    for (int i = 0; i < s; ++i)
        baseRows[i] = baseCols[i] = freeRows[i] = freeCols[i] = Line<W>{};
    // The matrices keep their columns as words already (W of them, as here); the rows are the
    // columns turned over.
    const Line<W> valid = FirstBits<W>(s);
    for (int x = 0; x < s; ++x) {
        const std::uint64_t *column = M.columnWords(x);
        const std::uint64_t *reserved = R.columnWords(x);
        for (int w = 0; w < W; ++w) {
            baseCols[x][w] = column[w];
            freeCols[x][w] = ~reserved[w] & valid[w];
        }
    }
    for (int x = 0; x < s; ++x) {
        const int wx = x >> 6;
        const int bx = x & 63;
        const Line<W> &col = baseCols[x];
        const Line<W> &free = freeCols[x];
        for (int y = 0; y < s; ++y) {
            baseRows[y][wx] |= ((col[y >> 6] >> (y & 63)) & 1) << bx;
            freeRows[y][wx] |= ((free[y >> 6] >> (y & 63)) & 1) << bx;
        }
    }

    // The places of the format information (DrawFormatInfo): column 8 at rows A[k], row 8 at
    // columns B[k].
    const int A[15] = {0, 1, 2, 3, 4, 5, 7, 8, s - 7, s - 6, s - 5, s - 4, s - 3, s - 2, s - 1};
    const int B[15] = {s - 1, s - 2, s - 3, s - 4, s - 5, s - 6, s - 7, s - 8, 7, 5, 4, 3, 2, 1, 0};

    Line<W> rows[MaxSize], cols[MaxSize];
    for (int m = 0; m < 8; ++m) {
        for (int i = 0; i < s; ++i)
            for (int w = 0; w < W; ++w) {
                rows[i][w] = baseRows[i][w] ^ (pat.rows[m][i][w] & freeRows[i][w]);
                cols[i][w] = baseCols[i][w] ^ (pat.cols[m][i][w] & freeCols[i][w]);
            }
        const std::int32_t f = QRFormatBits(level, MaskNumber(m));
        for (int k = 0; k < 15; ++k) {
            const int bit = (f >> k) & 1;
            SetBit(rows[A[k]], 8, bit);
            SetBit(cols[8], A[k], bit);
            SetBit(rows[8], B[k], bit);
            SetBit(cols[B[k]], 8, bit);
        }
        scores[m] = EvaluatePacked<W>(rows, cols, s, records ? &records[m] : nullptr);
    }
}

} // namespace

void ApplyMaskInOrder(ModuleMatrix &M, const std::vector<std::uint16_t> &order, Mask mask) {
    if (!IsFixedMask(mask))
        return;
    const Line<MaxWords> *cols = Patterns().cols[static_cast<int>(mask)];
    for (const std::uint16_t xy : order) {
        const int x = xy >> 8, y = xy & 255;
        if (GetBit(cols[x], y))
            M.flipModule(x, y);
    }
}

void EvaluateAllMasks(const ModuleMatrix &M, const ModuleMatrix &R, Ecc level, int scores[8],
                      MaskEvaluation *records) {
    const int s = M.size();
    if (s < 64)
        EvaluateAll<1>(M, R, level, scores, records);
    else if (s < 128)
        EvaluateAll<2>(M, R, level, scores, records);
    else
        EvaluateAll<3>(M, R, level, scores, records);
}

} // namespace qr::detail
