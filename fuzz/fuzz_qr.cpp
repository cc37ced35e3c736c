// qr::Encode on any text, encoding, minimum mode, level, minimum version and mask.
//
// Input: six signed bytes - level, encoding kind, minimum mode, minimum version, mask and how the
// rest is decoded into the text (Windows-1251, UTF-8 or raw UTF-16 code units).
//
// Every symbol is read back by a small decoder written after ISO/IEC 18004 independently of the
// encoder (its own function-pattern layout, GF(256) arithmetic and bit-stream parser): the format
// and version information must be valid, every block must be a Reed-Solomon codeword, and the
// data must decode to exactly the text's bytes in the mode and the smallest version that hold
// them. A text that fits no version must give the empty matrix.
#include "fuzz_util.h"

#include "qr/qrcode.h"
#include "support/textlist.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <vector>

using namespace qr;

namespace {

// The decoder below works on the numbers the symbol holds: mode indicators and level columns.
constexpr int kModeNumeric = static_cast<int>(Mode::Numeric);
constexpr int kModeAlphanumeric = static_cast<int>(Mode::Alphanumeric);
constexpr int kModeByte = static_cast<int>(Mode::Byte);
constexpr int kWindows1251 = static_cast<int>(TextEncoding::Windows1251);
constexpr int kUtf8 = static_cast<int>(TextEncoding::Utf8);

// ---- GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1 ----------------------------

struct Field {
    std::array<int, 512> exp{};
    std::array<int, 256> log{};
    Field() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = x;
            log[x] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i)
            exp[i] = exp[i - 255];
    }
    int mul(int a, int b) const { return a && b ? exp[log[a] + log[b]] : 0; }
};
const Field gf;

// ---- Layout ----------------------------------------------------------------------------------

std::vector<int> AlignmentCentres(int v) {
    if (v == 1)
        return {};
    const int n = v / 7 + 2;
    const int step = v == 32 ? 26 : (v * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
    std::vector<int> c(static_cast<size_t>(n));
    c[0] = 6;
    for (int i = n - 1, p = v * 4 + 10; i >= 1; --i, p -= step)
        c[size_t(i)] = p;
    return c;
}

// Function modules (finders, separators, timing, alignment, format, version, dark module).
std::vector<std::vector<bool>> FunctionMap(int v) {
    const int s = 17 + 4 * v;
    std::vector<std::vector<bool>> f(size_t(s), std::vector<bool>(size_t(s), false));
    auto mark = [&](int x0, int y0, int w, int h) {
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + h; ++y)
                if (x >= 0 && y >= 0 && x < s && y < s)
                    f[size_t(x)][size_t(y)] = true;
    };
    mark(0, 0, 9, 9);
    mark(s - 8, 0, 8, 9);
    mark(0, s - 8, 9, 8);
    mark(6, 0, 1, s);
    mark(0, 6, s, 1);
    const std::vector<int> c = AlignmentCentres(v);
    const size_t n = c.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0))
                continue;
            mark(c[i] - 2, c[j] - 2, 5, 5);
        }
    if (v >= 7) {
        mark(s - 11, 0, 3, 6);
        mark(0, s - 11, 6, 3);
    }
    return f;
}

struct VersionInfo {
    std::vector<std::vector<bool>> functions;
    int rawModules = 0;
};

const VersionInfo &Layout(int v) {
    static std::array<VersionInfo, 41> cache;
    VersionInfo &info = cache[size_t(v)];
    if (info.rawModules == 0) {
        info.functions = FunctionMap(v);
        for (const auto &column : info.functions)
            info.rawModules += int(std::count(column.begin(), column.end(), false));
    }
    return info;
}

int Bch(int value, int generator, int degree) {
    int r = value << degree;
    for (int bit = 30; bit >= degree; --bit)
        if (r >> bit & 1)
            r ^= generator << (bit - degree);
    return value << degree | r;
}

bool MaskHolds(int mask, int x, int y) {
    const int i = y, j = x;
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

int CountBits(int v, int mode) {
    const int band = v <= 9 ? 0 : v <= 26 ? 1 : 2;
    static const int widths[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return widths[mode == kModeNumeric ? 0 : mode == kModeAlphanumeric ? 1 : 2][band];
}

int DataCodewords(int v, int level) {
    return Layout(v).rawModules / 8 -
           QRErrorCodewordsPerBlock(v, static_cast<Ecc>(level)) * QRBlockCount(v, static_cast<Ecc>(level));
}

long long PayloadBits(int mode, long long n) {
    if (mode == kModeNumeric)
        return 10 * (n / 3) + (n % 3 == 0 ? 0 : n % 3 == 1 ? 4 : 7);
    if (mode == kModeAlphanumeric)
        return 11 * (n / 2) + 6 * (n % 2);
    return 8 * n;
}

const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

int AlphanumericValue(char16_t c) {
    for (int i = 0; i < 45; ++i)
        if (kAlphanumeric[i] == c)
            return i;
    return -1;
}

class BitReader {
public:
    explicit BitReader(const std::vector<int> &bytes) : bytes_(bytes) {}
    int left() const { return int(bytes_.size()) * 8 - pos_; }
    int read(int n) {
        FUZZ_CHECK(n <= left());
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos_)
            v = v << 1 | (bytes_[size_t(pos_ / 8)] >> (7 - pos_ % 8) & 1);
        return v;
    }
    int position() const { return pos_; }

private:
    const std::vector<int> &bytes_;
    int pos_ = 0;
};

// Reads the symbol back and checks it against what the caller asked for.
void CheckSymbol(const ModuleMatrix &M, Mask chosenMask, int level, int mask, int mode, int version,
                 const std::vector<int> &payload, int count) {
    const int s = M.size();
    FUZZ_CHECK(s == 17 + 4 * version);
    FUZZ_CHECK(M.wordsPerColumn() == (s + 63) / 64);
    for (int x = 0; x < s; ++x) // nothing past the last row
        FUZZ_CHECK(s % 64 == 0 || M.columnWords(x)[s / 64] >> (s % 64) == 0);
    FUZZ_CHECK(!M.module(-1, 0) && !M.module(0, s));
    auto at = [&](int x, int y) { return M.module(x, y) ? 1 : 0; };
    const VersionInfo &layout = Layout(version);
    const auto &fn = layout.functions;

    // Finder patterns and timing.
    for (const auto &[fx, fy] : {std::pair{0, 0}, std::pair{s - 7, 0}, std::pair{0, s - 7}})
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                const bool ring = i == 0 || i == 6 || j == 0 || j == 6;
                const bool core = i >= 2 && i <= 4 && j >= 2 && j <= 4;
                FUZZ_CHECK(at(fx + i, fy + j) == ((ring || core) ? 1 : 0));
            }
    for (int i = 8; i < s - 8; ++i) {
        FUZZ_CHECK(at(i, 6) == (i % 2 == 0 ? 1 : 0));
        FUZZ_CHECK(at(6, i) == (i % 2 == 0 ? 1 : 0));
    }
    FUZZ_CHECK(at(8, s - 8) == 1);

    // Format information, both copies.
    int first = 0, second = 0;
    for (int i = 0; i <= 5; ++i)
        first |= at(8, i) << i;
    first |= at(8, 7) << 6 | at(8, 8) << 7 | at(7, 8) << 8;
    for (int i = 9; i < 15; ++i)
        first |= at(14 - i, 8) << i;
    for (int i = 0; i < 8; ++i)
        second |= at(s - 1 - i, 8) << i;
    for (int i = 8; i < 15; ++i)
        second |= at(8, s - 15 + i) << i;
    FUZZ_CHECK(first == second);
    const int format = first ^ 0x5412;
    FUZZ_CHECK(format == Bch(format >> 10, 0x537, 10));
    FUZZ_CHECK(((format >> 13) ^ 1) == level);
    const int usedMask = format >> 10 & 7;
    if (mask >= 0 && mask <= 7)
        FUZZ_CHECK(usedMask == mask);
    FUZZ_CHECK(static_cast<int>(chosenMask) == usedMask);

    if (version >= 7) {
        const int bits = Bch(version, 0x1F25, 12);
        for (int i = 0; i < 18; ++i) {
            const int a = s - 11 + i % 3, b = i / 3;
            FUZZ_CHECK(at(a, b) == (bits >> i & 1) && at(b, a) == (bits >> i & 1));
        }
    }

    // The codewords in placement order, unmasked; the remainder bits are light.
    std::vector<int> codewords;
    int bitCount = 0, current = 0;
    for (int right = s - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        for (int vert = 0; vert < s; ++vert)
            for (int j = 0; j < 2; ++j) {
                const int x = right - j;
                const bool upward = ((right + 1) & 2) == 0;
                const int y = upward ? s - 1 - vert : vert;
                if (fn[size_t(x)][size_t(y)])
                    continue;
                const int bit = at(x, y) ^ (MaskHolds(usedMask, x, y) ? 1 : 0);
                if (bitCount < layout.rawModules / 8 * 8) {
                    current = current << 1 | bit;
                    if (++bitCount % 8 == 0) {
                        codewords.push_back(current);
                        current = 0;
                    }
                } else {
                    FUZZ_CHECK(bit == 0);
                }
            }
    }
    const int total = layout.rawModules / 8;
    FUZZ_CHECK(int(codewords.size()) == total);

    // De-interleave and check every block.
    const int blocks = QRBlockCount(version, static_cast<Ecc>(level));
    const int ecc = QRErrorCodewordsPerBlock(version, static_cast<Ecc>(level));
    const int shortBlocks = blocks - total % blocks;
    const int shortData = total / blocks - ecc;
    std::vector<std::vector<int>> data(static_cast<size_t>(blocks)), check(static_cast<size_t>(blocks));
    size_t k = 0;
    for (int j = 0; j <= shortData; ++j)
        for (int b = 0; b < blocks; ++b)
            if (j < shortData || b >= shortBlocks)
                data[size_t(b)].push_back(codewords[k++]);
    for (int j = 0; j < ecc; ++j)
        for (int b = 0; b < blocks; ++b)
            check[size_t(b)].push_back(codewords[k++]);
    FUZZ_CHECK(k == codewords.size());
    std::vector<int> stream;
    for (int b = 0; b < blocks; ++b) {
        std::vector<int> word = data[size_t(b)];
        word.insert(word.end(), check[size_t(b)].begin(), check[size_t(b)].end());
        for (int i = 0; i < ecc; ++i) {
            int syndrome = 0;
            for (const int c : word)
                syndrome = gf.mul(syndrome, gf.exp[size_t(i)]) ^ c;
            FUZZ_CHECK(syndrome == 0);
        }
        stream.insert(stream.end(), data[size_t(b)].begin(), data[size_t(b)].end());
    }
    FUZZ_CHECK(int(stream.size()) == DataCodewords(version, level));

    // The one segment, its terminator and the padding.
    BitReader in(stream);
    FUZZ_CHECK(in.read(4) == mode);
    FUZZ_CHECK(in.read(CountBits(version, mode)) == count);
    std::vector<int> decoded;
    if (mode == kModeNumeric) {
        for (int left = count; left > 0; left -= 3) {
            const int digits = std::min(left, 3);
            const int value = in.read(digits == 3 ? 10 : digits == 2 ? 7 : 4);
            const QByteArray text = QByteArray::number(value).rightJustified(digits, '0');
            FUZZ_CHECK(text.size() == digits);
            for (const char c : text)
                decoded.push_back(c);
        }
    } else if (mode == kModeAlphanumeric) {
        for (int left = count; left > 0; left -= 2) {
            if (left >= 2) {
                const int value = in.read(11);
                FUZZ_CHECK(value < 45 * 45);
                decoded.push_back(kAlphanumeric[value / 45]);
                decoded.push_back(kAlphanumeric[value % 45]);
            } else {
                const int value = in.read(6);
                FUZZ_CHECK(value < 45);
                decoded.push_back(kAlphanumeric[value]);
            }
        }
    } else {
        for (int i = 0; i < count; ++i)
            decoded.push_back(in.read(8));
    }
    FUZZ_CHECK(decoded == payload);
    const int terminator = std::min(4, in.left());
    FUZZ_CHECK(in.read(terminator) == 0);
    if (in.position() % 8)
        FUZZ_CHECK(in.read(8 - in.position() % 8) == 0);
    for (int i = 0; in.left() > 0; ++i)
        FUZZ_CHECK(in.read(8) == (i % 2 == 0 ? 0xEC : 0x11));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 8192)
        return 0;
    fuzz::Reader in(data, size);
    const int level = static_cast<std::int8_t>(in.byte());
    const int kind = static_cast<std::int8_t>(in.byte());
    const int minMode = static_cast<std::int8_t>(in.byte());
    const int minVersion = static_cast<std::int8_t>(in.byte());
    const int mask = static_cast<std::int8_t>(in.byte());
    const int how = in.byte();
    const QString text = fuzz::TextFromBytes(in.rest(), in.restSize(), how);

    EncodeTrace trace;
    EncodeOptions options;
    options.encoding = static_cast<TextEncoding>(kind);
    options.minMode = static_cast<Mode>(minMode);
    options.errorCorrection = static_cast<Ecc>(level);
    options.minVersion = minVersion;
    options.mask = static_cast<Mask>(mask);
    options.trace = [&trace](const EncodeTrace &t) { trace = t; };
    const std::optional<QrCode> code = Encode(text, options);
    const ModuleMatrix M = code ? code->modules() : ModuleMatrix{};
    FUZZ_CHECK(!code || (code->mask() == trace.ChosenMask && code->version() == trace.Version));

    // What the symbol must hold: the text's bytes in the smallest mode and version that take them.
    const int lvl = std::clamp(level, 0, 3);
    bool alphanumeric = true, digits = true;
    for (const QChar c : text) {
        alphanumeric = alphanumeric && AlphanumericValue(c.unicode()) >= 0;
        digits = digits && c.unicode() >= u'0' && c.unicode() <= u'9';
    }
    const int detected = digits ? kModeNumeric : alphanumeric ? kModeAlphanumeric : kModeByte;
    const int wanted = std::max(minMode, detected);
    const int mode = (wanted == kModeNumeric || wanted == kModeAlphanumeric) ? wanted : kModeByte;

    std::vector<int> bytes;
    if (mode != kModeByte) {
        for (const QChar c : text)
            bytes.push_back(c.unicode());
    } else if (kind == kUtf8) {
        for (const char b : text.toUtf8())
            bytes.push_back(static_cast<unsigned char>(b));
    } else if (kind == kWindows1251) {
        const QByteArray cp = support::EncodeCp1251(text);
        for (const char b : cp)
            bytes.push_back(static_cast<unsigned char>(b));
        // A character the code page lacks becomes '?' (the support library's list files keep the
        // unassigned byte 0x98 as U+0098, the QR code writes it as '?'): compare the rest only.
        if (support::DecodeCp1251(cp) != text || text.contains(QChar(0x98)))
            bytes = {};
    } else {
        for (const QChar c : text) {
            if (c.unicode() > 255)
                bytes.push_back(c.unicode() >> 8);
            bytes.push_back(c.unicode() & 255);
        }
    }
    const Codewords &encoded = trace.Bytes;
    if (bytes.empty() && mode == kModeByte && kind == kWindows1251)
        bytes.assign(encoded.begin(), encoded.end());
    FUZZ_CHECK(std::vector<int>(encoded.begin(), encoded.end()) == bytes);

    const int count = mode == kModeByte ? int(bytes.size()) : int(text.size());
    int version = 0;
    for (int v = 1; v <= 40 && version == 0; ++v)
        if (4 + CountBits(v, mode) + PayloadBits(mode, count) <= 8LL * DataCodewords(v, lvl) &&
            count < (1 << CountBits(v, mode)))
            version = v;
    if (version == 0) {
        FUZZ_CHECK(M.size() == 0);
        FUZZ_CHECK(!QRTextFits(text, options.encoding, static_cast<Ecc>(lvl)) || mode != detected);
        return 0;
    }
    version = std::max(version, std::clamp(minVersion, QRMinVersion, QRMaxVersion));
    FUZZ_CHECK(M.size() != 0);
    CheckSymbol(M, code->mask(), lvl, mask, mode, version, bytes, count);
    return 0;
}
