// TFormQR: the borderless window that shows a QR code symbol; a click on the picture closes it.
// The program uses it for the author's contact data (TForm1.N22QRClick = ShowContactQR).
#pragma once

#include "qr/qrcodes.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

namespace ui {

// Pixels per module of the window's picture, and the white border around the symbol.
inline constexpr int QRModulePixels = 5;
inline constexpr int QRBorderPixels = 1;

// The window's picture: P x P pixels, P = 5n + 2 for n modules per side; module (x, y) is the
// square from (5x + 1, 5y + 1) to (5x + 5, 5y + 5), black when dark, on white.
QImage QRPicture(const qr::TMatrix &M);

// The text of the contact QR code: the program, the date of the last version, the e-mail
// addresses, the site and the author, in five lines joined by CR LF.
QString ContactQRText();

class TFormQR : public QDialog {
    Q_OBJECT
public:
    // Encodes Text (UTF-8, level L, automatic mask), shows the window modally and returns when it
    // has been closed. A text too long for any QR code is refused with an error message instead,
    // and the window is not shown.
    explicit TFormQR(const QString &Text, QWidget *parent = nullptr);

    // The picture, or null when the text was refused.
    QLabel *Image() const { return Image1; }

public slots:
    void ImageClick(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *Image1 = nullptr;
};

} // namespace ui
