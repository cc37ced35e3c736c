// The About box of the program and of its notepad, the photo window, the author page and the
// watcher of the hidden key sequence that opens the author page from anywhere in the program.
#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <array>
#include <functional>

class QDialog;
class QEvent;
class QTimer;

namespace ui {

// The click handler of the "QR-код" button; an empty function means no such button.
using AboutQrHandler = std::function<void()>;

// The modal About window; every text may be empty.
void ShowAboutBox(const QString &name, const QString &description, const QString &version,
                  const QString &created, const QString &modified, const AboutQrHandler &qrClick);
// ShowAboutBox with the application title and no description.
void ShowProgramAbout(const QString &version, const QString &created, const QString &modified,
                      const AboutQrHandler &qrClick);
// The modal photo window: a click on the picture shows the next of the six photos.
void ShowPhotos();
// The modal author page: a photo beside the page text.
void ShowAuthorPage();

// Content fixed in the build.
inline constexpr int AuthorPhotoCount = 6;
QImage AuthorPhoto(int number); // 1..6 (a null image otherwise)
QString AuthorPageHtml();
// Qt key codes: step 1 counts only with Shift held, steps 2-7 are letters, steps 8-15 digits
// (main keyboard or numeric keypad).
inline constexpr int AuthorKeyCount = 15;
const std::array<int, AuthorKeyCount> &AuthorKeySequence();

// The holder of the six pictures, created while a photo window is open.
class TNewForm {
public:
    TNewForm();
    // ImageFIO1 ... ImageFIO6; a null picture for any other number.
    QPixmap ImageFIO(int number) const;

private:
    std::array<QPixmap, AuthorPhotoCount> images_;
};

// The watcher of the hidden key sequence. It keeps track of which keys are down (an event filter
// on the whole application, so it sees the keys in every window, modal ones included) and applies
// the sequence rules on every tick of its 10 ms timer:
// - Shift with step 1 down starts the sequence;
// - each further step counts when its key is down and every step before it has counted, no later
//   than 5 seconds after the step before; a pause of 5 seconds or more starts it all over;
// - the complete sequence opens the author page, unless one is open already;
// - Shift with Escape closes the open author page.
// Keys are taken by their place on the keyboard, so the Russian layout works as well.
class TFotoAutor : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds on a steady scale

    explicit TFotoAutor(QObject *parent = nullptr);
    ~TFotoAutor() override;

    // The one watcher of the program (null before it is created).
    static TFotoAutor *Instance();

    // The open author page, null when none.
    QDialog *FormHandle() const { return AFormHandle.data(); }
    void SetFormHandle(QDialog *page) { AFormHandle = page; }

    // Timer1's tick.
    void Tick();
    QTimer *Timer1() const { return timer1_; }

    // Tests: the clock that the 5-second rule reads; an empty function restores the steady clock.
    void SetClock(Clock clock);
    bool StepDone(int step) const; // 1..15
    bool KeyDown(int key) const;
    bool ShiftDown() const { return shiftDown_; }

    // The key code by its place on the keyboard: Cyrillic letters of the Russian layout give the
    // Latin letter on the same key, lower-case letters their upper-case code.
    static int CanonicalKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ClearSteps();
    void OpenAuthorPage();

    std::array<bool, AuthorKeyCount> klawa{};
    qint64 times = 0;
    QPointer<QDialog> AFormHandle;
    QTimer *timer1_ = nullptr;
    Clock clock_;
    QSet<int> down_;
    bool shiftDown_ = false;
    bool openPending_ = false;
};

} // namespace ui
