// QR data encoding: text to bytes, mode, version, the data bit stream and the block structure
// (ISO/IEC 18004, 7.3 to 7.6).
#include "qr/qrcodes.h"
#include "support/cp1251units.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace qr {

const char QRAlphanumericChars[46] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Error-correction characteristics (ISO/IEC 18004, table 9) and alignment-pattern positions
// (annex E, each centre coordinate less 2).
const std::uint8_t QRVersionTable[QRMaxVersion][15] = {
    //  EC codewords/block   blocks           alignment coordinates - 2
    {7, 10, 13, 17, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},               // 1
    {10, 16, 22, 28, 1, 1, 1, 1, 4, 16, 0, 0, 0, 0, 0},             // 2
    {15, 26, 18, 22, 1, 1, 2, 2, 4, 20, 0, 0, 0, 0, 0},             // 3
    {20, 18, 26, 16, 1, 2, 2, 4, 4, 24, 0, 0, 0, 0, 0},             // 4
    {26, 24, 18, 22, 1, 2, 4, 4, 4, 28, 0, 0, 0, 0, 0},             // 5
    {18, 16, 24, 28, 2, 4, 4, 4, 4, 32, 0, 0, 0, 0, 0},             // 6
    {20, 18, 18, 26, 2, 4, 6, 5, 4, 20, 36, 0, 0, 0, 0},            // 7
    {24, 22, 22, 26, 2, 4, 6, 6, 4, 22, 40, 0, 0, 0, 0},            // 8
    {30, 22, 20, 24, 2, 5, 8, 8, 4, 24, 44, 0, 0, 0, 0},            // 9
    {18, 26, 24, 28, 4, 5, 8, 8, 4, 26, 48, 0, 0, 0, 0},            // 10
    {20, 30, 28, 24, 4, 5, 8, 11, 4, 28, 52, 0, 0, 0, 0},           // 11
    {24, 22, 26, 28, 4, 8, 10, 11, 4, 30, 56, 0, 0, 0, 0},          // 12
    {26, 22, 24, 22, 4, 9, 12, 16, 4, 32, 60, 0, 0, 0, 0},          // 13
    {30, 24, 20, 24, 4, 9, 16, 16, 4, 24, 44, 64, 0, 0, 0},         // 14
    {22, 24, 30, 24, 6, 10, 12, 18, 4, 24, 46, 68, 0, 0, 0},        // 15
    {24, 28, 24, 30, 6, 10, 17, 16, 4, 24, 48, 72, 0, 0, 0},        // 16
    {28, 28, 28, 28, 6, 11, 16, 19, 4, 28, 52, 76, 0, 0, 0},        // 17
    {30, 26, 28, 28, 6, 13, 18, 21, 4, 28, 54, 80, 0, 0, 0},        // 18
    {28, 26, 26, 26, 7, 14, 21, 25, 4, 28, 56, 84, 0, 0, 0},        // 19
    {28, 26, 30, 28, 8, 16, 20, 25, 4, 32, 60, 88, 0, 0, 0},        // 20
    {28, 26, 28, 30, 8, 17, 23, 25, 4, 26, 48, 70, 92, 0, 0},       // 21
    {28, 28, 30, 24, 9, 17, 23, 34, 4, 24, 48, 72, 96, 0, 0},       // 22
    {30, 28, 30, 30, 9, 18, 25, 30, 4, 28, 52, 76, 100, 0, 0},      // 23
    {30, 28, 30, 30, 10, 20, 27, 32, 4, 26, 52, 78, 104, 0, 0},     // 24
    {26, 28, 30, 30, 12, 21, 29, 35, 4, 30, 56, 82, 108, 0, 0},     // 25
    {28, 28, 28, 30, 12, 23, 34, 37, 4, 28, 56, 84, 112, 0, 0},     // 26
    {30, 28, 30, 30, 12, 25, 34, 40, 4, 32, 60, 88, 116, 0, 0},     // 27
    {30, 28, 30, 30, 13, 26, 35, 42, 4, 24, 48, 72, 96, 120, 0},    // 28
    {30, 28, 30, 30, 14, 28, 38, 45, 4, 28, 52, 76, 100, 124, 0},   // 29
    {30, 28, 30, 30, 15, 29, 40, 48, 4, 24, 50, 76, 102, 128, 0},   // 30
    {30, 28, 30, 30, 16, 31, 43, 51, 4, 28, 54, 80, 106, 132, 0},   // 31
    {30, 28, 30, 30, 17, 33, 45, 54, 4, 32, 58, 84, 110, 136, 0},   // 32
    {30, 28, 30, 30, 18, 35, 48, 57, 4, 28, 56, 84, 112, 140, 0},   // 33
    {30, 28, 30, 30, 19, 37, 51, 60, 4, 32, 60, 88, 116, 144, 0},   // 34
    {30, 28, 30, 30, 19, 38, 53, 63, 4, 28, 52, 76, 100, 124, 148}, // 35
    {30, 28, 30, 30, 20, 40, 56, 66, 4, 22, 48, 74, 100, 126, 152}, // 36
    {30, 28, 30, 30, 21, 43, 59, 70, 4, 26, 52, 78, 104, 130, 156}, // 37
    {30, 28, 30, 30, 22, 45, 62, 74, 4, 30, 56, 82, 108, 134, 160}, // 38
    {30, 28, 30, 30, 24, 47, 65, 77, 4, 24, 52, 80, 108, 136, 164}, // 39
    {30, 28, 30, 30, 25, 49, 68, 81, 4, 28, 56, 84, 112, 140, 168}, // 40
};

namespace {

int ClampVersion(int version) {
    return std::clamp(version, QRMinVersion, QRMaxVersion);
}

// Value of a character in the alphanumeric set, -1 outside it.
int AlphanumericValue(char16_t c) {
    static const auto table = [] {
        std::array<std::int8_t, 128> t;
        t.fill(-1);
        for (int i = 0; i < 45; ++i)
            t[static_cast<unsigned char>(QRAlphanumericChars[i])] = static_cast<std::int8_t>(i);
        return t;
    }();
    return c < 128 ? table[c] : -1;
}

// One byte per UTF-16 code unit; a unit the code page lacks becomes '?', as the system's
// conversion does.
std::int32_t Cp1251Byte(char16_t c) {
    const int byte = support::Cp1251ByteOfUnit(c);
    return byte >= 0 ? byte : '?';
}

} // namespace

int QRErrorCodewordsPerBlock(int version, Ecc level) {
    return QRVersionTable[ClampVersion(version) - 1][LevelIndex(level)];
}

int QRBlockCount(int version, Ecc level) {
    return QRVersionTable[ClampVersion(version) - 1][4 + LevelIndex(level)];
}

std::vector<int> QRAlignmentCoordinates(int version) {
    std::vector<int> c;
    for (int k = 8; k < 15; ++k)
        if (const int v = QRVersionTable[ClampVersion(version) - 1][k])
            c.push_back(v);
    return c;
}

Codewords TextToQRBytes(const QString &text, TextEncoding encoding) {
    Codewords bytes;
    if (encoding == TextEncoding::Windows1251) {
        bytes.reserve(text.size());
        for (QChar c : text)
            bytes.push_back(Cp1251Byte(c.unicode()));
    } else if (encoding == TextEncoding::Utf8) {
        const QByteArray utf8 = text.toUtf8();
        bytes.reserve(utf8.size());
        for (char b : utf8)
            bytes.push_back(static_cast<unsigned char>(b));
    } else {
        bytes.reserve(text.size() * 2);
        for (QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c <= 255) {
                bytes.push_back(c);
            } else {
                bytes.push_back(c >> 8);
                bytes.push_back(c & 255);
            }
        }
    }
    return bytes;
}

Mode DetectQRMode(const QString &text) {
    bool digits = true;
    for (QChar ch : text) {
        const int v = AlphanumericValue(ch.unicode());
        if (v < 0)
            return Mode::Byte; // one character outside the set makes the whole text bytes
        if (v > 9)
            digits = false;
    }
    return digits ? Mode::Numeric : Mode::Alphanumeric;
}

// Width of the character count indicator (ISO/IEC 18004, table 3).
int CharCountBits(int version, Mode mode) {
    const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static constexpr int Numeric[3] = {10, 12, 14};
    static constexpr int Alphanumeric[3] = {9, 11, 13};
    static constexpr int Byte[3] = {8, 16, 16};
    static constexpr int Kanji[3] = {8, 10, 12};
    switch (mode) {
    case Mode::Numeric:
        return Numeric[range];
    case Mode::Alphanumeric:
        return Alphanumeric[range];
    case Mode::Byte:
        return Byte[range];
    case Mode::Kanji:
        return Kanji[range];
    default:
        return 0;
    }
}

// Modules left for codewords after the function patterns, the format and the version
// information (ISO/IEC 18004, table 1, "data modules except format and version information").
int RawDataModules(int version) {
    const int v = ClampVersion(version);
    const int k = static_cast<int>(QRAlignmentCoordinates(v).size());
    int modules = (16 * v + 128) * v + 64; // all modules less finders, separators, timing, format
    if (v >= 7)
        modules -= 36; // two version information blocks of 6 x 3
    if (k > 0)
        modules -= (25 * k - 10) * k - 55; // k*k - 3 alignment patterns, less their overlap with timing
    return modules;
}

int DataBitCapacity(int version, Ecc level) {
    const int codewordBits = RawDataModules(version) / 8 * 8; // remainder bits carry no data
    return codewordBits - 8 * QRErrorCodewordsPerBlock(version, level) * QRBlockCount(version, level);
}

int CharCapacity(int version, Mode mode, Ecc level) {
    const int c = DataBitCapacity(version, level) - 4 - CharCountBits(version, mode);
    switch (mode) {
    case Mode::Numeric: {
        // Three digits in 10 bits; a final one or two digits take 4 or 7 bits.
        const int rest = c % 10;
        return 3 * (c / 10) + (rest >= 7 ? 2 : rest >= 4 ? 1 : 0);
    }
    case Mode::Alphanumeric:
        return 2 * (c / 11) + (c % 11 >= 6 ? 1 : 0);
    case Mode::Byte:
        return c / 8;
    case Mode::Kanji:
        return c / 13;
    default:
        return 0;
    }
}

int ChooseQRVersion(int byteCount, Mode mode, Ecc level, int minVersion) {
    for (int v = QRMinVersion; v <= QRMaxVersion; ++v)
        if (CharCapacity(v, mode, level) >= byteCount)
            return std::max(v, ClampVersion(minVersion));
    return 0; // does not fit version 40
}

void BitWriter::Clear() {
    codewords.clear();
    partial = 0;
    free = 8;
}

void BitWriter::AppendBits(std::int32_t value, int n) {
    if (n >= free) {
        n -= free;
        codewords.push_back(((value >> n) | partial) & 255);
        while (n >= 8) {
            n -= 8;
            codewords.push_back((value >> n) & 255);
        }
        partial = 0;
        free = 8;
    }
    if (n > 0) {
        free -= n;
        partial |= (value & ((1 << n) - 1)) << free;
    }
}

namespace {

// The bit writer with the optional list of the fields written.
struct FieldWriter {
    BitWriter writer;
    std::vector<BitFieldRecord> *log = nullptr;
};

// Writes one field and lists it.
void WriteField(FieldWriter &st, std::int32_t value, int n, std::uint8_t status, std::uint8_t n1 = 0,
                std::uint8_t n2 = 0, const QString &str = QString()) {
    if (n <= 0)
        return;
    st.writer.AppendBits(value, n);
    if (!st.log)
        return;
    BitFieldRecord &e = st.log->emplace_back();
    e.X = value;
    e.N1 = n1;
    e.N2 = n2;
    e.LenBits = static_cast<std::uint8_t>(n);
    e.Status = status;
    e.Str = str;
}

// Pad codewords (ISO/IEC 18004, 7.4.10).
constexpr int PadCodeword1 = 236; // 11101100
constexpr int PadCodeword2 = 17;  // 00010001

enum : std::uint8_t {
    StatusOpening = 0,
    StatusMode = 1,
    StatusCount = 2,
    StatusData = 3,
    StatusTerminator = 4,
    StatusBoundary = 5,
    StatusPad = 6,
};

} // namespace

Codewords EncodeDataCodewords(int version, Mode mode, const QString &text, const Codewords &bytes,
                              int capacity, std::vector<BitFieldRecord> *fields) {
    FieldWriter st;
    st.writer.codewords.reserve(capacity + 2);
    st.log = fields;
    if (fields) {
        fields->clear();
        BitFieldRecord &opening = fields->emplace_back();
        opening.X = capacity;
        opening.LenBits = 1;
        opening.Status = StatusOpening;
    }

    const int count = mode == Mode::Byte ? static_cast<int>(bytes.size()) : static_cast<int>(text.size());
    WriteField(st, static_cast<int>(mode), 4, StatusMode);
    const int countBits = CharCountBits(version, mode);
    WriteField(st, count & ((1 << countBits) - 1), countBits, StatusCount);

    if (mode == Mode::Numeric) {
        // Groups of three digits in 10 bits; a final group of one or two digits in 4 or 7 bits
        // (7.4.3). A group that is not all digits (forced numeric mode) is written as 0.
        for (int i = 0; i < count; i += 3) {
            const int len = std::min(3, count - i);
            const QString group = text.mid(i, len);
            int value = 0;
            for (QChar c : group) {
                if (c < u'0' || c > u'9') {
                    value = 0;
                    break;
                }
                value = value * 10 + (c.unicode() - u'0');
            }
            WriteField(st, value, len == 3 ? 10 : len == 2 ? 7 : 4, StatusData, 0, 0, group);
        }
    } else if (mode == Mode::Alphanumeric) {
        // Pairs as 45 * first + second in 11 bits; a final character in 6 bits (7.4.4).
        // Characters outside the set (forced alphanumeric mode) are written as 0.
        for (int i = 0; i < count; i += 2) {
            if (i + 1 < count) {
                const int a = AlphanumericValue(text[i].unicode());
                const int b = AlphanumericValue(text[i + 1].unicode());
                const bool ok = a >= 0 && b >= 0;
                WriteField(st, ok ? 45 * a + b : 0, 11, StatusData, static_cast<std::uint8_t>(ok ? a : 0),
                           static_cast<std::uint8_t>(ok ? b : 0), text.mid(i, 2));
            } else {
                const int a = AlphanumericValue(text[i].unicode());
                WriteField(st, a >= 0 ? a : 0, 6, StatusData, 0, static_cast<std::uint8_t>(a >= 0 ? a : 0),
                           text.mid(i, 1));
            }
        }
    } else {
        for (std::int32_t b : bytes)
            WriteField(st, b & 255, 8, StatusData);
    }

    // Terminator: up to four 0 bits, as many as the capacity still holds (7.4.9).
    const int written = static_cast<int>(st.writer.codewords.size()) * 8 + (8 - st.writer.free);
    const int terminator = std::clamp(capacity * 8 - written, 0, 4);
    WriteField(st, 0, terminator, StatusTerminator);
    // Zero bits up to the codeword boundary.
    if (st.writer.free < 8)
        WriteField(st, 0, st.writer.free, StatusBoundary);
    // Pad codewords 11101100 and 00010001 alternately up to the capacity (7.4.10).
    while (static_cast<int>(st.writer.codewords.size()) + 1 < capacity) {
        WriteField(st, PadCodeword1, 8, StatusPad);
        WriteField(st, PadCodeword2, 8, StatusPad);
    }
    if (static_cast<int>(st.writer.codewords.size()) < capacity)
        WriteField(st, PadCodeword1, 8, StatusPad);

    // The version was chosen to hold the data, so the stream never exceeds the capacity; the
    // result is kept at exactly `capacity` codewords all the same.
    Codewords data = std::move(st.writer.codewords);
    data.resize(std::max(capacity, 0), 0);
    return data;
}

Codewords SplitAndInterleave(const Codewords &data, int blocks, const Codewords &genpoly,
                             ErrorCorrectionTrace *trace) {
    const int L = static_cast<int>(data.size());
    const int n = std::max(blocks, 1);
    const int e = static_cast<int>(genpoly.size());
    const int shortLen = L / n;
    const int shortBlocks = n - L % n; // shorter blocks come first (7.5.2)

    std::vector<std::int32_t> starts(1, 0); // n+1 offsets of the blocks in the data codewords
    for (int k = 0; k < n; ++k)
        starts.push_back(starts.back() + shortLen + (k >= shortBlocks ? 1 : 0));
    if (trace) {
        trace->nblocks = static_cast<std::uint8_t>(n);
        trace->genpolylen = static_cast<std::uint8_t>(e);
        trace->genpoly = genpoly;
        trace->subsizes = starts;
        trace->block.assign(n, BlockDivisionTrace{});
    }

    std::vector<Codewords> ec(n);
    Codewords blockData;
    for (int k = 0; k < n; ++k) {
        blockData.assign(data.begin() + starts[k], data.begin() + starts[k + 1]);
        ec[k] = RSRemainder(blockData, genpoly, trace ? &trace->block[k] : nullptr);
    }

    // Interleaving (7.6): codeword j of every block in turn, then the extra codeword of each
    // longer block, then error-correction codeword j of every block in turn.
    Codewords out;
    out.reserve(L + n * e);
    for (int j = 0; j < shortLen; ++j)
        for (int k = 0; k < n; ++k)
            out.push_back(data[starts[k] + j]);
    for (int k = shortBlocks; k < n; ++k)
        out.push_back(data[starts[k] + shortLen]);
    for (int j = 0; j < e; ++j)
        for (int k = 0; k < n; ++k)
            out.push_back(ec[k][j]);
    return out;
}

} // namespace qr
