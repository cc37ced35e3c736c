// The QR window and the author's contact QR code.
#include "ui/formqr.h"

#include "buildinfo.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/modal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

namespace ui {

// Fills the image white, then paints each dark module as a 5 × 5 black square; M is indexed column
// first, [x][y]. With 21 modules per side the image is 107 × 107 px.
QImage QRPicture(const qr::TMatrix &M) {
    const int n = static_cast<int>(M.size());
    const int P = QRModulePixels * n + 2 * QRBorderPixels;
    QImage image(P, P, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (M[x][y]) {
                const int left = QRModulePixels * x + QRBorderPixels;
                const int top = QRModulePixels * y + QRBorderPixels;
                for (int py = top; py < top + QRModulePixels; ++py) {
                    // Format_RGB32 stores one QRgb per pixel, so each scan line can be written
                    // directly.
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
                    for (int px = left; px < left + QRModulePixels; ++px)
                        line[px] = qRgb(0, 0, 0);
                }
            }
    return image;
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
    // The five lines are joined by CR LF with no trailing line break.
    return lines.join(QStringLiteral("\r\n"));
}

TFormQR::TFormQR(const QString &Text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // The window lives on the caller's stack in ShowContactQR, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false); // the caller frees the window
    const qr::TMatrix M =
        qr::MakeQRMatrix(Text, qr::QREncodingUtf8, 0, qr::QRLevelL, qr::QRMinVersion, qr::QRMaskAuto);
    if (M.empty()) {
        // Longer than the largest symbol holds: say so instead of showing an empty window.
        ShowError(QString(), qr::QRTooLongMessage(Text, qr::QREncodingUtf8, qr::QRLevelL));
        return;
    }

    const QImage picture = QRPicture(M);
    const int P = picture.width();
    // The window is exactly the picture's size, and the label below covers it completely.
    setFixedSize(P, P);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, P, P);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setToolTip(QStringLiteral("Щелкните по картинке для закрытия QR-кода"));
    // The filter on the label lets a left click on the picture close the window.
    Image1->installEventFilter(this);
    KeepHintsWhileHovered(this);

    // The centre of the screen (of the parent's screen when there is one).
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The picture's centre goes to the centre of the available area; without a screen the
        // window keeps its default position.
        move(area.center() - QPoint(P / 2, P / 2));
    }

    // The modal loop runs inside the constructor, so constructing a TFormQR blocks until the
    // window is closed.
    ExecModal(this);
}

void TFormQR::ImageClick(QObject *) {
    accept();
}

bool TFormQR::eventFilter(QObject *watched, QEvent *event) {
    // Only a left-button release on the picture is consumed; every other event goes to the base
    // filter.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ImageClick(watched);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// TForm1.N22QRClick: the author's contact data as a QR code.
void ShowContactQR(QWidget *parent) {
    // The constructor returns only after the window closes, and the object is destroyed as the
    // function ends.
    TFormQR form(ContactQRText(), parent); // shown modally; freed on leaving
}

} // namespace ui
