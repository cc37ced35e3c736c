// Text renderings of a module matrix.
#include "qr/qrtext.h"

#include <algorithm>

namespace qr {

QString QRMatrixText(const TMatrix &M) {
    const int n = static_cast<int>(M.size());
    QString text;
    text.reserve(n * (n + 1));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x)
            text += M[x][y] ? QLatin1Char('1') : QLatin1Char('0');
        text += QLatin1Char('\n');
    }
    return text;
}

QString QRSvgText(const TMatrix &M, int quietZone, double moduleMillimetres) {
    // M is indexed column first, as M[x][y], and its outer size is taken as the side of a square
    // matrix.
    const int n = static_cast<int>(M.size());
    const int q = std::max(quietZone, 0);
    const int side = n + 2 * q;
    // Width and height carry the millimetre unit, while the viewBox stays in modules, so each
    // module is one user unit.
    const QString size = QString::number(side * moduleMillimetres, 'g', 10) + QStringLiteral("mm");

    // Dark modules as one path: each horizontal run of dark modules is one rectangle.
    QString path;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n;) {
            if (!M[x][y]) {
                ++x;
                continue;
            }
            int end = x;
            // The scan stops at the first light module or the right edge, and x resumes there, so
            // each dark module falls into exactly one rectangle.
            while (end < n && M[end][y])
                ++end;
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
    // The white rectangle fills the whole viewBox, quiet zone included, because the path draws
    // only the dark modules.
    svg += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%1\" fill=\"#ffffff\"/>\n").arg(side);
    if (!path.isEmpty())
        svg += QStringLiteral("<path fill=\"#000000\" d=\"%1\"/>\n").arg(path);
    svg += QStringLiteral("</svg>\n");
    return svg;
}

} // namespace qr
