// The QR window and the author's contact QR code.
#include "buildinfo.h"
#include "common/test_main.h"
#include "qr/qrcode.h"
#include "support/convert.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/extras/qrwindow.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace ui;

// Each test queues a modal script before opening the window, so the script runs while the modal
// window is up. Afterwards the test checks what the script recorded and that no script or
// unexpected window is left over.
class TestQrWindow : public QObject {
    Q_OBJECT

private:
    // Filled in by the script while the window is still open, because the window is gone once the
    // opening call returns. If the script never finds a QrWindow with a picture, every field keeps
    // its default, so `shown` stays false and the test fails there.
    struct Seen {
        bool shown = false;
        bool frameless = false;
        QSize size;
        QImage picture;
        QString hint;
        bool closedByClick = false;
    };

    // Looks at the QR window, then clicks its picture at `at` (a corner by default).
    static testing::ModalScript Inspect(Seen &seen, QPoint at = QPoint(0, 0)) {
        // Captures `seen` by reference, so the Seen must outlive the script; each test keeps its
        // Seen on its own stack until after the window has closed.
        return [&seen, at](QDialog *window) {
            auto *form = qobject_cast<QrWindow *>(window);
            // A window of another kind, or a QrWindow without a picture, is left untouched and
            // nothing is recorded.
            if (!form || !form->picture())
                return;
            seen.shown = true;
            seen.frameless = form->windowFlags().testFlag(Qt::FramelessWindowHint);
            seen.size = form->size();
            // Converted to RGB32 so that pixel reads compare directly with qRgb values and the
            // image has one fixed format for the comparison with QrPicture.
            seen.picture = form->picture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            seen.hint = form->picture()->toolTip();
            // The click may close and delete the window. The QPointer turns null on deletion, so
            // the check below can report "closed" for a deleted or a hidden window without
            // touching freed memory.
            QPointer<QDialog> guard(window);
            // A negative x selects the bottom-right pixel, e.g. (106, 106) for a 107-pixel
            // picture; otherwise `at` is used as given, and the default (0, 0) is the top-left
            // pixel.
            QTest::mouseClick(form->picture(), Qt::LeftButton, Qt::NoModifier,
                              at.x() < 0 ? QPoint(form->picture()->width() - 1, form->picture()->height() - 1)
                                         : at);
            seen.closedByClick = !guard || !guard->isVisible();
        };
    }

private slots:
    // Drains any unexpected windows left from earlier tests, so a later TakeUnexpected check sees
    // only this test's windows.
    void init() {
        testing::SetTestMode(true);
        testing::TakeUnexpected();
    }

    void contactTextHasTheFiveLines() {
        const QString text = ContactQRText();
        // With no trailing CRLF the split yields exactly five parts; a trailing CRLF would add an
        // empty sixth one.
        QVERIFY(!text.endsWith(QStringLiteral("\r\n")));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0],
                 QStringLiteral("Программа \"Вычисление процентов по банковским вкладам (кредитам)\""));
        QCOMPARE(lines[1], QStringLiteral("Дата последней версии: 24 мая 2024 года"));
        QCOMPARE(lines[2], QStringLiteral("E-mail: ") + QString::fromUtf8(buildinfo::AuthorEmail1) +
                               QStringLiteral(", ") + QString::fromUtf8(buildinfo::AuthorEmail2));
        QCOMPARE(lines[3], QStringLiteral("Сайт: ") + QString::fromUtf8(buildinfo::AuthorSite));
        QCOMPARE(lines[4], QStringLiteral("С уважением, автор этой программы: ") +
                               QString::fromUtf8(buildinfo::AuthorName) + QStringLiteral(", © ") +
                               QString::fromUtf8(buildinfo::AuthorHandle));
        // The Cyrillic text forces byte mode.
        QCOMPARE(qr::DetectQRMode(text), qr::Mode::Byte);
    }

    void contactWindowShowsTheSymbolAndClosesOnAClick() {
        const std::optional<qr::QrCode> code = qr::Encode(ContactQRText());
        QVERIFY(code);
        const int n = code->size();
        // Five pixels per module plus a one-pixel white border on each side: 21 modules give 5 *
        // 21 + 2 = 107.
        const int P = 5 * n + 2;
        Seen seen;
        // Clicking the far corner shows that a click anywhere on the picture closes it.
        testing::PushModalScript(Inspect(seen, QPoint(-1, -1)));
        ShowContactQR(nullptr);
        QVERIFY(seen.shown);
        QVERIFY(seen.frameless);
        QVERIFY(seen.closedByClick);
        QCOMPARE(seen.size, QSize(P, P));
        QCOMPARE(seen.picture, QrPicture(*code));
        QCOMPARE(seen.hint, QStringLiteral("Щелкните по картинке для закрытия QR-кода"));
        // No script left over shows that this window consumed the queued script.
        QCOMPARE(testing::PendingScripts(), 0);
        QVERIFY(testing::TakeUnexpected().isEmpty());
    }

    void pictureOfOneDigit() {
        // Version 1: 21 modules, 107 x 107 pixels; 5 x 5 pixels a module after a white border.
        Seen seen;
        testing::PushModalScript(Inspect(seen));
        QrWindow window(QStringLiteral("7"));
        QVERIFY(seen.shown && seen.closedByClick);
        QCOMPARE(seen.size, QSize(107, 107));
        const std::optional<qr::QrCode> code = qr::Encode(QStringLiteral("7"));
        QVERIFY(code && code->size() == 21);
        const QImage &img = seen.picture;
        // Rows and columns 0 and 106 are the white border.
        for (int p = 0; p < 107; ++p) {
            QCOMPARE(img.pixel(p, 0), qRgb(255, 255, 255));
            QCOMPARE(img.pixel(0, p), qRgb(255, 255, 255));
            QCOMPARE(img.pixel(p, 106), qRgb(255, 255, 255));
            QCOMPARE(img.pixel(106, p), qRgb(255, 255, 255));
        }
        // Module (x, y) covers pixels 5x+1 to 5x+5 on each axis; checking both ends of the square,
        // e.g. 101 and 105 for module 20, catches an off-by-one scale or offset.
        for (int x = 0; x < 21; ++x)
            for (int y = 0; y < 21; ++y) {
                const QRgb expected = code->module(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                QCOMPARE(img.pixel(5 * x + 1, 5 * y + 1), expected);
                QCOMPARE(img.pixel(5 * x + 5, 5 * y + 5), expected);
            }
    }

    // The script records whether the window it sees is a QrWindow and gathers the text of every
    // label, so it can read a message box, then rejects it.
    void tooLongTextIsRefusedWithAMessage() {
        QString message;
        bool qrWindow = false;
        testing::PushModalScript([&](QDialog *window) {
            qrWindow = qobject_cast<QrWindow *>(window) != nullptr;
            for (QLabel *label : window->findChildren<QLabel *>())
                message += label->text();
            window->reject();
        });
        // The refusal appears while the constructor runs, and the window is left without a
        // picture.
        QrWindow window(QString(3000, QLatin1Char('x')));
        QVERIFY(!qrWindow);
        QVERIFY(window.picture() == nullptr);
        QVERIFY2(message.contains(QStringLiteral("Текст слишком длинный для QR-кода: 3000 байт")),
                 qPrintable(message));
        QVERIFY(testing::TakeUnexpected().isEmpty());
    }
};

ZINSORA_TEST_MAIN(TestQrWindow)
#include "tst_qrwindow.moc"
