// The QR encoder against the vectors of ISO/IEC 18004 and its own rules.
#include "qr/qrcode.h"
#include "qr/qrdetail.h"
#include "qr/qrrender.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <random>
#include <thread>

using namespace qr;

namespace {

// The trace of the last MakeMatrix call of this test program.
EncodeTrace &LastTrace() {
    static EncodeTrace trace;
    return trace;
}

// Encode with every option spelled out, keeping the trace; an empty matrix when the text does not fit.
ModuleMatrix MakeMatrix(const QString &text, TextEncoding encoding, Mode minMode, Ecc level, int minVersion,
                        Mask mask) {
    EncodeOptions options;
    options.encoding = encoding;
    options.minMode = minMode;
    options.errorCorrection = level;
    options.minVersion = minVersion;
    options.mask = mask;
    options.trace = [](const EncodeTrace &trace) { LastTrace() = trace; };
    const std::optional<QrCode> code = Encode(text, options);
    return code ? code->modules() : ModuleMatrix{};
}

Codewords Concat(Codewords a, const Codewords &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Codewords Pads(int n) {
    Codewords p;
    for (int i = 0; i < n; ++i)
        p.push_back(i % 2 == 0 ? 236 : 17);
    return p;
}

// Value of a GF(256) polynomial (coefficients highest power first, as field elements) at x.
int PolyAt(const Codewords &coefficients, int x) {
    int acc = 0;
    for (int c : coefficients) {
        int product = 0; // acc * x
        for (int bit = 7; bit >= 0; --bit) {
            product = (product << 1) ^ ((product & 0x80) ? 0x11D : 0);
            product &= 0x1FF;
            if ((x >> bit) & 1)
                product ^= acc;
        }
        acc = (product & 0xFF) ^ c;
    }
    return acc;
}

// Bits of a format or version word read back from the matrix, bit 0 first.
int FormatFromColumn8(const ModuleMatrix &M) {
    const int s = M.size();
    const int A[15] = {0, 1, 2, 3, 4, 5, 7, 8, s - 7, s - 6, s - 5, s - 4, s - 3, s - 2, s - 1};
    int f = 0;
    for (int k = 0; k < 15; ++k)
        f |= (M.module(8, A[k]) ? 1 : 0) << k;
    return f;
}

int FormatFromRow8(const ModuleMatrix &M) {
    const int s = M.size();
    const int B[15] = {s - 1, s - 2, s - 3, s - 4, s - 5, s - 6, s - 7, s - 8, 7, 5, 4, 3, 2, 1, 0};
    int f = 0;
    for (int k = 0; k < 15; ++k)
        f |= (M.module(B[k], 8) ? 1 : 0) << k;
    return f;
}

QString Bits(int value, int n) {
    return QString::number(value, 2).rightJustified(n, QLatin1Char('0'));
}

// Alignment centres by the rule of ISO/IEC 18004, annex E: 6, then evenly spaced up to s - 7.
std::vector<int> AlignmentCentres(int v) {
    if (v == 1)
        return {};
    const int num = v / 7 + 2;
    const int step = v == 32 ? 26 : (v * 4 + num * 2 + 1) / (num * 2 - 2) * 2;
    std::vector<int> c(num);
    c[0] = 6;
    for (int i = num - 1, pos = QRSymbolSize(v) - 7; i >= 1; --i, pos -= step)
        c[i] = pos;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GF(256) and Reed-Solomon
// ---------------------------------------------------------------------------------------------

TEST(QrGf256, TablesAreTheFieldOfPolynomial285) {
    const std::vector<std::int32_t> &map = GF256_MAP();
    const std::vector<std::int32_t> &inv = GF256_INVMAP();
    ASSERT_EQ(map.size(), 255u);
    ASSERT_EQ(inv.size(), 256u);
    EXPECT_EQ(std::vector<std::int32_t>(map.begin(), map.begin() + 10),
              (std::vector<std::int32_t>{1, 2, 4, 8, 16, 32, 64, 128, 29, 58}));
    EXPECT_EQ(map[254], 142);
    EXPECT_EQ(inv[0], -1);
    EXPECT_EQ(inv[1], 0);
    EXPECT_EQ(inv[2], 1);
    EXPECT_EQ(inv[3], 25);
    EXPECT_EQ(inv[4], 2);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(inv[map[i]], i);
}

TEST(QrGf256, GeneratorPolynomials) {
    const std::vector<Codewords> &g = GF256_GENPOLY();
    ASSERT_EQ(g.size(), 31u);
    EXPECT_TRUE(g[0].empty());
    EXPECT_EQ(g[1], (Codewords{0}));
    EXPECT_EQ(g[2], (Codewords{25, 1}));
    EXPECT_EQ(g[7], (Codewords{87, 229, 146, 149, 238, 102, 21}));
    EXPECT_EQ(g[10], (Codewords{251, 67, 46, 61, 118, 70, 64, 94, 32, 45}));
    // Each g_d vanishes at a^0 .. a^(d-1), checked with bitwise field arithmetic.
    for (int d = 1; d <= 30; ++d) {
        ASSERT_EQ(g[d].size(), static_cast<std::size_t>(d));
        Codewords coefficients{1};
        for (int e : g[d]) {
            ASSERT_GE(e, 0);
            coefficients.push_back(GF256_MAP()[e]);
        }
        for (int i = 0; i < d; ++i)
            EXPECT_EQ(PolyAt(coefficients, GF256_MAP()[i]), 0) << "degree " << d << " root " << i;
    }
}

TEST(QrReedSolomon, WorkedExampleZerosAndZeroSteps) {
    const Codewords data{16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
    EXPECT_EQ(RSRemainder(data, GF256_GENPOLY()[10]),
              (Codewords{165, 36, 212, 193, 237, 54, 199, 135, 44, 85}));
    EXPECT_EQ(RSRemainder(Codewords(12, 0), GF256_GENPOLY()[22]), Codewords(22, 0));
    // The traced division gives the same codewords.
    BlockDivisionTrace traced;
    EXPECT_EQ(RSRemainder(data, GF256_GENPOLY()[10], &traced), RSRemainder(data, GF256_GENPOLY()[10]));
    EXPECT_EQ(traced.Remainder, RSRemainder(data, GF256_GENPOLY()[10]));

    // A step whose leading register value is 0 leaves the register as it was and has no terms.
    // The register at step 2 is the data codeword less what the steps before added: choose the
    // codeword that cancels it.
    Codewords withZero{16, 32, 0, 86, 97};
    BlockDivisionTrace rec;
    RSRemainder(withZero, GF256_GENPOLY()[7], &rec);
    withZero[2] = rec.RegisterBefore(2)[2];
    const Codewords ec = RSRemainder(withZero, GF256_GENPOLY()[7], &rec);
    EXPECT_EQ(RSRemainder(withZero, GF256_GENPOLY()[7]), ec);
    EXPECT_EQ(rec.Remainder, ec);
    EXPECT_EQ(rec.Steps[2].Lead, 0);
    EXPECT_EQ(rec.Steps[2].Log, -1);
    EXPECT_EQ(rec.Steps[2].TermCount, 0);
    EXPECT_EQ(rec.RegisterBefore(2), rec.RegisterAfter(2));
    EXPECT_NE(rec.RegisterBefore(1), rec.RegisterAfter(1));
    EXPECT_EQ(rec.Steps[1].TermCount, 7);
    EXPECT_EQ(rec.RegisterStart, Concat(withZero, Codewords(7, 0)));
    EXPECT_EQ(rec.RegisterAfter(4), rec.RegisterEnd);
    // The codeword with its remainder is a multiple of the generator: it vanishes at its roots.
    Codewords codeword = Concat(withZero, ec);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(PolyAt(codeword, GF256_MAP()[i]), 0);
}

// ---------------------------------------------------------------------------------------------
// Data encoding
// ---------------------------------------------------------------------------------------------

TEST(QrData, BytesOfTheThreeEncodingKinds) {
    const QString cyr = QStringLiteral("Привет");
    EXPECT_EQ(TextToQRBytes(cyr, TextEncoding::Utf8).size(), 12u);
    EXPECT_EQ(TextToQRBytes(cyr, TextEncoding::Windows1251), (Codewords{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}));
    EXPECT_EQ(TextToQRBytes(QStringLiteral("Ёё№€"), TextEncoding::Windows1251),
              (Codewords{0xA8, 0xB8, 0xB9, 0x88}));
    EXPECT_EQ(TextToQRBytes(QStringLiteral("中"), TextEncoding::Windows1251), (Codewords{'?'}));
    EXPECT_EQ(TextToQRBytes(QStringLiteral("ЯA"), TextEncoding::Utf16Units), (Codewords{4, 47, 65}));
    EXPECT_EQ(TextToQRBytes(QStringLiteral("Я"), static_cast<TextEncoding>(7)), (Codewords{4, 47}));

    EXPECT_EQ(DetectQRMode(QString()), Mode::Numeric);
    EXPECT_EQ(DetectQRMode(QStringLiteral("0123")), Mode::Numeric);
    EXPECT_EQ(DetectQRMode(QStringLiteral("AC-42")), Mode::Alphanumeric);
    EXPECT_EQ(DetectQRMode(QStringLiteral("HTTP://X.RU/$%*+")), Mode::Alphanumeric);
    EXPECT_EQ(DetectQRMode(QStringLiteral("abc")), Mode::Byte);
    EXPECT_EQ(DetectQRMode(QStringLiteral("A,B")), Mode::Byte);
    EXPECT_EQ(DetectQRMode(QStringLiteral("12#")), Mode::Byte);
}

TEST(QrData, CapacitiesAndVersions) {
    EXPECT_EQ(RawDataModules(1), 208);
    EXPECT_EQ(RawDataModules(2), 359);
    EXPECT_EQ(RawDataModules(40), 29648);
    EXPECT_EQ(CharCapacity(1, Mode::Numeric, Ecc::Low), 41);
    EXPECT_EQ(CharCapacity(1, Mode::Alphanumeric, Ecc::Low), 25);
    EXPECT_EQ(CharCapacity(1, Mode::Byte, Ecc::Low), 17);
    EXPECT_EQ(CharCapacity(40, Mode::Numeric, Ecc::Low), 7089);
    EXPECT_EQ(CharCapacity(40, Mode::Alphanumeric, Ecc::Low), 4296);
    EXPECT_EQ(CharCapacity(40, Mode::Byte, Ecc::Low), 2953);
    EXPECT_EQ(CharCapacity(40, Mode::Byte, Ecc::High), 1273);
    EXPECT_EQ(CharCapacity(40, Mode::Kanji, Ecc::Low), 1817);
    // Data codewords of the standard's table 7.
    const int data[][5] = {{1, 19, 16, 13, 9}, {10, 274, 216, 154, 122}, {40, 2956, 2334, 1666, 1276}};
    for (const auto &row : data)
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(DataBitCapacity(row[0], static_cast<Ecc>(level)), 8 * row[1 + level])
                << row[0] << "/" << level;
    EXPECT_EQ(CharCountBits(9, Mode::Byte), 8);
    EXPECT_EQ(CharCountBits(10, Mode::Byte), 16);
    EXPECT_EQ(CharCountBits(27, Mode::Numeric), 14);

    EXPECT_EQ(ChooseQRVersion(17, Mode::Byte, Ecc::Low, 1), 1);
    EXPECT_EQ(ChooseQRVersion(18, Mode::Byte, Ecc::Low, 1), 2);
    EXPECT_EQ(ChooseQRVersion(18, Mode::Byte, Ecc::Low, 5), 5);
    EXPECT_EQ(ChooseQRVersion(2953, Mode::Byte, Ecc::Low, 1), 40);
    EXPECT_EQ(ChooseQRVersion(2954, Mode::Byte, Ecc::Low, 1), 0);
    EXPECT_EQ(ChooseQRVersion(7089, Mode::Numeric, Ecc::Low, 1), 40);
    EXPECT_EQ(ChooseQRVersion(7090, Mode::Numeric, Ecc::Low, 1), 0);
}

TEST(QrData, DataCodewordsOfTheListedTexts) {
    struct Case {
        QString text;
        Ecc level;
        int minVersion;
        int version;
        Codewords codewords;
    } cases[] = {
        {QString(), Ecc::Low, 1, 1, Concat({16, 0, 0}, Pads(16))},
        {QStringLiteral("01234567"), Ecc::Medium, 1, 1, Concat({16, 32, 12, 86, 97, 128}, Pads(10))},
        {QStringLiteral("01234567"), Ecc::Low, 1, 1, Concat({16, 32, 12, 86, 97, 128}, Pads(13))},
        {QStringLiteral("AC-42"), Ecc::Low, 1, 1, Concat({32, 41, 206, 231, 33, 0}, Pads(13))},
        {QStringLiteral("abc"), Ecc::Low, 1, 1, Concat({64, 54, 22, 38, 48}, Pads(14))},
        // A minimum version above the needed one: the count takes that version's width.
        {QStringLiteral("abc"), Ecc::Low, 10, 10, Concat({64, 0, 54, 22, 38, 48}, Pads(268))},
    };
    for (const Case &c : cases) {
        const ModuleMatrix m =
            MakeMatrix(c.text, TextEncoding::Utf8, Mode::Numeric, c.level, c.minVersion, Mask::Auto);
        EXPECT_EQ(m.size(), QRSymbolSize(c.version)) << c.text.toStdString();
        EXPECT_EQ(LastTrace().DataCodewords, c.codewords) << c.text.toStdString();
    }

    // The log of AC-42: opening record, mode, count, two pairs and a single character.
    MakeMatrix(QStringLiteral("AC-42"), TextEncoding::Utf8, Mode::Numeric, Ecc::Low, 1, Mask::Auto);
    const std::vector<BitFieldRecord> &log = LastTrace().Encode;
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[0].Status, 0);
    EXPECT_EQ(log[0].X, 19);
    EXPECT_EQ(log[1].Status, 1);
    EXPECT_EQ(log[1].X, 2);
    EXPECT_EQ(log[2].Status, 2);
    EXPECT_EQ(log[2].X, 5);
    EXPECT_EQ(log[2].LenBits, 9);
    EXPECT_EQ(log[3].N1, 10);
    EXPECT_EQ(log[3].N2, 12);
    EXPECT_EQ(log[3].Str, QStringLiteral("AC"));
    EXPECT_EQ(log[4].X, 45 * 41 + 4);
    EXPECT_EQ(log[5].N1, 0);
    EXPECT_EQ(log[5].N2, 2);
    EXPECT_EQ(log[5].LenBits, 6);
    EXPECT_EQ(log[6].Status, 4);
    EXPECT_EQ(log[6].LenBits, 4);

    // 41 digits fill version 1-L to one bit: one terminator bit, no pad codeword.
    MakeMatrix(QString(41, QLatin1Char('7')), TextEncoding::Utf8, Mode::Numeric, Ecc::Low, 1, Mask::Auto);
    const EncodeTrace &sym = LastTrace();
    EXPECT_EQ(sym.Version, 1);
    EXPECT_EQ(sym.DataCodewords.size(), 19u);
    EXPECT_EQ(sym.Encode.back().Status, 4);
    EXPECT_EQ(sym.Encode.back().LenBits, 1);

    // Six Cyrillic letters: byte mode with 12 bytes in UTF-8, 6 in Windows-1251.
    MakeMatrix(QStringLiteral("Привет"), TextEncoding::Utf8, Mode::Numeric, Ecc::Low, 1, Mask::Auto);
    EXPECT_EQ(LastTrace().Mode, Mode::Byte);
    EXPECT_EQ(LastTrace().DataCodewords[0], 0x40);
    EXPECT_EQ(LastTrace().DataCodewords[1] >> 4, 12); // the count's low nibble
    MakeMatrix(QStringLiteral("Привет"), TextEncoding::Windows1251, Mode::Numeric, Ecc::Low, 1, Mask::Auto);
    EXPECT_EQ(LastTrace().DataCodewords[1] >> 4, 6);
}

TEST(QrData, ForcedModesAndOutOfRangeArguments) {
    // A minimum mode above the detected one; characters that the mode lacks are written as 0.
    MakeMatrix(QStringLiteral("12"), TextEncoding::Utf8, Mode::Alphanumeric, Ecc::Low, 1, Mask::Auto);
    EXPECT_EQ(LastTrace().Mode, Mode::Alphanumeric);
    MakeMatrix(QStringLiteral("a1b"), TextEncoding::Utf8, Mode::Numeric, Ecc::Low, 1, Mask::Auto);
    EXPECT_EQ(LastTrace().Mode, Mode::Byte); // the detected byte mode is larger
    // Kanji or a number that is no mode: byte mode.
    MakeMatrix(QStringLiteral("12"), TextEncoding::Utf8, Mode::Kanji, Ecc::Low, 1, Mask::Auto);
    EXPECT_EQ(LastTrace().Mode, Mode::Byte);
    MakeMatrix(QStringLiteral("12"), TextEncoding::Utf8, static_cast<Mode>(3), Ecc::Low, 1, Mask::Auto);
    EXPECT_EQ(LastTrace().Mode, Mode::Byte);
    // Level and version brought into range.
    EXPECT_EQ(MakeMatrix(QStringLiteral("1"), TextEncoding::Utf8, Mode::Numeric, static_cast<Ecc>(9), 99,
                         Mask::Auto)
                  .size(),
              177);
    EXPECT_EQ(LastTrace().Level, Ecc::High);
    EXPECT_EQ(MakeMatrix(QStringLiteral("1"), TextEncoding::Utf8, Mode::Numeric, static_cast<Ecc>(-1), -5,
                         Mask::Auto)
                  .size(),
              21);

    // Too long for version 40: no symbol, and a message saying so.
    const QString tooLong(2954, QLatin1Char('a'));
    EXPECT_TRUE(MakeMatrix(tooLong, TextEncoding::Utf8, Mode::Numeric, Ecc::Low, 1, Mask::Auto).size() == 0);
    EXPECT_EQ(LastTrace().Version, 0);
    EXPECT_FALSE(QRTextFits(tooLong, TextEncoding::Utf8, Ecc::Low));
    EXPECT_TRUE(QRTextFits(tooLong.left(2953), TextEncoding::Utf8, Ecc::Low));
    EXPECT_EQ(QRTooLongMessage(tooLong, TextEncoding::Utf8, Ecc::Low),
              QStringLiteral("Текст слишком длинный для QR-кода: 2954 байта в кодировке UTF-8, а самый "
                             "большой QR-код (версия 40, уровень коррекции L) вмещает 2953 байта."));
    EXPECT_TRUE(
        QRTooLongMessage(QString(7090, QLatin1Char('1')), TextEncoding::Utf8, Ecc::Low)
            .contains(QStringLiteral(
                "7090 цифр, а самый большой QR-код (версия 40, уровень коррекции L) вмещает 7089 цифр.")));
}

TEST(QrData, BlocksAndInterleaving) {
    // Version 5-Q: 62 data codewords in four blocks of 15, 15, 16 and 16.
    Codewords data(62);
    for (int i = 0; i < 62; ++i)
        data[i] = i;
    ErrorCorrectionTrace eccs;
    const Codewords out = SplitAndInterleave(data, 4, GF256_GENPOLY()[18], &eccs);
    EXPECT_EQ(SplitAndInterleave(data, 4, GF256_GENPOLY()[18]), out);
    EXPECT_EQ(eccs.nblocks, 4);
    EXPECT_EQ(eccs.genpolylen, 18);
    EXPECT_EQ(eccs.subsizes, (Codewords{0, 15, 30, 46, 62}));
    ASSERT_EQ(out.size(), 62u + 4 * 18);
    EXPECT_EQ(Codewords(out.begin(), out.begin() + 8), (Codewords{0, 15, 30, 46, 1, 16, 31, 47}));
    EXPECT_EQ(out[60], 45); // the extra codewords of the two longer blocks
    EXPECT_EQ(out[61], 61);
    for (int k = 0; k < 4; ++k) {
        const Codewords block(data.begin() + eccs.subsizes[k], data.begin() + eccs.subsizes[k + 1]);
        const Codewords ec = eccs.block[k].Remainder;
        EXPECT_EQ(eccs.block[k].Data, block);
        for (int j = 0; j < 18; ++j)
            EXPECT_EQ(out[62 + 4 * j + k], ec[j]);
    }
}

// ---------------------------------------------------------------------------------------------
// Symbol construction
// ---------------------------------------------------------------------------------------------

TEST(QrSymbol, FunctionPatternsOfEveryVersion) {
    for (int v = 1; v <= 40; ++v) {
        ModuleMatrix M;
        ModuleMatrix R;
        BuildFunctionPatterns(v, M, R);
        const int s = QRSymbolSize(v);
        ASSERT_EQ(M.size(), s);
        // The free modules are the standard's count.
        int free = 0;
        for (int x = 0; x < s; ++x)
            for (int y = 0; y < s; ++y)
                free += R.module(x, y) ? 0 : 1;
        EXPECT_EQ(free, RawDataModules(v)) << "version " << v;
        // Alignment coordinates agree with the rule of annex E.
        const std::vector<int> centres = AlignmentCentres(v);
        const std::vector<int> coords = QRAlignmentCoordinates(v);
        ASSERT_EQ(coords.size(), centres.size()) << "version " << v;
        for (std::size_t i = 0; i < coords.size(); ++i)
            EXPECT_EQ(coords[i] + 2, centres[i]) << "version " << v;
        // Dark module, timing patterns.
        EXPECT_TRUE(M.module(8, s - 8));
        for (int p = 8; p <= s - 8; ++p) {
            EXPECT_EQ(M.module(p, 6), p % 2 == 0);
            EXPECT_EQ(M.module(6, p), p % 2 == 0);
        }
    }

    // Version 2: one alignment pattern from (16, 16), centre (18, 18).
    ModuleMatrix M;
    ModuleMatrix R;
    BuildFunctionPatterns(2, M, R);
    EXPECT_TRUE(M.module(18, 18));
    EXPECT_FALSE(M.module(17, 18));
    EXPECT_TRUE(M.module(16, 16));
    EXPECT_TRUE(R.module(16, 16));
    EXPECT_FALSE(R.module(15, 16));

    // Version 7: six alignment patterns and the version information 000111110010010100.
    BuildFunctionPatterns(7, M, R);
    const int alignmentRows[5] = {31, 17, 21, 17, 31};
    int patterns = 0;
    for (int x0 : {4, 20, 36})
        for (int y0 : {4, 20, 36}) {
            bool same = true;
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j)
                    same = same && M.module(x0 + i, y0 + j) == (((alignmentRows[j] >> i) & 1) != 0);
            patterns += same ? 1 : 0;
        }
    EXPECT_EQ(patterns, 6); // the three places on the finders have none
    EXPECT_EQ(BCHCode(7, 6, 7973, 12), 0b000111110010010100);
    const int s = QRSymbolSize(7);
    int lower = 0, upper = 0;
    for (int k = 0; k < 18; ++k) {
        lower |= (M.module(k / 3, s - 11 + k % 3) ? 1 : 0) << k;
        upper |= (M.module(s - 11 + k % 3, k / 3) ? 1 : 0) << k;
    }
    EXPECT_EQ(Bits(lower, 18), QStringLiteral("000111110010010100"));
    EXPECT_EQ(upper, lower);
}

TEST(QrSymbol, FormatInformation) {
    EXPECT_EQ(Bits(QRFormatBits(Ecc::Medium, Mask::Pattern5), 15), QStringLiteral("100000011001110"));
    EXPECT_EQ(Bits(QRFormatBits(Ecc::Low, Mask::Pattern0), 15), QStringLiteral("111011111000100"));
    ModuleMatrix M(21);
    DrawFormatInfo(M, Ecc::Medium, Mask::Pattern5);
    EXPECT_EQ(FormatFromColumn8(M), QRFormatBits(Ecc::Medium, Mask::Pattern5));
    EXPECT_EQ(FormatFromRow8(M), QRFormatBits(Ecc::Medium, Mask::Pattern5));
    EXPECT_FALSE(M.module(8, 0)); // bit 0
    EXPECT_FALSE(M.module(20, 8));
    EXPECT_TRUE(M.module(8, 20)); // bit 14
    EXPECT_TRUE(M.module(0, 8));

    // Version 1 timing: (9..14, 6) dark at 10, 12, 14; the dark module (8, 13).
    ModuleMatrix R;
    BuildFunctionPatterns(1, M, R);
    for (int p = 9; p <= 14; ++p)
        EXPECT_EQ(M.module(p, 6), p % 2 == 0);
    EXPECT_TRUE(M.module(8, 13));
}

TEST(QrSymbol, PlacementMaskingAndForcedMask) {
    const QString text = QStringLiteral("Расчёт процентов по вкладу 2024");
    const ModuleMatrix automatic =
        MakeMatrix(text, TextEncoding::Utf8, Mode::Numeric, Ecc::Quartile, 1, Mask::Auto);
    const EncodeTrace autoSym = LastTrace();
    const int s = automatic.size();

    // The placement of PlaceDataBits is the kept unmasked copy; the first bit goes to (s-1, s-1).
    ModuleMatrix M;
    ModuleMatrix R;
    BuildFunctionPatterns(autoSym.Version, M, R);
    PlaceDataBits(M, R, autoSym.Codewords);
    EXPECT_EQ(M, autoSym.Unmasked);
    EXPECT_EQ(M.module(s - 1, s - 1), ((autoSym.Codewords[0] >> 7) & 1) != 0);
    EXPECT_EQ(M.module(s - 2, s - 1), ((autoSym.Codewords[0] >> 6) & 1) != 0);
    EXPECT_EQ(M.module(s - 1, s - 2), ((autoSym.Codewords[0] >> 5) & 1) != 0);

    // Applying a mask twice restores the matrix; the finished symbol is the unmasked one with
    // the chosen mask once and its format information.
    ApplyMask(M, R, Mask::Pattern6);
    EXPECT_NE(M, autoSym.Unmasked);
    ApplyMask(M, R, Mask::Pattern6);
    EXPECT_EQ(M, autoSym.Unmasked);
    ApplyMask(M, R, autoSym.ChosenMask);
    DrawFormatInfo(M, Ecc::Quartile, autoSym.ChosenMask);
    EXPECT_EQ(M, automatic);
    EXPECT_EQ(autoSym.MaskSetting, Mask::Auto);

    // A forced mask 3: mask 3 in the format information whatever the scores; the eight records
    // are still filled, as in the automatic run.
    const ModuleMatrix forced =
        MakeMatrix(text, TextEncoding::Utf8, Mode::Numeric, Ecc::Quartile, 1, Mask::Pattern3);
    const EncodeTrace &sym = LastTrace();
    EXPECT_EQ(sym.ChosenMask, Mask::Pattern3);
    EXPECT_EQ(sym.MaskSetting, Mask::Pattern3);
    EXPECT_EQ(FormatFromColumn8(forced), QRFormatBits(Ecc::Quartile, Mask::Pattern3));
    EXPECT_EQ(FormatFromRow8(forced), QRFormatBits(Ecc::Quartile, Mask::Pattern3));
    for (int m = 0; m < 8; ++m) {
        EXPECT_GT(sym.MaskEvaluate[m].Result, 0);
        EXPECT_EQ(sym.MaskEvaluate[m], autoSym.MaskEvaluate[m]);
    }
    for (int x = 0; x < s; ++x)
        for (int y = 0; y < s; ++y)
            if (!R.module(x, y)) {
                EXPECT_EQ(forced.module(x, y),
                          autoSym.Unmasked.module(x, y) != MaskCondition(Mask::Pattern3, x, y));
            }
}

// ---------------------------------------------------------------------------------------------
// Penalty rules and the mask choice
// ---------------------------------------------------------------------------------------------

TEST(QrPenalty, FinderLikePatternsOfRuleN3) {
    struct Case {
        Codewords runs;
        int n3; // penalty of rule N3 alone
        const char *what;
    } cases[] = {
        // At the line's start, four light after: counts.
        {{0, 1, 1, 3, 1, 1, 4, 1, 0}, 40, "edge before, four light after"},
        // Only the edge before and three light after: nothing.
        {{0, 1, 1, 3, 1, 1, 3, 1, 0}, 0, "edge before, three light after"},
        {{0, 0, 4, 1, 1, 3, 1, 1, 0}, 40, "four light before, line ends dark"},
        {{0, 0, 3, 1, 1, 3, 1, 1, 2}, 0, "three light before, two after"},
        {{0, 0, 8, 2, 2, 6, 2, 2, 1}, 40, "unit 2 with eight light before"},
        {{0, 0, 7, 2, 2, 6, 2, 2, 7}, 0, "unit 2 with seven light on each side"},
        {{0, 0, 4, 1, 1, 3, 1, 1, 4, 1, 1, 3, 1, 1, 4}, 80, "two patterns sharing the light between"},
        {{0, 1, 1, 2, 1, 1, 5}, 0, "wrong proportion"},
    };
    for (const Case &c : cases) {
        int n1 = 0;
        for (int r : c.runs)
            n1 += r >= 5 ? r - 2 : 0;
        MaskEvaluation rec;
        EXPECT_EQ(ScoreLineRuns(c.runs.data(), static_cast<int>(c.runs.size()), 1, 0, &rec), n1 + c.n3)
            << c.what;
        EXPECT_EQ(static_cast<int>(rec.like.size()) * 40, c.n3) << c.what;
    }
    // The record of a pattern: from the start of the light run before it when that run counts.
    MaskEvaluation rec;
    const Codewords runs{0, 2, 5, 1, 1, 3, 1, 1, 2, 1, 0};
    ScoreLineRuns(runs.data(), static_cast<int>(runs.size()), 0, 9, &rec);
    ASSERT_EQ(rec.like.size(), 1u);
    EXPECT_EQ(rec.like[0].Pos, (ModulePoint{9, 2}));
    EXPECT_EQ(rec.like[0].Length, 12);
    EXPECT_EQ(rec.like[0].Direction, 0);
    ASSERT_EQ(rec.group5.size(), 1u);
    EXPECT_EQ(rec.group5[0].Pos, (ModulePoint{9, 2}));
    EXPECT_EQ(rec.group5[0].Length, 5);
}

TEST(QrPenalty, PlainEvaluationOfAWholeMatrix) {
    // 21 x 21 all light: every line one run of 21 (N1 19 each), 400 blocks (N2 3 each), no dark
    // module (N4: 50 % off, 10 steps).
    ModuleMatrix M(21);
    MaskEvaluation light;
    EXPECT_EQ(EvaluateMask(M, &light), 42 * 19 + 400 * 3 + 100);
    EXPECT_EQ(EvaluateMask(M), light.Result);
    EXPECT_EQ(light.nblacks, 0);
    EXPECT_EQ(light.two2.size(), 400u);
    EXPECT_EQ(light.two2[0], (ModulePoint{1, 0}));

    // A checkerboard: no run of five, no block, half dark less one module: N4 = 0.
    for (int x = 0; x < 21; ++x)
        for (int y = 0; y < 21; ++y)
            M.setModule(x, y, (x + y) % 2 != 0);
    MaskEvaluation checkerboard;
    EXPECT_EQ(EvaluateMask(M, &checkerboard), 0);
    EXPECT_EQ(checkerboard.nblacks, 220);

    // Row 3 = 1011101 then light: N3 along the row; the columns gain nothing of that kind.
    for (int x = 0; x < 21; ++x)
        for (int y = 0; y < 21; ++y)
            M.setModule(x, y, false);
    const int row[] = {1, 0, 1, 1, 1, 0, 1};
    for (int x = 0; x < 7; ++x)
        M.setModule(x, 3, row[x] != 0);
    MaskEvaluation rec;
    EvaluateMask(M, &rec);
    ASSERT_EQ(rec.like.size(), 1u);
    EXPECT_EQ(rec.like[0].Pos, (ModulePoint{0, 3}));
    EXPECT_EQ(rec.like[0].Length, 7 + 14);
}

// The fast evaluation used by ChooseMask against the plain one, on random matrices (with long
// finder-like patterns planted) and on real symbols of many versions, records included.
TEST(QrPenalty, FastEvaluationEqualsThePlainOne) {
    std::mt19937 rng(20240524);
    auto compare = [](const ModuleMatrix &unmasked, const ModuleMatrix &R, Ecc level, const char *what) {
        int scores[8], untraced[8];
        MaskEvaluation fast[8];
        detail::EvaluateAllMasks(unmasked, R, level, scores, fast);
        detail::EvaluateAllMasks(unmasked, R, level, untraced);
        for (int m = 0; m < 8; ++m) {
            EXPECT_EQ(untraced[m], scores[m]) << what << " mask " << m;
            ModuleMatrix M = unmasked;
            ApplyMask(M, R, MaskNumber(m));
            DrawFormatInfo(M, level, MaskNumber(m));
            MaskEvaluation plain;
            EXPECT_EQ(EvaluateMask(M, &plain), scores[m]) << what << " mask " << m;
            EXPECT_EQ(plain, fast[m]) << what << " mask " << m;
        }
    };

    for (int trial = 0; trial < 40; ++trial) {
        const int v = 1 + static_cast<int>(rng() % 40);
        const int s = QRSymbolSize(v);
        ModuleMatrix M(s);
        ModuleMatrix R(s);
        const int density = 1 + static_cast<int>(rng() % 7); // sparse, even and dense matrices
        for (int x = 0; x < s; ++x)
            for (int y = 0; y < s; ++y) {
                M.setModule(x, y, static_cast<int>(rng() % 8) < density);
                R.setModule(x, y, rng() % 4 == 0);
            }
        // Finder-like patterns of units 1 to 5 with light around them, along rows and columns.
        for (int k = 0; k < 6; ++k) {
            const int u = 1 + static_cast<int>(rng() % 5);
            const int len = 15 * u;
            if (len > s)
                continue;
            const int start = static_cast<int>(rng() % (s - len + 1));
            const int line = static_cast<int>(rng() % s);
            const int pattern[] = {0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0};
            for (int i = 0; i < len; ++i) {
                const int value = pattern[i / u];
                if (k % 2)
                    M.setModule(start + i, line, value != 0), R.setModule(start + i, line, true);
                else
                    M.setModule(line, start + i, value != 0), R.setModule(line, start + i, true);
            }
        }
        compare(M, R, static_cast<Ecc>(trial % 4), "random");
    }

    const QString texts[] = {QStringLiteral("1"), QStringLiteral("HELLO WORLD"),
                             QStringLiteral("Вычисление процентов по банковским вкладам (кредитам)"),
                             QString(700, QLatin1Char('7')), QString(2953, QLatin1Char('z'))};
    for (const QString &text : texts)
        for (const Ecc level : {Ecc::Low, Ecc::High}) {
            if (MakeMatrix(text, TextEncoding::Utf8, Mode::Numeric, level, 1, Mask::Auto).size() == 0)
                continue;
            const EncodeTrace sym = LastTrace();
            ModuleMatrix M;
            ModuleMatrix R;
            BuildFunctionPatterns(sym.Version, M, R);
            compare(sym.Unmasked, R, level, "symbol");
        }
}

TEST(QrPenalty, MaskChoiceTakesTheFirstLowestScore) {
    // Ties for the lowest score: the lower-numbered mask wins ('31': masks 0 and 3 score 343;
    // '119': masks 1 and 3 score 373).
    struct Tie {
        QString text;
        int mask, other;
    } ties[] = {{QStringLiteral("31"), 0, 3}, {QStringLiteral("119"), 1, 3}};
    // (masks by number here: they index the eight evaluations)
    for (const Tie &t : ties) {
        MakeMatrix(t.text, TextEncoding::Utf8, Mode::Numeric, Ecc::Low, 1, Mask::Auto);
        const EncodeTrace &sym = LastTrace();
        EXPECT_EQ(sym.MaskEvaluate[t.mask].Result, sym.MaskEvaluate[t.other].Result);
        EXPECT_EQ(sym.ChosenMask, MaskNumber(t.mask));
    }
    // In general: the first of the lowest scores.
    for (int i = 0; i < 60; ++i) {
        const ModuleMatrix m = MakeMatrix(QStringLiteral("Текст %1").arg(i * 37), TextEncoding::Utf8,
                                          Mode::Numeric, static_cast<Ecc>(i % 4), 1 + i % 9, Mask::Auto);
        const EncodeTrace &sym = LastTrace();
        int best = m.size() * m.size(), bestMask = 0;
        for (int k = 0; k < 8; ++k)
            if (sym.MaskEvaluate[k].Result < best)
                best = sym.MaskEvaluate[k].Result, bestMask = k;
        EXPECT_EQ(sym.ChosenMask, MaskNumber(bestMask));
    }
    // No mask below the number of modules: mask 0 (a crafted all-dark matrix, nothing free).
    ModuleMatrix M(21);
    ModuleMatrix R(21);
    for (int x = 0; x < 21; ++x)
        for (int y = 0; y < 21; ++y)
            M.setModule(x, y, true), R.setModule(x, y, true);
    MaskEvaluation records[8];
    EXPECT_EQ(ChooseMask(M, R, Ecc::Low, records), Mask::Pattern0);
    for (int k = 0; k < 8; ++k)
        EXPECT_GE(records[k].Result, 441);
    EXPECT_EQ(ChooseMask(M, R, Ecc::Low), Mask::Pattern0);
}

TEST(QrSymbolValue, GettersAndAForcedMaskLeaveNothingBehind) {
    // The same text and options always give the same symbol, whatever was encoded in between.
    EncodeOptions forced;
    forced.errorCorrection = Ecc::Medium;
    forced.mask = Mask::Pattern5;
    const std::optional<QrCode> first = Encode(QStringLiteral("HELLO WORLD"), forced);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mask(), Mask::Pattern5);
    EXPECT_EQ(first->errorCorrection(), Ecc::Medium);
    EXPECT_EQ(first->mode(), Mode::Alphanumeric);
    EXPECT_EQ(first->version(), 1);
    EXPECT_EQ(first->size(), 21);
    const std::optional<QrCode> automatic = Encode(QStringLiteral("HELLO WORLD"));
    ASSERT_TRUE(automatic);
    EXPECT_NE(automatic->mask(), Mask::Auto);
    EXPECT_EQ(Encode(QStringLiteral("HELLO WORLD"), forced), first);
    // module(x, y) reads the matrix by column and row (the column's words hold row y at bit y % 64
    // of word y / 64); outside the symbol every module is light.
    const ModuleMatrix &M = first->modules();
    for (int x = 0; x < 21; ++x)
        for (int y = 0; y < 21; ++y)
            EXPECT_EQ(first->module(x, y), ((M.columnWords(x)[y / 64] >> (y % 64)) & 1) == 1);
    EXPECT_TRUE(first->module(0, 0)); // a finder's corner
    EXPECT_FALSE(first->module(-1, 0));
    EXPECT_FALSE(first->module(0, 21));
    // A mask number past 7 chooses the mask, as Auto does.
    EncodeOptions past = forced;
    past.mask = static_cast<Mask>(11);
    EncodeOptions chosen = forced;
    chosen.mask = Mask::Auto;
    EXPECT_EQ(Encode(QStringLiteral("HELLO WORLD"), past)->mask(),
              Encode(QStringLiteral("HELLO WORLD"), chosen)->mask());
    // Too long: no symbol; the trace still comes, with version 0.
    int traces = 0;
    EncodeOptions traced;
    traced.trace = [&](const EncodeTrace &trace) {
        ++traces;
        EXPECT_EQ(trace.Version, 0);
    };
    EXPECT_FALSE(Encode(QString(2954, QLatin1Char('a')), traced));
    EXPECT_EQ(traces, 1);
}

// ---------------------------------------------------------------------------------------------
// Outputs and threads
// ---------------------------------------------------------------------------------------------

TEST(QrText, MatrixListingAndSvgDescribeTheSameModules) {
    const std::optional<QrCode> code = Encode(QStringLiteral("https://www.example.org"));
    ASSERT_TRUE(code);
    const ModuleMatrix &M = code->modules();
    const int n = code->size();
    const QStringList lines = QRMatrixText(*code).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            EXPECT_EQ(lines[y][x] == QLatin1Char('1'), M.module(x, y));

    const QString svg = QRSvgText(*code);
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %1\"").arg(n + 8)));
    ModuleMatrix back(n);
    static const QRegularExpression rect(QStringLiteral("M(\\d+) (\\d+)h(\\d+)v1h-(\\d+)z"));
    auto it = rect.globalMatch(svg);
    while (it.hasNext()) {
        const auto m = it.next();
        const int x = m.captured(1).toInt() - 4, y = m.captured(2).toInt() - 4, w = m.captured(3).toInt();
        ASSERT_EQ(w, m.captured(4).toInt());
        for (int i = 0; i < w; ++i) {
            ASSERT_TRUE(x + i >= 0 && x + i < n && y >= 0 && y < n);
            back.setModule(x + i, y, true);
        }
    }
    EXPECT_EQ(back, M);
}

TEST(QrThreads, SymbolsBuiltInParallelAreTheSame) {
    const QString texts[] = {QStringLiteral("abc"), QString(900, QLatin1Char('Q')),
                             QStringLiteral("Привет, мир")};
    EncodeOptions options;
    options.errorCorrection = Ecc::Medium;
    std::optional<QrCode> expected[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = Encode(texts[i], options);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < 20; ++r) {
                const int i = (t + r) % 3;
                // Each call's trace is its own.
                QString traced;
                EncodeOptions mine = options;
                mine.trace = [&traced](const EncodeTrace &trace) { traced = trace.Text; };
                if (Encode(texts[i], mine) != expected[i] || traced != texts[i])
                    ++mismatches;
            }
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
}
