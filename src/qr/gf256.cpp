// GF(256) arithmetic and Reed-Solomon error-correction codewords (ISO/IEC 18004, 7.5.2 and annex A).
#include "qr/qrcodes.h"

#include <algorithm>

namespace qr {

namespace {

// x^8 + x^4 + x^3 + x^2 + 1, the field polynomial of ISO/IEC 18004, 7.5.2.
constexpr int FieldPolynomial = 285;
constexpr int FieldOrder = 255; // multiplicative group: exponents are taken modulo 255
constexpr int MaxGeneratorDegree = 30;

struct GF256Tables {
    std::vector<std::int32_t> map;    // alpha^i
    std::vector<std::int32_t> invmap; // log v
    std::vector<Codewords> genpoly;

    GF256Tables() {
        // Powers of alpha = 2 and their logarithms.
        map.reserve(FieldOrder);
        invmap.assign(256, 0);
        invmap[0] = -1; // zero has no logarithm
        int x = 1;
        for (int i = 0; i < FieldOrder; ++i) {
            map.push_back(x);
            invmap[x] = i;
            x = x < 128 ? 2 * x : (2 * x) ^ FieldPolynomial;
        }

        // Generator polynomials g_d(x) = (x - a^0)...(x - a^(d-1)) (annex A), each obtained from
        // the previous one by multiplying with (x + a^p); stored as exponents, highest power
        // first, the leading 1 omitted.
        genpoly.resize(MaxGeneratorDegree + 1);
        for (int p = 0; p < MaxGeneratorDegree; ++p) {
            const Codewords &prev = genpoly[p];
            Codewords next(p + 1);
            for (int k = 0; k <= p; ++k) {
                const int a = k < p ? map[prev[k]] : 0;  // coefficient times x
                const int e = k >= 1 ? prev[k - 1] : 0;  // e = 0: the leading 1
                const int b = map[(p + e) % FieldOrder]; // coefficient times a^p
                next[k] = invmap[a ^ b];
            }
            genpoly[p + 1] = std::move(next);
        }
    }
};

const GF256Tables &Tables() {
    static const GF256Tables tables; // built once, thread-safe
    return tables;
}

// The unit's start-up builds the tables, as the program starts (before any window exists).
[[maybe_unused]] const bool TablesBuiltAtStartUp = (Tables(), true);

} // namespace

void BuildGF256Tables() {
    (void)Tables();
}

const std::vector<std::int32_t> &GF256_MAP() {
    return Tables().map;
}
const std::vector<std::int32_t> &GF256_INVMAP() {
    return Tables().invmap;
}
const std::vector<Codewords> &GF256_GENPOLY() {
    return Tables().genpoly;
}

Codewords RSRemainder(const Codewords &data, const Codewords &genpoly, BlockDivisionTrace *trace) {
    const GF256Tables &t = Tables();
    const std::int32_t *map = t.map.data();
    const std::int32_t *invmap = t.invmap.data();
    const int L = static_cast<int>(data.size());
    const int e = static_cast<int>(genpoly.size());
    const int len = L + e;

    if (!trace) {
        // The division alone: the register holds the e remainder bytes and shifts by one per step.
        Codewords rem(e, 0);
        for (int i = 0; i < L; ++i) {
            const int lead = (data[i] & 255) ^ (e > 0 ? rem[0] : 0);
            if (e > 0) {
                std::copy(rem.begin() + 1, rem.end(), rem.begin());
                rem[e - 1] = 0;
            }
            if (lead != 0) {
                const int leadLog = invmap[lead];
                for (int j = 0; j < e; ++j) {
                    const int sum = genpoly[j] + leadLog;
                    rem[j] ^= map[sum >= FieldOrder ? sum - FieldOrder : sum]; // sum <= 508
                }
            }
        }
        return rem;
    }

    BlockDivisionTrace &rec = *trace;

    // The working register: the data followed by e zeros (the polynomial D(x) * x^e).
    rec.Data = data;
    rec.RegisterLength = len;
    rec.Registers.resize(static_cast<std::size_t>(L + 1) * len);
    std::uint8_t *work = rec.Registers.data(); // row 0; each step continues in the next row
    for (int i = 0; i < L; ++i)
        work[i] = static_cast<std::uint8_t>(data[i]);
    std::fill(work + L, work + len, 0);
    rec.RegisterStart.assign(work, work + len);

    rec.Steps.resize(L);
    rec.Terms.resize(static_cast<std::size_t>(L) * e);
    DivisionTerm *term = rec.Terms.data();
    int termCount = 0;

    // Long division by the generator, one data codeword per step.
    for (int i = 0; i < L; ++i) {
        std::uint8_t *next = work + len;
        std::copy(work, work + len, next);
        DivisionStep &step = rec.Steps[i];
        const int lead = next[i];
        step.Lead = static_cast<std::uint8_t>(lead);
        step.Log = invmap[lead];
        step.TermFirst = termCount;
        step.TermCount = 0;
        if (lead != 0) {
            const int leadLog = invmap[lead];
            for (int j = 0; j < e; ++j) {
                const int sum = genpoly[j] + leadLog;
                const int exponent = sum >= FieldOrder ? sum - FieldOrder : sum; // sum <= 508
                const int alpha = map[exponent];
                next[i + 1 + j] ^= static_cast<std::uint8_t>(alpha);
                term->Exponent = static_cast<std::uint8_t>(exponent);
                term->Alpha = static_cast<std::uint8_t>(alpha);
                term->Value = next[i + 1 + j];
                term->Sum = sum;
                ++term;
            }
            step.TermCount = e;
            termCount += e;
        }
        // next[i] is left as it is: it is never read again.
        work = next;
    }
    rec.Terms.resize(termCount);

    rec.RegisterEnd.assign(work, work + len);
    rec.Remainder.assign(work + L, work + len);
    return rec.Remainder;
}

// Row i of the snapshots is the register before step i; row i + 1 is the register after it.
static Codewords RegisterRow(const BlockDivisionTrace &rec, int row) {
    const std::uint8_t *p = rec.Registers.data() + static_cast<std::size_t>(row) * rec.RegisterLength;
    return Codewords(p, p + rec.RegisterLength);
}

Codewords BlockDivisionTrace::RegisterBefore(int step) const {
    if (step < 0 || step >= static_cast<int>(Steps.size()))
        return {};
    return RegisterRow(*this, step);
}

Codewords BlockDivisionTrace::RegisterAfter(int step) const {
    if (step < 0 || step >= static_cast<int>(Steps.size()))
        return {};
    return RegisterRow(*this, step + 1);
}

} // namespace qr
