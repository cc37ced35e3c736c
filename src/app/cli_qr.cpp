// zinsora --qr TEXT [--matrix] [--png FILE] [--svg FILE]
// Encodes TEXT as the QR window does (UTF-8, level L, automatic mask) and prints the module
// matrix (the default), writes the window's picture as PNG, or a printable SVG symbol with the
// four-module quiet zone.
#include "app/cli.h"
#include "app/cli_common.h"

#include "qr/qrcode.h"
#include "qr/qrrender.h"

#include <QBuffer>
#include <QByteArray>
#include <QCommandLineParser>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace app {

namespace {

// Writes through WriteText and flushes at once, so each message reaches the stream before the run
// goes on.
void Write(std::FILE *stream, const QString &text) {
    WriteText(stream, text);
    std::fflush(stream);
}

// Writes the whole file or nothing (temporary file, then rename).
bool SaveBytes(const QString &fileName, const QByteArray &bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // On a short write the temporary file is dropped, and an existing file of that name stays as
    // it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Commit can still fail when the temporary file cannot replace the target, and that also
    // returns false.
    return file.commit();
}

} // namespace

// Returns the status of UsageError or Failure for a wrong command line or a text that is too long.
// Otherwise it returns 0, or 1 if either file could not be written.
int RunQrCli(const QStringList &args) {
    // args[0] is "--qr", args[1] the text, whatever it looks like.
    const CliMode mode = QrMode();
    // This is checked before parsing, so a bare "--qr" gets its own message rather than the
    // generic one.
    if (args.size() < 2)
        return UsageError(mode, QStringLiteral("не задан текст для QR-кода"));
    QCommandLineParser parser;
    SetUpParser(parser, mode.options);
    if (!parser.parse(ParserArguments(args))) {
        const QString unknown = UnknownArgument(parser, args);
        if (!unknown.isEmpty())
            return UsageError(mode, QStringLiteral("неизвестный параметр \"%1\"").arg(unknown));
        // With no unknown option, a trailing --png or --svg means its file name is missing. For
        // example, "--qr hi --png" gives "после --png нужно имя файла".
        const QString last = args.constLast();
        if (last == QLatin1String("--png") || last == QLatin1String("--svg"))
            return UsageError(mode, QStringLiteral("после %1 нужно имя файла").arg(last));
        return UsageError(mode, QStringLiteral("неверные параметры командной строки"));
    }
    // A status of 0 or more ends the run with that status.
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    if (!parser.positionalArguments().isEmpty())
        return UsageError(
            mode, QStringLiteral("неизвестный параметр \"%1\"").arg(parser.positionalArguments().first()));
    // A repeated --qr is refused and reported as args[0].
    if (parser.values(QStringLiteral("qr")).size() != 1)
        return UsageError(mode, QStringLiteral("неизвестный параметр \"%1\"").arg(args.at(0)));
    const QString text = parser.value(QStringLiteral("qr"));
    bool matrix = parser.isSet(QStringLiteral("matrix"));
    QString pngFile, svgFile;
    // An empty value in any repeat is an error. Otherwise the last repeat wins: "--png a.png --png
    // b.png" writes only b.png.
    for (const QString &name : {QStringLiteral("png"), QStringLiteral("svg")}) {
        for (const QString &value : parser.values(name)) {
            if (value.isEmpty())
                return UsageError(mode, QStringLiteral("после --%1 нужно имя файла").arg(name));
        }
        if (parser.isSet(name))
            (name == QLatin1String("png") ? pngFile : svgFile) = parser.values(name).constLast();
    }
    // --matrix together with a file prints the matrix as well.
    if (pngFile.isEmpty() && svgFile.isEmpty())
        matrix = true; // the default output

    const std::optional<qr::QrCode> code = qr::Encode(text);
    if (!code)
        return Failure(qr::QRTooLongMessage(text, qr::TextEncoding::Utf8, qr::Ecc::Low));

    int status = 0;
    if (!pngFile.isEmpty()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        const qr::QRRaster raster = qr::QRPicturePixels(*code);
        // QImage wraps the raster's bytes without copying, one byte per pixel, so each line is
        // side bytes long. The raster must outlive the picture.
        const QImage picture(raster.pixels.data(), raster.side, raster.side, raster.side,
                             QImage::Format_Grayscale8);
        // Encoding into memory first lets SaveBytes write the whole PNG or nothing.
        if (!picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG") || !SaveBytes(pngFile, png)) {
            Write(stderr, QStringLiteral("Не удалось записать файл \"%1\".\n").arg(pngFile));
            status = 1;
        }
    }
    if (!svgFile.isEmpty() && !SaveBytes(svgFile, qr::QRSvgText(*code).toUtf8())) {
        Write(stderr, QStringLiteral("Не удалось записать файл \"%1\".\n").arg(svgFile));
        status = 1;
    }
    // The matrix is still printed after a failed file write, and the status stays 1.
    if (matrix)
        Write(stdout, qr::QRMatrixText(*code));
    return status;
}

} // namespace app
