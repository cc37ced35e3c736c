// QrWindow: the borderless window that shows a QR code symbol; a click on the picture closes it.
// The program uses it for the author's contact data (ShowContactQR).
#pragma once

#include "qr/qrcode.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

namespace ui {

// The window's picture (qr::QRPicturePixels) as an RGB image.
QImage QrPicture(const qr::QrCode &code);

// The text of the contact QR code: the program, the date of the last version, the e-mail
// addresses, the site and the author, in five lines joined by CR LF.
QString ContactQRText();

class QrWindow : public QDialog {
    Q_OBJECT
public:
    // Encodes text (UTF-8, level L, automatic mask), shows the window modally and returns when it
    // has been closed. A text too long for any QR code is refused with an error message instead,
    // and the window is not shown.
    explicit QrWindow(const QString &text, QWidget *parent = nullptr);

    // The picture, or null when the text was refused.
    QLabel *picture() const { return picture_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *picture_ = nullptr;
};

} // namespace ui
