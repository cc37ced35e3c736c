// Text renderings of a module matrix: the plain 0/1 listing and an SVG symbol for printing.
#pragma once

#include "qr/qrcodes.h"

#include <QString>

namespace qr {

// The quiet zone that ISO/IEC 18004 (6.3.8) asks around a symbol: four modules.
inline constexpr int QRQuietZone = 4;

// One line per row from the top, one character per column from the left: '1' dark, '0' light;
// every line ends with '\n'.
QString QRMatrixText(const TMatrix &M);
// An SVG image of the symbol with a light quiet zone of `quietZone` modules; one module is one
// user unit, drawn `moduleMillimetres` wide on paper.
QString QRSvgText(const TMatrix &M, int quietZone = QRQuietZone, double moduleMillimetres = 0.5);

} // namespace qr
