// QRCodes: an encoder for QR code symbols after ISO/IEC 18004 (model 2).
//
// One segment in numeric, alphanumeric or byte mode, versions 1 to 40, error-correction levels
// L, M, Q and H, automatic or forced data mask. The encoder works in three layers:
//   1. GF(256) arithmetic and Reed-Solomon error-correction codewords (ISO/IEC 18004, 7.5 and annex A);
//   2. data encoding: bytes, mode, version, bit stream, blocks and interleaving (7.3, 7.4, 7.5, 7.6);
//   3. symbol construction: function patterns, codeword placement, data masking with the penalty
//      rules N1 to N4, format and version information (6.3, 7.7, 7.8, 7.9, 7.10).
//
// Module matrices are indexed M[x][y]: x is the column from the left, y the row from the top;
// 1 is a dark module. The matrix holds the symbol only, without the quiet zone.
//
// The GF(256) tables are built once (BuildGF256Tables, thread-safe, also done on first use) and
// only read afterwards. The encoder keeps a diagnostic record of the last symbol it built
// (LastQRSymbol); that record and the bit writer are per thread, so the encoder may be used from
// several threads at once, each thread seeing its own record.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qr {

// ---------------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------------

using TArray = std::vector<std::int32_t>; // codewords, exponents, tables, one column of a matrix
using TMatrix = std::vector<TArray>;      // M[x][y]
using TReserved = std::vector<std::vector<std::uint8_t>>; // R[x][y] = 1 on function patterns

// Encoding kinds of TextToQRBytes.
inline constexpr int QREncodingAnsi = 0;  // Windows-1251, one byte per character
inline constexpr int QREncodingUtf8 = 1;  // UTF-8
inline constexpr int QREncodingUnits = 2; // UTF-16 code units: < 256 one byte, else high, low

// Modes; the number is also the 4-bit mode indicator (ISO/IEC 18004, table 2).
inline constexpr int QRModeNumeric = 1;
inline constexpr int QRModeAlphanumeric = 2;
inline constexpr int QRModeByte = 4;
inline constexpr int QRModeKanji = 8; // known to CharCountBits and CharCapacity only

// Error-correction levels, in the column order of QRVersionTable.
inline constexpr int QRLevelL = 0;
inline constexpr int QRLevelM = 1;
inline constexpr int QRLevelQ = 2;
inline constexpr int QRLevelH = 3;

inline constexpr int QRMinVersion = 1;
inline constexpr int QRMaxVersion = 40;
inline constexpr int QRMaskAuto = 8; // any mask argument of 8 or more chooses the mask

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
const TArray &GF256_MAP();
// Entry v is log(v) for v = 1..255; entry 0 is -1 (zero has no logarithm).
const TArray &GF256_INVMAP();
// Entry d (0..30): the generator polynomial (x - a^0)...(x - a^(d-1)) as d exponents, highest
// power first, the leading coefficient 1 omitted. Entry 0 is empty.
const TMatrix &GF256_GENPOLY();

// Error-correction codewords of one block: the remainder of D(x)*x^e divided by the generator
// (e = genpoly.size()), highest power first. Records the division in block[blockIndex] of the
// diagnostic record's TQRAugumenteccs.
TArray RSRemainder(const TArray &data, const TArray &genpoly, int blockIndex);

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
int QRErrorCodewordsPerBlock(int version, int level);
int QRBlockCount(int version, int level);
// The non-zero alignment coordinates of a version (empty for version 1).
TArray QRAlignmentCoordinates(int version);

TArray TextToQRBytes(const QString &text, int encodingKind);
int DetectQRMode(const QString &text); // 1, 2 or 4; the empty text is numeric
int CharCountBits(int version, int mode);
int RawDataModules(int version);
int DataBitCapacity(int version, int level);
int CharCapacity(int version, int mode, int level);
// The smallest version 1..40 that holds byteCount characters (bytes) of the mode at the level,
// raised to minVersion. 0 when not even version 40 holds them.
int ChooseQRVersion(int byteCount, int mode, int level, int minVersion);

// The bit writer: fields are written most significant bit first into whole codewords.
struct TQRBitWriter {
    TArray codewords;
    std::int32_t partial = 0; // bits of the codeword being filled
    int free = 8;             // free bits in that codeword
    void Clear();
    void AppendBits(std::int32_t value, int n); // n = 0..16; value fits in n bits
};

// The data codewords of one segment: mode indicator, character count, data, terminator, zero
// bits up to the codeword boundary and pad codewords, exactly `capacity` codewords in all.
TArray EncodeDataCodewords(int version, int mode, const QString &text, const TArray &bytes, int capacity);
// Splits the data codewords into `blocks` blocks (shorter blocks first), computes each block's
// error-correction codewords with `genpoly` and interleaves everything in transmission order.
TArray SplitAndInterleave(const TArray &data, int blocks, const TArray &genpoly);

// ---------------------------------------------------------------------------------------------
// Symbol construction and masking
// ---------------------------------------------------------------------------------------------

// The module matrix of `text`. Returns an empty matrix when the text does not fit version 40 at
// the level (see QRTextFits / QRTooLongMessage). Out-of-range arguments are brought into range:
// the level to 0..3, the minimum version to 1..40; a minimum mode that is no mode (3, 5..8) gives
// byte mode, the only mode able to hold any text.
TMatrix MakeQRMatrix(const QString &text, int encodingKind, int minMode, int level, int minVersion, int mask);
// The finished matrix for data codewords of a version and level; the mask follows the unit's
// mask setting (set by MakeQRMatrix: 0..7 forces that mask, 8 or more chooses one).
TMatrix BuildSymbol(const TArray &data, int version, int level);
// A fresh matrix and reserved map with the finders, separators, timing and alignment patterns,
// the dark module, the (empty) format areas and the version information.
void BuildFunctionPatterns(int version, TMatrix &M, TReserved &R);
// Draws a pattern given as one integer per row (bit i of rows[j] = module (x0 + i, y0 + j)).
void DrawBitRows(TMatrix &M, TReserved &R, int x0, int y0, int width, int height, const std::int32_t *rows);
// (value shl degree) or the BCH remainder of it by the generator.
std::int32_t BCHCode(std::int32_t value, int n, std::int32_t generator, int degree);
void PlaceDataBits(TMatrix &M, const TReserved &R, const TArray &codewords);
bool MaskCondition(int mask, int x, int y);
void ApplyMask(TMatrix &M, const TReserved &R, int mask);
// The 15-bit format information of a level and mask (error-correction level bits, mask
// reference, BCH(15,5) bits, XOR 101010000010010).
std::int32_t QRFormatBits(int level, int mask);
void DrawFormatInfo(TMatrix &M, int level, int mask);

// Records of the mask evaluation.
struct TQRPoint {
    std::int32_t X = 0, Y = 0;
    bool operator==(const TQRPoint &) const = default;
};
struct TQRRunRecord {
    TQRPoint Pos;
    std::uint8_t Length = 0;
    std::uint8_t Direction = 0; // 1 = along a row, 0 = along a column
    bool operator==(const TQRRunRecord &) const = default;
};
struct TQRMaskEvaluate {
    std::vector<TQRRunRecord> group5; // N1: runs of five or more modules of one colour
    std::vector<TQRPoint> two2;       // N2: 2x2 blocks of one colour (top-right module)
    std::vector<TQRRunRecord> like;   // N3: finder-like patterns
    std::int32_t nblacks = 0;         // dark modules
    std::int32_t Result = 0;          // penalty score
    void Clear();
    bool operator==(const TQRMaskEvaluate &) const = default;
};

// Penalty of one line given its run list: runs[0] = 0 (an empty light run before the line), then
// dark and light runs alternately, beginning with a dark run (0 when the line starts light) and
// ending with a light run (0 when the line ends dark). Rules N1 and N3. When `record` is given,
// the runs and patterns found are appended to it.
int ScoreLineRuns(const std::int32_t *runs, int count, int direction, int lineIndex, TQRMaskEvaluate *record);
// The penalty of a finished (masked, with format information) matrix, computed module by module
// as ISO/IEC 18004, 7.8.3 describes it; fills that mask's record of the diagnostic state.
int EvaluateMask(const TMatrix &M, int mask);
// The mask for a matrix with the data placed (unmasked); M is left unchanged. All eight masks are
// evaluated (their records filled); the unit's mask setting 0..7 overrides the choice.
int ChooseMask(TMatrix &M, const TReserved &R, int level);

// ---------------------------------------------------------------------------------------------
// Limits for callers
// ---------------------------------------------------------------------------------------------

// True when the text fits version 40 at the level (with the encoding kind and automatic mode).
bool QRTextFits(const QString &text, int encodingKind, int level);
// The message for a text that does not fit (Russian, for the user).
QString QRTooLongMessage(const QString &text, int encodingKind, int level);

// ---------------------------------------------------------------------------------------------
// Diagnostic record of the last symbol (per thread). Nothing in the program reads it; it shows
// every step of an encoding.
// ---------------------------------------------------------------------------------------------

// One bit field written into the data stream.
struct TQREncode {
    std::int32_t X = 0;       // value written
    std::uint8_t N1 = 0;      // alphanumeric pair: value of the first character
    std::uint8_t N2 = 0;      // alphanumeric pair: value of the second (or single) character
    std::uint8_t LenBits = 0; // bits written
    std::uint8_t Status = 0;  // 0 opening, 1 mode, 2 count, 3 data, 4 terminator, 5 to boundary, 6 pad
    QString Str;              // characters of a numeric or alphanumeric data field
};

// One term of a Reed-Solomon division step.
struct TQRTermRecord {
    std::uint8_t Exponent = 0; // exponent modulo 255
    std::uint8_t Alpha = 0;    // alpha to that exponent
    std::uint8_t Value = 0;    // register value after the XOR
    std::int32_t Sum = 0;      // exponent sum before the reduction
};

// One step of the division: one data codeword.
struct TQRStepRecord {
    std::uint8_t Lead = 0; // leading value
    std::int32_t Log = -1; // its logarithm, -1 for 0
    std::int32_t TermFirst = 0;
    std::int32_t TermCount = 0; // e terms when Lead is not 0, else none
};

// The division of one block.
struct TQRBlockRecord {
    TArray Data;          // the block's data codewords
    TArray RegisterStart; // data followed by e zeros
    TArray RegisterEnd;   // register after the last step
    TArray Remainder;     // error-correction codewords
    std::vector<TQRStepRecord> Steps;
    std::vector<TQRTermRecord> Terms; // the steps' terms, in order
    // Register snapshots: row i is the register before step i (row L is the end), each L+e bytes.
    std::vector<std::uint8_t> Registers;
    int RegisterLength = 0;

    TArray RegisterBefore(int step) const;
    TArray RegisterAfter(int step) const;
};

struct TQRAugumenteccs {
    std::uint8_t nblocks = 0;
    std::uint8_t genpolylen = 0;
    TArray subsizes; // nblocks+1 offsets of the blocks in the data codewords
    TArray genpoly;
    std::vector<TQRBlockRecord> block;
};

struct TQRSymbolRecord {
    QString Text;
    int DetectedMode = 0;
    int Mode = 0;
    int Level = 0;
    int Version = 0;
    TArray Bytes;
    TArray DataCodewords;
    TArray Codewords; // data and error-correction codewords in transmission order
    std::vector<TQREncode> Encode;
    TQRAugumenteccs Eccs;
    TMatrix Unmasked; // after the data placement, before any mask
    TMatrix Finished;
    int MaskSetting = QRMaskAuto; // the caller's mask; after an automatic choice the chosen mask
    int ChosenMask = 0;           // the mask of the finished symbol
    TQRMaskEvaluate MaskEvaluate[8];
};

const TQRSymbolRecord &LastQRSymbol();
// The unit's mask setting that BuildSymbol and ChooseMask follow (MakeQRMatrix sets it from its
// mask argument): 0..7 forces that mask, 8 or more chooses one.
void SetQRMaskSetting(int mask);

} // namespace qr
