// The About box, the photo window, the author page and the hidden key sequence.
#include "buildinfo.h"
#include "common/test_main.h"
#include "support/convert.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/extras/aboutdialog.h"
#include "ui/extras/authorkeywatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace ui;

namespace {

// Searches all descendants, not only direct children, and returns the first label whose text
// matches exactly. It returns null when none matches, which is what the absence checks such as the
// missing version row rely on.
QLabel *FindLabel(QWidget *w, const QString &text) {
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// The label in the same row as a caption label (the value to its right).
QLabel *ValueBeside(QWidget *w, QLabel *caption) {
    // Needs a non-null caption. It matches only on exactly the same y and any larger x, so with
    // several labels in a row it returns whichever `findChildren` yields first, not the nearest
    // one.
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l != caption && l->y() == caption->y() && l->x() > caption->x())
            return l;
    return nullptr;
}

// Returns an empty `QImage` when there is no label named "Image", and an empty image compares
// unequal to any real photo.
QImage Shown(QWidget *w) {
    auto *image = w->findChild<QLabel *>(QStringLiteral("Image"));
    return image ? image->pixmap().toImage() : QImage();
}

// Clicks the picture six times and returns the photo numbers seen, checking each picture.
QList<int> ClickThroughPhotos(PhotoWindow *window) {
    // The first entry is the photo shown on opening, and the check below demands that it be photo
    // 6.
    QList<int> seen{window->shownPhoto()};
    auto *image = window->findChild<QLabel *>(QStringLiteral("Image"));
    // Returning an empty list on any mismatch makes the caller's comparison with `kCycle` fail
    // with both lists printed.
    if (!image || Shown(window) != AuthorPhoto(6).toImage())
        return {};
    // Starting from 6, six clicks should pass through 1 to 5 and wrap back to 6, which gives the
    // seven entries of `kCycle`.
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(image, Qt::LeftButton);
        seen << window->shownPhoto();
        // The number the window reports and the pixels it shows must agree, so a window that
        // counts correctly but shows the wrong picture also fails.
        if (Shown(window) != AuthorPhoto(window->shownPhoto()).toImage())
            return {};
    }
    return seen;
}

// The photo the window opens with, then one entry per click, wrapping from 5 back to 6.
const QList<int> kCycle{6, 1, 2, 3, 4, 5, 6};

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

    QWidget *keyTarget_ = nullptr;
    // A fake clock in milliseconds handed to the watcher in `initTestCase`. Tests move it forward
    // by hand, so the 5-second limit is tested exactly and does not depend on real time.
    qint64 now_ = 1'000'000;

    // One shared watcher serves every test, so its progress carries over between tests unless
    // `init` moves the clock on.
    AuthorKeyWatcher *Watcher() { return AuthorKeyWatcher::Instance(); }

    // A key event as the window system delivers it (any key code, Cyrillic ones included).
    static void Key(QWidget *target, QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
        // Only printable characters below 0x10000 get text. `Qt::Key_Shift` and `Qt::Key_Escape`
        // lie far above that, so they are sent with empty text, while a Cyrillic code such as
        // 0x042F carries its letter.
        const QString text =
            key < 0x10000 && QChar(char16_t(key)).isPrint() ? QString(QChar(char16_t(key))) : QString();
        QKeyEvent event(type, key, mods, text);
        // `sendEvent` delivers at once, bypassing the event queue, so the event has been handled
        // before the `checkKeys` call that follows.
        QApplication::sendEvent(target, &event);
    }

    // Presses and releases a key as the user would, the watcher ticking in between.
    void Type(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Key(target, QEvent::KeyPress, key, mods);
        // Ticking by hand after both press and release keeps the test independent of the watcher's
        // 10 ms timer.
        Watcher()->checkKeys();
        Key(target, QEvent::KeyRelease, key, mods);
        Watcher()->checkKeys();
    }

    // The whole sequence, the steps `step` ms apart, with an extra pause before step 8.
    void TypeSequence(QWidget *target, const QList<int> &keys, qint64 step, qint64 pauseBefore8 = 0) {
        // Shift is held only around the first key, so step 1 is typed with Shift and every later
        // step without it.
        Key(target, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        Type(target, keys[0], Qt::ShiftModifier);
        Key(target, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        for (int k = 1; k < keys.size(); ++k) {
            // `k == 7` is the eighth key, so the pause lengthens only the gap between steps 7 and
            // 8. With a step of 100, a pause of 4899 gives a 4999 ms gap, while 4900 gives exactly
            // 5000 ms.
            now_ += step + (k == 7 ? pauseBefore8 : 0);
            Type(target, keys[k]);
        }
    }

    // Copies the sequence into a `QList` so that rows can replace individual keys.
    static QList<int> LatinKeys() {
        const auto &seq = AuthorKeySequence();
        return QList<int>(seq.begin(), seq.end());
    }

private slots:
    void initTestCase() {
        testing::SetTestMode(true);
        InstallKeySequenceWatcher();
        QVERIFY(Watcher());
        // The watcher polls every 10 ms, and the timer must already be running before any test
        // types.
        QCOMPARE(Watcher()->timer()->interval(), 10);
        QVERIFY(Watcher()->timer()->isActive());
        // Installed before any key is typed, so every timing decision the watcher makes reads
        // `now_`.
        Watcher()->setClock([this] { return now_; });
        // A plain visible widget receives the keys typed outside any dialog.
        keyTarget_ = new QWidget;
        keyTarget_->show();
    }

    void cleanupTestCase() { delete keyTarget_; }

    void init() {
        testing::ResetModalTesting();
        // Sixty seconds is far beyond the 5-second gap, so steps left half done by the previous
        // test can no longer continue.
        now_ += 60'000; // any sequence from an earlier test has run out
        // Lets the watcher observe the clock jump before the test starts typing.
        Watcher()->checkKeys();
    }

    void cleanup() {
        // Every test must consume all scripts it pushed and raise no unexpected window. A leftover
        // script means the expected dialog never opened.
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
    }

    void photosAreSixDistinctPictures() {
        QList<QImage> images;
        // Each photo is compared with every earlier one, so n photos take n(n-1)/2 comparisons.
        for (int n = 1; n <= AuthorPhotoCount; ++n) {
            const QImage img = AuthorPhoto(n).toImage();
            QCOMPARE(img.size(), QSize(240, 320));
            QVERIFY(!img.isNull());
            for (const QImage &other : images)
                QVERIFY(img != other);
            images << img;
        }
        // Numbers just outside 1..6 must give null pixmaps.
        QVERIFY(AuthorPhoto(0).isNull());
        QVERIFY(AuthorPhoto(7).isNull());
    }

    // The program's About box: no version row, a "QR-код" button that runs the handler, and the
    // "Фото" button that opens the photo window cycling 6, 1, ..., 6.
    void programAboutBox() {
        int qrClicks = 0;
        QList<int> photos;
        QStringList texts;
        // Scripts run in the order they are pushed. This one handles the About box, and the next
        // one handles the photo window opened from inside it.
        testing::PushModalScript([&](QDialog *w) {
            QVERIFY(qobject_cast<AboutDialog *>(w));
            QCOMPARE(w->windowTitle(), QStringLiteral("О программе \"%1\"").arg(support::AppTitle()));
            QLabel *title = w->findChild<QLabel *>(QStringLiteral("Title"));
            QVERIFY(title);
            QCOMPARE(title->text(), support::AppTitle());
            QVERIFY(!FindLabel(w, QStringLiteral("Версия:")));
            QLabel *created = FindLabel(w, QStringLiteral("Дата создания:"));
            QVERIFY(created);
            // No description and no version: the first row starts right under the title.
            QCOMPARE(created->y(), title->height() + 16);
            QCOMPARE(ValueBeside(w, created)->text(), QStringLiteral("15.10.2014"));
            QCOMPARE(ValueBeside(w, FindLabel(w, QStringLiteral("Дата изменения:")))->text(),
                     QStringLiteral("24.05.2024"));
            QCOMPARE(ValueBeside(w, FindLabel(w, QStringLiteral("E-mail:")))->text(),
                     QStringLiteral("%1\n%2").arg(buildinfo::AuthorEmail1, buildinfo::AuthorEmail2));
            QCOMPARE(ValueBeside(w, FindLabel(w, QStringLiteral("Автор этой программы:")))->text(),
                     QStringLiteral("%1\n© %2").arg(buildinfo::AuthorName, buildinfo::AuthorHandle));

            QAbstractButton *ok = testing::FindButton(w, QStringLiteral("OK"));
            QAbstractButton *photo = testing::FindButton(w, QStringLiteral("Фото"));
            QAbstractButton *qr = testing::FindButton(w, QStringLiteral("QR-код"));
            QVERIFY(ok && photo && qr);
            // OK is the default button, so Enter closes the box.
            QVERIFY(static_cast<QPushButton *>(ok)->isDefault());
            // One column at the right edge: QR-код above Фото above OK.
            QCOMPARE(ok->geometry().right(), w->width() - 9);
            QVERIFY(qr->y() < photo->y() && photo->y() < ok->y());
            QVERIFY(ok->y() + ok->height() <= w->height());
            // Each label must end inside the dialog. The failing label's text is printed.
            for (QLabel *l : w->findChildren<QLabel *>())
                QVERIFY2(l->geometry().right() < w->width(), qPrintable(l->text()));

            // The handler passed below counts this click, and the count is checked after the box
            // closes.
            testing::ClickButton(w, QStringLiteral("QR-код"));
            testing::ClickButton(w, QStringLiteral("Фото")); // runs the next script
            // Read after the photo window has closed while the About box is still open.
            texts = testing::WindowText(w).split(u'\n');
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        testing::PushModalScript([&](QDialog *w) {
            auto *form = qobject_cast<PhotoWindow *>(w);
            QVERIFY(form);
            QCOMPARE(w->windowTitle(), QStringLiteral("Мое фото!"));
            QCOMPARE(w->size(), AuthorPhoto(6).size());
            QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Image"))->toolTip(),
                     QStringLiteral("Щелкните по картинке для смены фото"));
            photos = ClickThroughPhotos(form);
            w->close();
        });
        // Returns only after the scripts have closed both windows. A `QVERIFY` inside a script
        // returns from the lambda alone, so the values the scripts captured are checked again
        // here.
        ShowProgramAboutFromMenu(nullptr, [&] { ++qrClicks; });
        QCOMPARE(qrClicks, 1);
        QCOMPARE(photos, kCycle);
        QVERIFY(texts.contains(QStringLiteral("Мои координаты:")));
    }

    void notepadAboutBox() {
        testing::PushModalScript([](QDialog *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("О программе \"Блокнот\""));
            QLabel *title = w->findChild<QLabel *>(QStringLiteral("Title"));
            QLabel *description =
                FindLabel(w, QStringLiteral("Это подпрограмма, входящая в комплект основных программ"));
            QVERIFY(description);
            // The description starts at the left margin, 8 pixels under the title.
            QCOMPARE(description->x(), 8);
            QCOMPARE(description->y(), title->height() + 8);
            QLabel *version = FindLabel(w, QStringLiteral("Версия:"));
            QVERIFY(version);
            QCOMPARE(ValueBeside(w, version)->text(), QStringLiteral("2.1"));
            QCOMPARE(ValueBeside(w, FindLabel(w, QStringLiteral("Дата создания:")))->text(),
                     QStringLiteral("14.07.2015"));
            QCOMPARE(ValueBeside(w, FindLabel(w, QStringLiteral("Дата изменения:")))->text(),
                     QStringLiteral("21.04.2024"));
            QVERIFY(version->y() > description->y());
            // An empty handler yields no QR button, but the photo button stays.
            QVERIFY(!testing::FindButton(w, QStringLiteral("QR-код")));
            QVERIFY(testing::FindButton(w, QStringLiteral("Фото")));
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        // The empty last argument is the QR handler, which is why the script above finds no
        // "QR-код" button.
        ShowAboutBox(QStringLiteral("Блокнот"),
                     QStringLiteral("Это подпрограмма, входящая в комплект основных программ"),
                     QStringLiteral("2.1"), QStringLiteral("14.07.2015"), QStringLiteral("21.04.2024"), {});
    }

    void authorPage() {
        QList<int> photos;
        testing::PushModalScript([&](QDialog *w) {
            auto *form = qobject_cast<PhotoWindow *>(w);
            QVERIFY(form);
            QCOMPARE(w->windowTitle(), QString::fromUtf8(buildinfo::AuthorName));
            const QSize photo = AuthorPhoto(6).size();
            // The photo fills the left part and a 500-pixel text browser sits to its right, both
            // at photo height.
            QCOMPARE(w->size(), QSize(photo.width() + 500, photo.height()));
            auto *browser = w->findChild<QTextBrowser *>();
            QVERIFY(browser);
            QCOMPARE(browser->geometry(), QRect(photo.width(), 0, 500, photo.height()));
            QVERIFY(browser->openExternalLinks());
            const QString text = browser->toPlainText();
            QVERIFY(text.contains(QStringLiteral("Биография")));
            QVERIFY(text.contains(QString::fromUtf8(buildinfo::AuthorEmail2)));
            // The link target is checked in the HTML source because `toPlainText` keeps only the
            // visible address.
            QVERIFY(AuthorPageHtml().contains(QStringLiteral("mailto:%1").arg(buildinfo::AuthorEmail1)));
            // The watcher records the page while it is open. After it closes, `openPage` returns
            // null.
            QCOMPARE(Watcher()->openPage(), w);
            photos = ClickThroughPhotos(form);
            // Escape closes the page as it closes every window.
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        ShowAuthorPage();
        QCOMPARE(photos, kCycle);
        QCOMPARE(Watcher()->openPage(), nullptr);
    }

    // The 15 keys in order, each within 5 seconds of the one before, open the author page once;
    // typing them again while it is open opens no second page; Shift+Escape closes it.
    void keySequence_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<qint64>("pause"); // before step 8
        QTest::addColumn<bool>("opens");
        // Only the first seven keys are replaced by their Cyrillic counterparts. The rest stay as
        // in the Latin sequence.
        QList<int> russian = LatinKeys();
        // The same keys with the Russian layout: Я Ш Т Ы Щ К Ф.
        const QList<int> cyrillic{0x042F, 0x0428, 0x0422, 0x042B, 0x0429, 0x041A, 0x0424};
        for (int i = 0; i < cyrillic.size(); ++i)
            russian[i] = cyrillic[i];
        QTest::newRow("in order") << LatinKeys() << qint64(0) << true;
        QTest::newRow("russian layout") << russian << qint64(0) << true;
        // 100 + 4899 = 4999 ms between steps 7 and 8, just inside the limit.
        QTest::newRow("pause just under 5 s") << LatinKeys() << qint64(4899) << true;
        // 100 + 4900 = 5000 ms counts as too late.
        QTest::newRow("pause of 5 s") << LatinKeys() << qint64(4900) << false;
    }
    void keySequence() {
        QFETCH(QList<int>, keys);
        QFETCH(qint64, pause);
        QFETCH(bool, opens);
        int pages = 0;
        if (opens) {
            // Runs when the watcher opens the page, while `TypeSequence` below is still on the
            // stack.
            testing::PushModalScript([&](QDialog *page) {
                ++pages;
                QCOMPARE(Watcher()->openPage(), page);
                // The full sequence typed inside the page must not open another page. `pages`
                // staying 1 proves it.
                TypeSequence(page, LatinKeys(), 100);
                // Lets any queued opening happen before the page is checked.
                QCoreApplication::processEvents();
                QVERIFY(page->isVisible());
                // Closed by the watcher's own timer, which keeps ticking inside the modal window.
                QTest::keyPress(page, Qt::Key_Shift, Qt::ShiftModifier);
                QTest::keyPress(page, Qt::Key_Escape, Qt::ShiftModifier);
                QTRY_VERIFY_WITH_TIMEOUT(!page->isVisible(), 2000);
                QTest::keyRelease(page, Qt::Key_Escape, Qt::ShiftModifier);
                QTest::keyRelease(page, Qt::Key_Shift, Qt::NoModifier);
            });
        }
        // Typed at the plain widget. On success the page opens and closes within this call.
        TypeSequence(keyTarget_, keys, 100, pause);
        if (opens) {
            QTRY_COMPARE(pages, 1);
            QCOMPARE(Watcher()->openPage(), nullptr);
        } else {
            // After a late step neither step 8 nor step 1 is done, so progress is dropped entirely
            // rather than kept at step 7.
            QVERIFY(!Watcher()->stepDone(8));
            QVERIFY(!Watcher()->stepDone(1));
        }
        // Nothing more opens afterwards.
        QTest::qWait(50);
        QCOMPARE(pages, opens ? 1 : 0);
    }

    // A key out of order does not count, and neither does the sequence without Shift.
    void stepsNeedTheirOrder() {
        const QList<int> keys = LatinKeys();
        // Without Shift the first key does not count as step 1.
        Type(keyTarget_, keys[0]); // no Shift
        QVERIFY(!Watcher()->stepDone(1));
        QTest::keyPress(keyTarget_, Qt::Key_Shift, Qt::ShiftModifier);
        Type(keyTarget_, keys[0], Qt::ShiftModifier);
        QTest::keyRelease(keyTarget_, Qt::Key_Shift, Qt::NoModifier);
        QVERIFY(Watcher()->stepDone(1));
        // A key typed out of order is ignored, but it does not erase step 1.
        Type(keyTarget_, keys[2]); // step 3 before step 2
        QVERIFY(!Watcher()->stepDone(3));
        // Step 2 still counts after the stray key. Step 3 stays undone because its key came too
        // early.
        Type(keyTarget_, keys[1]);
        QVERIFY(Watcher()->stepDone(2));
        QVERIFY(!Watcher()->stepDone(3));
    }
};

ZINSORA_TEST_MAIN(TestAbout)
#include "tst_about.moc"
