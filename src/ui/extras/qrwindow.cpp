// The QR window and the author's contact QR code.
#include "ui/extras/qrwindow.h"

#include "buildinfo.h"
#include "qr/qrrender.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "ui/common/forms.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/windowfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

namespace ui {

QImage QrPicture(const qr::QrCode &code) {
    const qr::QRRaster raster = qr::QRPicturePixels(code);
    return QImage(raster.pixels.data(), raster.side, raster.side, raster.side, QImage::Format_Grayscale8)
        .convertToFormat(QImage::Format_RGB32);
}

QString ContactQRText() {
    const QString author = QStringLiteral("Автор этой программы:") + QLatin1Char(' ') +
                           QString::fromUtf8(buildinfo::AuthorName) + QStringLiteral(", © ") +
                           QString::fromUtf8(buildinfo::AuthorHandle);
    const QStringList lines = {
        QStringLiteral("Программа \"") + support::AppTitle() + QLatin1Char('"'),
        QStringLiteral("Дата последней версии: 24 мая 2024 года"),
        QStringLiteral("E-mail: ") + QString::fromUtf8(buildinfo::AuthorEmail1) + QStringLiteral(", ") +
            QString::fromUtf8(buildinfo::AuthorEmail2),
        QStringLiteral("Сайт: ") + QString::fromUtf8(buildinfo::AuthorSite),
        QStringLiteral("С уважением, ") + support::LowerCaseRange(author, 1, 1),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QrWindow::QrWindow(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose, false); // the caller frees the window
    const std::optional<qr::QrCode> code = qr::Encode(text);
    if (!code) {
        // Longer than the largest symbol holds: say so instead of showing an empty window.
        ShowError(QString(), qr::QRTooLongMessage(text, qr::TextEncoding::Utf8, qr::Ecc::Low));
        return;
    }

    const QImage image = QrPicture(*code);
    const int P = image.width();
    setFixedSize(P, P);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("qrPicture"));
    picture_->setGeometry(0, 0, P, P);
    picture_->setPixmap(QPixmap::fromImage(image));
    picture_->setToolTip(QStringLiteral("Щелкните по картинке для закрытия QR-кода"));
    picture_->installEventFilter(this);
    KeepHintsWhileHovered(this);

    // The centre of the screen (of the parent's screen when there is one).
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(P / 2, P / 2));
    }

    ExecModal(this);
}

bool QrWindow::eventFilter(QObject *watched, QEvent *event) {
    // A left click on the picture closes the window.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The author's contact data as a QR code.
void ShowContactQR(QWidget *parent) {
    QrWindow window(ContactQRText(), parent); // shown modally; freed on leaving
}

} // namespace ui
