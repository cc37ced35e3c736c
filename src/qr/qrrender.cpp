// Renderings of a symbol.
#include "qr/qrrender.h"

#include <algorithm>

namespace qr {

QString QRMatrixText(const QrCode &code) {
    const ModuleMatrix &M = code.modules();
    const int n = M.size();
    QString text;
    // Each of the n rows takes n characters and a newline, so a symbol of 21 modules gives 462
    // characters.
    text.reserve(n * (n + 1));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x)
            text += M.module(x, y) ? QLatin1Char('1') : QLatin1Char('0');
        text += QLatin1Char('\n');
    }
    return text;
}

QString QRSvgText(const QrCode &code, int quietZone, double moduleMillimetres) {
    const ModuleMatrix &M = code.modules();
    const int n = M.size();
    // A negative quiet zone counts as none. The side in user units is the symbol plus a margin on
    // both sides: 21 + 2 × 4 = 29 with the default.
    const int q = std::max(quietZone, 0);
    const int side = n + 2 * q;
    // The printed width is the side times the millimetres per module, with up to ten significant
    // digits: 29 × 0.5 gives "14.5mm".
    const QString size = QString::number(side * moduleMillimetres, 'g', 10) + QStringLiteral("mm");

    // Dark modules as one path: each horizontal run of dark modules is one rectangle.
    QString path;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n;) {
            if (!M.module(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < n && M.module(end, y))
                ++end;
            // Move to the run's top-left corner, shifted by the quiet zone, go right by the run
            // length, down one, back left and close. A run of three from x = 3 in row 0 with q = 4
            // gives "M7 4h3v1h-3z".
            path += QStringLiteral("M%1 %2h%3v1h-%3z").arg(x + q).arg(y + q).arg(end - x);
            x = end;
        }

    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg +=
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %2 %2\" shape-rendering=\"crispEdges\">\n")
            .arg(size)
            .arg(side);
    svg += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%1\" fill=\"#ffffff\"/>\n").arg(side);
    // An all-light matrix gets no path element, so only the white rectangle is drawn.
    if (!path.isEmpty())
        svg += QStringLiteral("<path fill=\"#000000\" d=\"%1\"/>\n").arg(path);
    svg += QStringLiteral("</svg>\n");
    return svg;
}

QRRaster QRPicturePixels(const QrCode &code) {
    const int n = code.size();
    QRRaster raster;
    // For 21 modules the side is 5 × 21 + 2 = 107 pixels.
    raster.side = QRPictureModulePixels * n + 2 * QRPictureBorderPixels;
    raster.pixels.assign(static_cast<std::size_t>(raster.side) * raster.side, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code.module(x, y)) {
                const int left = QRPictureModulePixels * x + QRPictureBorderPixels;
                const int top = QRPictureModulePixels * y + QRPictureBorderPixels;
                for (int py = top; py < top + QRPictureModulePixels; ++py)
                    std::fill_n(raster.pixels.begin() + static_cast<std::ptrdiff_t>(py) * raster.side + left,
                                QRPictureModulePixels, std::uint8_t{0});
            }
    return raster;
}

} // namespace qr
