// Real symbols read back by an independent decoder (zbar's zbarimg), and the --qr command line.
#include "app/cli.h"
#include "qr/qrcode.h"
#include "qr/qrrender.h"
#include "ui/extras/qrwindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace qr;

namespace {

// The symbol with the standard's quiet zone of four modules, `scale` pixels per module.
QImage RenderWithQuietZone(const QrCode &code, int scale = 4) {
    // Each dark module becomes a scale-by-scale black block, shifted by QRQuietZone modules on
    // both axes. A 21-module symbol at scale 4 gives (21 + 2·4)·4 = 116 pixels a side.
    const int n = code.size();
    const int side = (n + 2 * QRQuietZone) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    // Only dark modules are written, so the quiet zone and the light modules keep this white.
    image.fill(255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code.module(x, y))
                for (int py = 0; py < scale; ++py) {
                    uchar *line = image.scanLine((y + QRQuietZone) * scale + py);
                    for (int px = 0; px < scale; ++px)
                        line[(x + QRQuietZone) * scale + px] = 0;
                }
    return image;
}

// An empty result means zbarimg is not on PATH; callers test that to skip decoding.
QString Zbarimg() {
    return QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
}

// The raw bytes zbarimg reads from an image file (binary mode: no character set guessing).
QByteArray Decode(const QString &file) {
    QProcess p;
    p.start(Zbarimg(), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), file});
    // The 60-second limit keeps a stuck decoder from hanging the test. The returned marker equals
    // no test text, so a timeout fails the comparison.
    if (!p.waitForFinished(60000))
        return QByteArray("<timeout>");
    return p.readAllStandardOutput();
}

// Runs the command line in this process with stdout and stderr sent to files.
struct CliResult {
    // The value RunQrCli returned; the tests below expect 0 on success, 2 for usage errors and 1
    // for other failures.
    int status = 0;
    QByteArray out, err;
};

CliResult RunCli(const QStringList &args, const QString &dir) {
    const QString outName = dir + QStringLiteral("/stdout.txt");
    const QString errName = dir + QStringLiteral("/stderr.txt");
    // Flushing before the redirect keeps output this process buffered earlier from landing in the
    // capture files.
    std::fflush(stdout);
    std::fflush(stderr);
    // These duplicates keep the real stdout and stderr so they can be put back after the run.
    const int savedOut = dup(1), savedErr = dup(2);
    // O_TRUNC empties the files on every call, so one run's output never mixes with the one
    // before.
    const int outFd = open(outName.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errName.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(outFd, 1);
    dup2(errFd, 2);
    CliResult r;
    r.status = app::RunQrCli(args);
    // The second flush pushes whatever the command line buffered into the files before the real
    // streams come back.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(outFd);
    close(errFd);
    close(savedOut);
    close(savedErr);
    // The files are read only after every descriptor writing to them is closed.
    QFile o(outName), e(errName);
    if (o.open(QIODevice::ReadOnly))
        r.out = o.readAll();
    if (e.open(QIODevice::ReadOnly))
        r.err = e.readAll();
    return r;
}

} // namespace

TEST(QrDecode, ZbarReadsBackEveryText) {
    if (Zbarimg().isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QString cyrillicLong;
    // The sentence is repeated until it reaches 1470 characters, then cut to exactly that length.
    while (cyrillicLong.size() < 1470)
        cyrillicLong += QStringLiteral("Вычисление процентов по банковским вкладам (кредитам). ");
    cyrillicLong.truncate(1470); // 2 bytes a letter, about 2900 bytes: version 40

    struct Case {
        QString text;
        Ecc level;
        Mask mask;
        int version; // the expected one, 0 = any
    } cases[] = {
        {QStringLiteral("1"), Ecc::Low, Mask::Auto, 1},
        {QStringLiteral("01234567"), Ecc::Medium, Mask::Auto, 1},
        {QString(41, QLatin1Char('9')), Ecc::Low, Mask::Auto, 1},
        {QStringLiteral("HELLO WORLD $%*+-./:"), Ecc::Quartile, Mask::Auto, 2},
        {QStringLiteral("hello, world"), Ecc::High, Mask::Auto, 2},
        {QStringLiteral("Привет, мир! Ёлка, съешь же ещё этих мягких французских булок."), Ecc::Low,
         Mask::Auto, 0},
        {ui::ContactQRText(), Ecc::Low, Mask::Auto, 0},
        // Each mask once.
        {QStringLiteral("mask test 0"), Ecc::Low, Mask::Pattern0, 1},
        {QStringLiteral("mask test 1"), Ecc::Medium, Mask::Pattern1, 1},
        {QStringLiteral("MASK TEST 2"), Ecc::Quartile, Mask::Pattern2, 1},
        {QStringLiteral("mask 3"), Ecc::High, Mask::Pattern3, 1},
        {QStringLiteral("1234567890123"), Ecc::Low, Mask::Pattern4, 1},
        {QStringLiteral("mask test 5"), Ecc::Low, Mask::Pattern5, 1},
        {QStringLiteral("mask test 6"), Ecc::Medium, Mask::Pattern6, 1},
        {QStringLiteral("mask test 7"), Ecc::Low, Mask::Pattern7, 1},
        // Long texts up to version 40.
        {QString(500, QLatin1Char('x')), Ecc::Medium, Mask::Auto, 0},
        {QString(1200, QLatin1Char('5')), Ecc::Quartile, Mask::Auto, 0},
        {QString(7089, QLatin1Char('7')), Ecc::Low, Mask::Auto, 40},
        {QString(4296, QLatin1Char('Z')), Ecc::Low, Mask::Auto, 40},
        {QString(2953, QLatin1Char('q')), Ecc::Low, Mask::Auto, 40},
        {cyrillicLong, Ecc::Low, Mask::Auto, 0},
    };
    // Numbers each case for failure messages and PNG file names.
    int index = 0;
    for (const Case &c : cases) {
        EncodeOptions options;
        options.errorCorrection = c.level;
        options.mask = c.mask;
        // Every case must encode; a failed Encode stops the test, since later lines dereference
        // code.
        const std::optional<QrCode> code = Encode(c.text, options);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->errorCorrection(), c.level);
        if (c.mask != Mask::Auto) {
            // The index has not been advanced yet here, so it names the current case.
            EXPECT_EQ(code->mask(), c.mask) << index;
        }
        // Cases with version 0 are checked only by decoding.
        if (c.version) {
            EXPECT_EQ(code->version(), c.version) << index;
        }
        // The post-increment is why the message below prints index - 1.
        const QString file = dir.filePath(QStringLiteral("symbol%1.png").arg(index++));
        ASSERT_TRUE(RenderWithQuietZone(*code).save(file, "PNG"));
        // zbarimg must return exactly the UTF-8 bytes of the text, so every mode, mask and size is
        // checked against a decoder that shares no code with Encode.
        const QByteArray decoded = Decode(file);
        EXPECT_EQ(decoded, c.text.toUtf8()) << "text " << index - 1 << " (" << c.text.left(40).toStdString()
                                            << "), version " << code->version();
    }
}

TEST(QrCommandLine, MatrixPngSvgAndErrors) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("Процент: 7,5 % годовых");
    // Default options are used here, and the command-line outputs below are compared with
    // renderings of this symbol.
    const std::optional<QrCode> code = Encode(text);
    ASSERT_TRUE(code);
    const QrCode &M = *code;
    const int n = M.size();

    // The matrix is the default output, and --matrix asks for it beside a file.
    CliResult r = RunCli({QStringLiteral("--qr"), text}, dir.path());
    EXPECT_EQ(r.status, 0);
    // With only the text given, stdout must hold exactly QRMatrixText of the symbol and stderr
    // must stay empty.
    EXPECT_EQ(r.out, QRMatrixText(M).toUtf8());
    EXPECT_TRUE(r.err.isEmpty());

    const QString png = dir.filePath(QStringLiteral("qr.png"));
    const QString svg = dir.filePath(QStringLiteral("qr.svg"));
    r = RunCli({QStringLiteral("--qr"), text, QStringLiteral("--png"), png, QStringLiteral("--svg"), svg},
               dir.path());
    EXPECT_EQ(r.status, 0);
    // Asking for files turns the matrix off unless --matrix is also given.
    EXPECT_TRUE(r.out.isEmpty()); // files only
    QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // Five pixels per module plus a one-pixel border on each side: a 25-module symbol gives 127
    // pixels.
    EXPECT_EQ(picture.width(), 5 * n + 2);
    EXPECT_EQ(picture.height(), 5 * n + 2);
    // Converting to RGB32 compares pixels only, whatever format the PNG was saved in.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), ui::QrPicture(M));
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(svgFile.readAll()), QRSvgText(M));
    if (!Zbarimg().isEmpty()) {
        // This PNG has only the one-pixel border, not a four-module quiet zone, yet zbarimg must
        // still read it.
        EXPECT_EQ(Decode(png), text.toUtf8()); // even with the window's one-pixel border
    }

    // --matrix brings the matrix back on stdout beside the SVG file.
    r = RunCli({QStringLiteral("--qr"), text, QStringLiteral("--svg"), svg, QStringLiteral("--matrix")},
               dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QRMatrixText(M).toUtf8());

    // Usage errors: exit status 2, nothing written.
    const QStringList usage[] = {
        {QStringLiteral("--qr")},
        {QStringLiteral("--qr"), text, QStringLiteral("--png")},
        {QStringLiteral("--qr"), text, QStringLiteral("--jpeg"), png},
    };
    // The three cases are a missing text, --png without a file name, and an unknown option.
    for (const QStringList &args : usage) {
        r = RunCli(args, dir.path());
        EXPECT_EQ(r.status, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // Each usage error must print the usage line on stderr.
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Использование: zinsora --qr ТЕКСТ")));
    }

    // Too long: the message and exit status 1; no file appears.
    const QString tooLong = dir.filePath(QStringLiteral("long.png"));
    // 2954 one-byte letters is one byte more than the 2953 bytes that fit at version 40 with Low
    // correction, as the case list above uses.
    r = RunCli({QStringLiteral("--qr"), QString(2954, QLatin1Char('a')), QStringLiteral("--png"), tooLong},
               dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        QString::fromUtf8(r.err).startsWith(QStringLiteral("Текст слишком длинный для QR-кода: 2954 байта")));
    // The failed encoding must leave no PNG behind.
    EXPECT_FALSE(QFile::exists(tooLong));

    // A file that cannot be written: exit status 1 with the file named.
    r = RunCli({QStringLiteral("--qr"), text, QStringLiteral("--svg"),
                dir.filePath(QStringLiteral("no/such/dir/x.svg"))},
               dir.path());
    // The directory does not exist, so writing the SVG fails and the message names the file.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Не удалось записать файл")));
}
