// The symbol value: one encode function from a text to a finished symbol, and the limits.
#include "qr/qrcode.h"

#include "support/textlist.h"

#include <algorithm>

namespace qr {

namespace {

// Converts the three UTF-8 noun forms to QString and lets support::CountWithNoun pair them with
// the count n.
QString Plural(int n, const char *one, const char *few, const char *many) {
    return support::CountWithNoun(n, QString::fromUtf8(one), QString::fromUtf8(few), QString::fromUtf8(many));
}

// Compares the enum numbers: minMode Alphanumeric (2) and detected Numeric (1) give Alphanumeric;
// minMode Kanji (8) gives 8, which is met by Byte.
Mode EffectiveMode(Mode minMode, Mode detected) {
    const int mode = std::max(static_cast<int>(minMode), static_cast<int>(detected));
    // Only the numeric, alphanumeric and byte modes are written; any other request is met by the
    // byte mode, which holds every text.
    return (mode == static_cast<int>(Mode::Numeric) || mode == static_cast<int>(Mode::Alphanumeric))
               ? static_cast<Mode>(mode)
               : Mode::Byte;
}

} // namespace

std::optional<QrCode> Encode(const QString &text, const EncodeOptions &options) {
    BuildGF256Tables();
    const Ecc level = static_cast<Ecc>(LevelIndex(options.errorCorrection));
    // Out-of-range options are brought into range, not rejected: minVersion 0 becomes 1, 50
    // becomes 40, and a mask past Pattern7 becomes Auto.
    const int minVersion = std::clamp(options.minVersion, QRMinVersion, QRMaxVersion);
    const Mask maskSetting = IsFixedMask(options.mask) ? options.mask : Mask::Auto;

    std::optional<EncodeTrace> trace;
    if (options.trace)
        trace.emplace();
    const Codewords bytes = TextToQRBytes(text, options.encoding);
    const Mode detected = DetectQRMode(text);
    const Mode mode = EffectiveMode(options.minMode, detected);
    const int version = ChooseQRVersion(static_cast<int>(bytes.size()), mode, level, minVersion);
    if (trace) {
        trace->Text = text;
        trace->Bytes = bytes;
        trace->DetectedMode = detected;
        trace->Mode = mode;
        trace->Level = level;
        trace->Version = version;
        trace->MaskSetting = maskSetting;
    }
    // The trace is still passed on here, so its callback sees the rejected text with Version 0.
    if (version == 0) {
        // Longer than version 40 holds at this level: no symbol.
        if (trace)
            options.trace(*trace);
        return std::nullopt;
    }

    const int capacity = DataBitCapacity(version, level) / 8;
    const Codewords data =
        EncodeDataCodewords(version, mode, text, bytes, capacity, trace ? &trace->Encode : nullptr);
    if (trace)
        trace->DataCodewords = data;
    // Only a starting value: BuildSymbol writes the mask it used, the lowest-penalty one when the
    // setting is Auto.
    Mask chosen = Mask::Pattern0;
    ModuleMatrix modules = BuildSymbol(data, version, level, maskSetting, &chosen, trace ? &*trace : nullptr);
    if (trace)
        options.trace(*trace);
    // The constructor is private and Encode is its friend, so every QrCode comes from here.
    return QrCode(version, level, mode, chosen, std::move(modules));
}

// Uses the detected mode and version 1 only; a raised minMode in EncodeOptions is not considered.
bool QRTextFits(const QString &text, TextEncoding encoding, Ecc level) {
    const int n = static_cast<int>(TextToQRBytes(text, encoding).size());
    return ChooseQRVersion(n, DetectQRMode(text), level, QRMinVersion) != 0;
}

QString QRTooLongMessage(const QString &text, TextEncoding encoding, Ecc level) {
    // Normalised first so the index into "LMQH" stays in range: an out-of-range level 7 becomes 3,
    // letter H.
    level = static_cast<Ecc>(LevelIndex(level));
    const Mode mode = DetectQRMode(text);
    const int n = static_cast<int>(TextToQRBytes(text, encoding).size());
    const int limit = CharCapacity(QRMaxVersion, mode, level);
    const char *one, *few, *many;
    QString what;
    if (mode == Mode::Numeric) {
        one = "цифра";
        few = "цифры";
        many = "цифр";
    } else if (mode == Mode::Alphanumeric) {
        one = "символ";
        few = "символа";
        many = "символов";
    } else {
        one = "байт";
        few = "байта";
        many = "байт";
        // Only the byte count depends on the encoding, so only it names one; Utf16Units adds no
        // suffix.
        if (encoding == TextEncoding::Utf8)
            what = QStringLiteral(" в кодировке UTF-8");
        else if (encoding == TextEncoding::Windows1251)
            what = QStringLiteral(" в кодировке Windows-1251");
    }
    // The limit is the version 40 capacity at this level, counted in the same unit as n.
    return QStringLiteral("Текст слишком длинный для QR-кода: %1%2, а самый большой QR-код "
                          "(версия 40, уровень коррекции %3) вмещает %4.")
        .arg(Plural(n, one, few, many), what, QString(QLatin1Char("LMQH"[LevelIndex(level)])),
             Plural(limit, one, few, many));
}

} // namespace qr
