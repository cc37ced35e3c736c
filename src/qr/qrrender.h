// Renderings of a symbol: the plain 0/1 listing, an SVG symbol for printing and the pixels of
// the picture that the QR window shows and the command line writes as PNG.
#pragma once

#include "qr/qrcode.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qr {

// The quiet zone that ISO/IEC 18004 (6.3.8) asks around a symbol: four modules.
inline constexpr int QRQuietZone = 4;

// One line per row from the top, one character per column from the left: '1' dark, '0' light;
// every line ends with '\n'.
QString QRMatrixText(const QrCode &code);
// An SVG image of the symbol with a light quiet zone of `quietZone` modules; one module is one
// user unit, drawn `moduleMillimetres` wide on paper.
QString QRSvgText(const QrCode &code, int quietZone = QRQuietZone, double moduleMillimetres = 0.5);

// Pixels per module of the picture, and the white border around the symbol.
inline constexpr int QRPictureModulePixels = 5;
inline constexpr int QRPictureBorderPixels = 1;

// A square of grey pixels, row by row from the top: 0 black, 255 white.
struct QRRaster {
    int side = 0;
    std::vector<std::uint8_t> pixels;
};

// The picture: P x P pixels, P = 5n + 2 for n modules per side; module (x, y) is the square from
// (5x + 1, 5y + 1) to (5x + 5, 5y + 5), black when dark, on white.
QRRaster QRPicturePixels(const QrCode &code);

} // namespace qr
