// A QR code symbol as a value: made once by Encode, read through its getters, never changed.
#pragma once

#include "qr/qrcodes.h"

#include <QString>

#include <functional>
#include <optional>

namespace qr {

struct EncodeOptions {
    TextEncoding encoding = TextEncoding::Utf8;
    // The mode is the larger of this and the one the text needs; a value that is no written mode
    // (Kanji, or any other number) gives the byte mode, which holds every text.
    Mode minMode = Mode::Numeric;
    Ecc errorCorrection = Ecc::Low; // brought into range
    int minVersion = QRMinVersion;  // brought into 1..40
    Mask mask = Mask::Auto;
    // Called once at the end with every step of the encoding (also when the text does not fit:
    // then the version is 0). The trace is built only when this is set.
    std::function<void(const EncodeTrace &)> trace;
};

class QrCode;

// The symbol of `text`, or nothing when the text does not fit version 40 at the level (see
// QRTextFits / QRTooLongMessage).
std::optional<QrCode> Encode(const QString &text, const EncodeOptions &options = {});

class QrCode {
public:
    int version() const { return version_; } // 1..40
    Ecc errorCorrection() const { return errorCorrection_; }
    Mode mode() const { return mode_; }                 // the mode of the data segment
    Mask mask() const { return mask_; }                 // Pattern0..Pattern7, never Auto
    int size() const { return QRSymbolSize(version_); } // modules per side
    // True for a dark module; x is the column from the left, y the row from the top. Modules
    // outside the symbol are light.
    bool module(int x, int y) const { return modules_.module(x, y); }
    // All modules (the symbol only, without the quiet zone).
    const ModuleMatrix &modules() const { return modules_; }

    bool operator==(const QrCode &) const = default;

private:
    friend std::optional<QrCode> Encode(const QString &text, const EncodeOptions &options);
    QrCode(int version, Ecc level, Mode mode, Mask mask, ModuleMatrix modules)
        : version_(version), errorCorrection_(level), mode_(mode), mask_(mask), modules_(std::move(modules)) {
    }

    int version_;
    Ecc errorCorrection_;
    Mode mode_;
    Mask mask_;
    ModuleMatrix modules_;
};

// True when the text fits version 40 at the level (with the encoding and automatic mode).
bool QRTextFits(const QString &text, TextEncoding encoding, Ecc level);
// The message for a text that does not fit (Russian, for the user).
QString QRTooLongMessage(const QString &text, TextEncoding encoding, Ecc level);

} // namespace qr
