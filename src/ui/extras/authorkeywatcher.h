// The watcher of the hidden key sequence that opens the author page from anywhere in the program.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <array>
#include <functional>

class QDialog;
class QEvent;
class QTimer;

namespace ui {

// Qt key codes: step 1 counts only with Shift held, steps 2-7 are letters, steps 8-15 digits
// (main keyboard or numeric keypad).
inline constexpr int AuthorKeyCount = 15;
const std::array<int, AuthorKeyCount> &AuthorKeySequence();

// It keeps track of which keys are down (an event filter on the whole application, so it sees
// the keys in every window, modal ones included) and applies the sequence rules on every tick of
// its 10 ms timer:
// - Shift with step 1 down starts the sequence;
// - each further step counts when its key is down and every step before it has counted, no later
//   than 5 seconds after the step before; a pause of 5 seconds or more starts it all over;
// - the complete sequence opens the author page, unless one is open already;
// - Shift with Escape closes the open author page.
// Keys are taken by their place on the keyboard, so the Russian layout works as well.
class AuthorKeyWatcher : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds on a steady scale

    explicit AuthorKeyWatcher(QObject *parent = nullptr);
    ~AuthorKeyWatcher() override;

    // The one watcher of the program (null before it is created).
    static AuthorKeyWatcher *Instance();

    // The open author page, null when none.
    QDialog *openPage() const { return openPage_.data(); }
    void setOpenPage(QDialog *page) { openPage_ = page; }

    // One tick of the timer: the sequence rules applied to the keys down now.
    void checkKeys();
    QTimer *timer() const { return timer_; }

    // Tests: the clock that the 5-second rule reads; an empty function restores the steady clock.
    void setClock(Clock clock);
    bool stepDone(int step) const; // 1..15
    bool keyDown(int key) const;
    bool shiftDown() const { return shiftDown_; }

    // The key code by its place on the keyboard: Cyrillic letters of the Russian layout give the
    // Latin letter on the same key, lower-case letters their upper-case code.
    static int CanonicalKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearSteps();
    void openAuthorPage();

    std::array<bool, AuthorKeyCount> stepsDone_{};
    qint64 lastStepTime_ = 0;
    QPointer<QDialog> openPage_;
    QTimer *timer_ = nullptr;
    Clock clock_;
    QSet<int> down_;
    bool shiftDown_ = false;
    bool openPending_ = false;
};

} // namespace ui
