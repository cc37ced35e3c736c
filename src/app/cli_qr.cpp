// zinsora --qr TEXT [--matrix] [--png FILE] [--svg FILE]
// Encodes TEXT as the QR window does (UTF-8, level L, automatic mask) and prints the module
// matrix (the default), writes the window's picture as PNG, or a printable SVG symbol with the
// four-module quiet zone.
#include "app/cli.h"

#include "qr/qrcodes.h"
#include "qr/qrtext.h"
#include "ui/formqr.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace app {

namespace {

void Write(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

int Usage(const QString &problem) {
    Write(stderr, QStringLiteral("zinsora: %1\n"
                                 "Использование: zinsora --qr ТЕКСТ [--matrix] [--png ФАЙЛ] [--svg ФАЙЛ]\n"
                                 "  --matrix      напечатать матрицу модулей: строки из 1 (тёмный) и 0 (светлый)\n"
                                 "  --png ФАЙЛ    записать картинку окна QR-кода (5 точек на модуль)\n"
                                 "  --svg ФАЙЛ    записать векторный символ с полем в 4 модуля для печати\n")
                      .arg(problem));
    return 2;
}

// Writes the whole file or nothing (temporary file, then rename).
bool SaveBytes(const QString &fileName, const QByteArray &bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

int RunQrCli(const QStringList &args) {
    if (args.size() < 2)
        return Usage(QStringLiteral("не задан текст для QR-кода"));
    const QString text = args.at(1);
    bool matrix = false;
    QString pngFile, svgFile;
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--matrix")) {
            matrix = true;
        } else if (a == QLatin1String("--png") || a == QLatin1String("--svg")) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
                return Usage(QStringLiteral("после %1 нужно имя файла").arg(a));
            (a == QLatin1String("--png") ? pngFile : svgFile) = args.at(++i);
        } else {
            return Usage(QStringLiteral("неизвестный параметр \"%1\"").arg(a));
        }
    }
    if (pngFile.isEmpty() && svgFile.isEmpty())
        matrix = true; // the default output

    const qr::TMatrix M = qr::MakeQRMatrix(text, qr::QREncodingUtf8, 0, qr::QRLevelL, qr::QRMinVersion,
                                           qr::QRMaskAuto);
    if (M.empty()) {
        Write(stderr, qr::QRTooLongMessage(text, qr::QREncodingUtf8, qr::QRLevelL) + QLatin1Char('\n'));
        return 1;
    }

    int status = 0;
    if (!pngFile.isEmpty()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!ui::QRPicture(M).save(&buffer, "PNG") || !SaveBytes(pngFile, png)) {
            Write(stderr, QStringLiteral("Не удалось записать файл \"%1\".\n").arg(pngFile));
            status = 1;
        }
    }
    if (!svgFile.isEmpty() && !SaveBytes(svgFile, qr::QRSvgText(M).toUtf8())) {
        Write(stderr, QStringLiteral("Не удалось записать файл \"%1\".\n").arg(svgFile));
        status = 1;
    }
    if (matrix)
        Write(stdout, qr::QRMatrixText(M));
    return status;
}

} // namespace app
