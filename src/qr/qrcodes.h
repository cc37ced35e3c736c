// QRCodes: an encoder for QR code symbols after ISO/IEC 18004 (model 2).
//
// One segment in numeric, alphanumeric or byte mode, versions 1 to 40, error-correction levels
// L, M, Q and H, automatic or forced data mask. The encoder works in three layers:
//   1. GF(256) arithmetic and Reed-Solomon error-correction codewords (ISO/IEC 18004, 7.5 and annex A);
//   2. data encoding: bytes, mode, version, bit stream, blocks and interleaving (7.3, 7.4, 7.5, 7.6);
//   3. symbol construction: function patterns, codeword placement, data masking with the penalty
//      rules N1 to N4, format and version information (6.3, 7.7, 7.8, 7.9, 7.10).
//
// Module matrices (qr/modulematrix.h) are addressed (x, y): x is the column from the left, y the row
// from the top. A symbol's matrix holds the symbol only, without the quiet zone; beside it the
// encoder keeps a reserved map, a matrix of the same size whose dark modules are those of the
// function patterns.
//
// This header holds the building blocks; qr/qrcode.h holds the symbol value and its encode
// function. The GF(256) tables are built once (BuildGF256Tables, thread-safe, also done on first
// use) and only read afterwards. Nothing else outlives a call: every step that can report what it
// did takes an optional trace to fill, so the encoder may be used from several threads at once.
#pragma once

#include "qr/modulematrix.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qr {

// ---------------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------------

// A list of codewords or bytes, one value 0..255 each (a generator polynomial: its exponents).
using Codewords = std::vector<std::int32_t>;

// How a text becomes the bytes of the byte mode.
enum class TextEncoding {
    Windows1251, // one byte per UTF-16 code unit; a unit the code page lacks becomes '?'
    Utf8,
    Utf16Units, // UTF-16 code units: < 256 one byte, else high, low
};

// Modes; the number is also the 4-bit mode indicator (ISO/IEC 18004, table 2).
enum class Mode {
    Numeric = 1,
    Alphanumeric = 2,
    Byte = 4,
    Kanji = 8, // known to CharCountBits and CharCapacity only
};

// Error-correction levels, in the column order of QRVersionTable.
enum class Ecc { Low = 0, Medium = 1, Quartile = 2, High = 3 };

// Data masks 0..7 (ISO/IEC 18004, table 10), or the one of the lowest penalty.
enum class Mask { Pattern0, Pattern1, Pattern2, Pattern3, Pattern4, Pattern5, Pattern6, Pattern7, Auto };

// Levels out of range are brought into range; any value of Mask past Pattern7 means Auto.
constexpr int LevelIndex(Ecc level) {
    const int i = static_cast<int>(level);
    return i < 0 ? 0 : i > 3 ? 3 : i;
}
constexpr bool IsFixedMask(Mask mask) {
    return static_cast<int>(mask) >= 0 && static_cast<int>(mask) <= 7;
}
constexpr Mask MaskNumber(int number) {
    return static_cast<Mask>(number & 7);
}

inline constexpr int QRMinVersion = 1;
inline constexpr int QRMaxVersion = 40;

// Modules per side of a symbol of version v.
constexpr int QRSymbolSize(int version) {
    return 17 + 4 * version;
}

// ---------------------------------------------------------------------------------------------
// GF(256) and Reed-Solomon codewords
// ---------------------------------------------------------------------------------------------

// Builds GF256_MAP, GF256_INVMAP and GF256_GENPOLY. Runs once; later calls do nothing.
void BuildGF256Tables();
// Entry i is alpha^i (alpha = 2, field polynomial x^8 + x^4 + x^3 + x^2 + 1 = 285), i = 0..254.
const std::vector<std::int32_t> &GF256_MAP();
// Entry v is log(v) for v = 1..255; entry 0 is -1 (zero has no logarithm).
const std::vector<std::int32_t> &GF256_INVMAP();
// Entry d (0..30): the generator polynomial (x - a^0)...(x - a^(d-1)) as d exponents, highest
// power first, the leading coefficient 1 omitted. Entry 0 is empty.
const std::vector<Codewords> &GF256_GENPOLY();

struct BlockDivisionTrace;
struct ErrorCorrectionTrace;
struct MaskEvaluation;
struct BitFieldRecord;
struct EncodeTrace;

// Error-correction codewords of one block: the remainder of D(x)*x^e divided by the generator
// (e = genpoly.size()), highest power first. When `trace` is given, every step of the division
// is written into it.
Codewords RSRemainder(const Codewords &data, const Codewords &genpoly, BlockDivisionTrace *trace = nullptr);

// ---------------------------------------------------------------------------------------------
// Data encoding
// ---------------------------------------------------------------------------------------------

// The 45 characters of the alphanumeric mode; a character's value is its position.
extern const char QRAlphanumericChars[46];

// One row per version 1..40 (index version-1), 15 bytes:
//   0..3   error-correction codewords per block for L, M, Q, H;
//   4..7   number of blocks for L, M, Q, H;
//   8..14  alignment-pattern coordinates less 2 (top-left module of the 5x5 pattern), 0 = none.
extern const std::uint8_t QRVersionTable[QRMaxVersion][15];

// Error-correction codewords per block and number of blocks of a version and level.
int QRErrorCodewordsPerBlock(int version, Ecc level);
int QRBlockCount(int version, Ecc level);
// The non-zero alignment coordinates of a version (empty for version 1).
std::vector<int> QRAlignmentCoordinates(int version);

Codewords TextToQRBytes(const QString &text, TextEncoding encoding);
Mode DetectQRMode(const QString &text); // the empty text is numeric
int CharCountBits(int version, Mode mode);
int RawDataModules(int version);
int DataBitCapacity(int version, Ecc level);
int CharCapacity(int version, Mode mode, Ecc level);
// The smallest version 1..40 that holds byteCount characters (bytes) of the mode at the level,
// raised to minVersion. 0 when not even version 40 holds them.
int ChooseQRVersion(int byteCount, Mode mode, Ecc level, int minVersion);

// The bit writer: fields are written most significant bit first into whole codewords.
struct BitWriter {
    Codewords codewords;
    std::int32_t partial = 0; // bits of the codeword being filled
    int free = 8;             // free bits in that codeword
    void Clear();
    void AppendBits(std::int32_t value, int n); // n = 0..16; value fits in n bits
};

// The data codewords of one segment: mode indicator, character count, data, terminator, zero
// bits up to the codeword boundary and pad codewords, exactly `capacity` codewords in all. When
// `fields` is given, every field written is listed in it.
Codewords EncodeDataCodewords(int version, Mode mode, const QString &text, const Codewords &bytes,
                              int capacity, std::vector<BitFieldRecord> *fields = nullptr);
// Splits the data codewords into `blocks` blocks (shorter blocks first), computes each block's
// error-correction codewords with `genpoly` and interleaves everything in transmission order.
// When `trace` is given, the block structure and every division are written into it.
Codewords SplitAndInterleave(const Codewords &data, int blocks, const Codewords &genpoly,
                             ErrorCorrectionTrace *trace = nullptr);

// ---------------------------------------------------------------------------------------------
// Symbol construction and masking
// ---------------------------------------------------------------------------------------------

// The finished matrix for data codewords of a version and level with the given mask (Auto: the
// mask of the lowest penalty); `chosenMask` receives the mask used. When `trace` is given, the
// codewords, the unmasked and finished matrices and the eight mask evaluations are written into it.
ModuleMatrix BuildSymbol(const Codewords &data, int version, Ecc level, Mask mask, Mask *chosenMask,
                         EncodeTrace *trace = nullptr);
// A fresh matrix and reserved map with the finders, separators, timing and alignment patterns,
// the dark module, the (empty) format areas and the version information.
void BuildFunctionPatterns(int version, ModuleMatrix &M, ModuleMatrix &R);
// Draws a pattern given as one integer per row (bit i of rows[j] = module (x0 + i, y0 + j)).
void DrawBitRows(ModuleMatrix &M, ModuleMatrix &R, int x0, int y0, int width, int height,
                 const std::int32_t *rows);
// (value shl degree) or the BCH remainder of it by the generator.
std::int32_t BCHCode(std::int32_t value, int n, std::int32_t generator, int degree);
void PlaceDataBits(ModuleMatrix &M, const ModuleMatrix &R, const Codewords &codewords);
bool MaskCondition(Mask mask, int x, int y); // false for Auto
void ApplyMask(ModuleMatrix &M, const ModuleMatrix &R, Mask mask);
// The 15-bit format information of a level and mask (error-correction level bits, mask
// reference, BCH(15,5) bits, XOR 101010000010010).
std::int32_t QRFormatBits(Ecc level, Mask mask);
void DrawFormatInfo(ModuleMatrix &M, Ecc level, Mask mask);

// Records of the mask evaluation.
struct ModulePoint {
    std::int32_t X = 0, Y = 0;
    bool operator==(const ModulePoint &) const = default;
};
struct RunRecord {
    ModulePoint Pos;
    std::uint8_t Length = 0;
    std::uint8_t Direction = 0; // 1 = along a row, 0 = along a column
    bool operator==(const RunRecord &) const = default;
};
struct MaskEvaluation {
    std::vector<RunRecord> group5; // N1: runs of five or more modules of one colour
    std::vector<ModulePoint> two2; // N2: 2x2 blocks of one colour (top-right module)
    std::vector<RunRecord> like;   // N3: finder-like patterns
    std::int32_t nblacks = 0;      // dark modules
    std::int32_t Result = 0;       // penalty score
    void Clear();
    bool operator==(const MaskEvaluation &) const = default;
};

// Penalty of one line given its run list: runs[0] = 0 (an empty light run before the line), then
// dark and light runs alternately, beginning with a dark run (0 when the line starts light) and
// ending with a light run (0 when the line ends dark). Rules N1 and N3. When `record` is given,
// the runs and patterns found are appended to it.
int ScoreLineRuns(const std::int32_t *runs, int count, int direction, int lineIndex, MaskEvaluation *record);
// The penalty of a finished (masked, with format information) matrix, computed module by module
// as ISO/IEC 18004, 7.8.3 describes it; when `record` is given, what was found is written into it.
int EvaluateMask(const ModuleMatrix &M, MaskEvaluation *record = nullptr);
// The mask of the lowest penalty for a matrix with the data placed (unmasked); M is left
// unchanged. When `records` is given (eight of them), each mask's evaluation is written into it.
Mask ChooseMask(const ModuleMatrix &M, const ModuleMatrix &R, Ecc level, MaskEvaluation *records = nullptr);

// ---------------------------------------------------------------------------------------------
// The trace of an encoding: every step, for whoever asks for it (EncodeOptions::trace).
// ---------------------------------------------------------------------------------------------

// One bit field written into the data stream.
struct BitFieldRecord {
    std::int32_t X = 0;       // value written
    std::uint8_t N1 = 0;      // alphanumeric pair: value of the first character
    std::uint8_t N2 = 0;      // alphanumeric pair: value of the second (or single) character
    std::uint8_t LenBits = 0; // bits written
    std::uint8_t Status = 0;  // 0 opening, 1 mode, 2 count, 3 data, 4 terminator, 5 to boundary, 6 pad
    QString Str;              // characters of a numeric or alphanumeric data field
};

// One term of a Reed-Solomon division step.
struct DivisionTerm {
    std::uint8_t Exponent = 0; // exponent modulo 255
    std::uint8_t Alpha = 0;    // alpha to that exponent
    std::uint8_t Value = 0;    // register value after the XOR
    std::int32_t Sum = 0;      // exponent sum before the reduction
};

// One step of the division: one data codeword.
struct DivisionStep {
    std::uint8_t Lead = 0; // leading value
    std::int32_t Log = -1; // its logarithm, -1 for 0
    std::int32_t TermFirst = 0;
    std::int32_t TermCount = 0; // e terms when Lead is not 0, else none
};

// The division of one block.
struct BlockDivisionTrace {
    Codewords Data;          // the block's data codewords
    Codewords RegisterStart; // data followed by e zeros
    Codewords RegisterEnd;   // register after the last step
    Codewords Remainder;     // error-correction codewords
    std::vector<DivisionStep> Steps;
    std::vector<DivisionTerm> Terms; // the steps' terms, in order
    // Register snapshots: row i is the register before step i (row L is the end), each L+e bytes.
    std::vector<std::uint8_t> Registers;
    int RegisterLength = 0;

    Codewords RegisterBefore(int step) const;
    Codewords RegisterAfter(int step) const;
};

struct ErrorCorrectionTrace {
    std::uint8_t nblocks = 0;
    std::uint8_t genpolylen = 0;
    std::vector<std::int32_t> subsizes; // nblocks+1 offsets of the blocks in the data codewords
    Codewords genpoly;
    std::vector<BlockDivisionTrace> block;
};

struct EncodeTrace {
    QString Text;
    qr::Mode DetectedMode = qr::Mode::Numeric;
    qr::Mode Mode = qr::Mode::Numeric;
    Ecc Level = Ecc::Low;
    int Version = 0; // 0: the text does not fit
    qr::Codewords Bytes;
    qr::Codewords DataCodewords;
    qr::Codewords Codewords; // data and error-correction codewords in transmission order
    std::vector<BitFieldRecord> Encode;
    ErrorCorrectionTrace Eccs;
    ModuleMatrix Unmasked; // after the data placement, before any mask
    ModuleMatrix Finished;
    Mask MaskSetting = Mask::Auto;    // the caller's mask
    Mask ChosenMask = Mask::Pattern0; // the mask of the finished symbol
    MaskEvaluation MaskEvaluate[8];
};

} // namespace qr
