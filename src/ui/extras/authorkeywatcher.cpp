// The watcher of the hidden key sequence.
#include "ui/extras/authorkeywatcher.h"

#include "ui/extras/aboutdialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {
constexpr qint64 kStepPauseMs = 5000;
} // namespace

const std::array<int, AuthorKeyCount> &AuthorKeySequence() {
    // Shift+Z, the letters I N S O R A, then the digits of the program's first date, 15.10.2014.
    static const std::array<int, AuthorKeyCount> keys = {
        Qt::Key_Z, Qt::Key_I, Qt::Key_N, Qt::Key_S, Qt::Key_O, Qt::Key_R, Qt::Key_A, Qt::Key_1,
        Qt::Key_5, Qt::Key_1, Qt::Key_0, Qt::Key_2, Qt::Key_0, Qt::Key_1, Qt::Key_4};
    return keys;
}

namespace {
AuthorKeyWatcher *theWatcher = nullptr;

qint64 SteadyNow() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

AuthorKeyWatcher::AuthorKeyWatcher(QObject *parent) : QObject(parent), clock_(SteadyNow) {
    clearSteps();
    lastStepTime_ = clock_() - kStepPauseMs;
    openPage_ = nullptr;
    timer_ = new QTimer(this);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &AuthorKeyWatcher::checkKeys);
    timer_->start();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (!theWatcher)
        theWatcher = this;
}

AuthorKeyWatcher::~AuthorKeyWatcher() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (theWatcher == this)
        theWatcher = nullptr;
}

AuthorKeyWatcher *AuthorKeyWatcher::Instance() {
    return theWatcher;
}

void AuthorKeyWatcher::setClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(SteadyNow);
}

bool AuthorKeyWatcher::stepDone(int step) const {
    return step >= 1 && step <= AuthorKeyCount && stepsDone_[size_t(step - 1)];
}

bool AuthorKeyWatcher::keyDown(int key) const {
    return down_.contains(CanonicalKey(key));
}

void AuthorKeyWatcher::clearSteps() {
    stepsDone_.fill(false);
}

int AuthorKeyWatcher::CanonicalKey(int key) {
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    if ((key >= 0x0410 && key <= 0x044F) || key == 0x0401 || key == 0x0451) {
        // The Russian layout over the Latin one, key by key.
        static const QString cyrillic = QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
        static const char latin[] = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`";
        const qsizetype i = cyrillic.indexOf(QChar(char16_t(key)).toUpper());
        if (i >= 0)
            return latin[i];
    }
    return key;
}

bool AuthorKeyWatcher::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        const bool press = event->type() != QEvent::KeyRelease;
        if (!press && ke->isAutoRepeat())
            break; // the key is still held
        const int key = CanonicalKey(ke->key());
        if (key == Qt::Key_Shift)
            shiftDown_ = press;
        else
            shiftDown_ = ke->modifiers().testFlag(Qt::ShiftModifier);
        if (key == 0 || key == Qt::Key_unknown)
            break;
        if (press)
            down_.insert(key);
        else
            down_.remove(key);
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Keys released in another program never reach this one.
        down_.clear();
        shiftDown_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AuthorKeyWatcher::checkKeys() {
    const auto &keys = AuthorKeySequence();
    const qint64 now = clock_();
    if (shiftDown_ && down_.contains(keys[0])) {
        stepsDone_[0] = true;
        lastStepTime_ = now;
    }
    if (now - lastStepTime_ < kStepPauseMs) {
        for (size_t k = 1; k < keys.size(); ++k) {
            if (!down_.contains(keys[k]))
                continue;
            bool before = true;
            for (size_t j = 0; j < k && before; ++j)
                before = stepsDone_[j];
            if (before) {
                stepsDone_[k] = true;
                lastStepTime_ = now;
            }
        }
        const bool complete = std::all_of(stepsDone_.begin(), stepsDone_.end(), [](bool b) { return b; });
        if (complete) {
            // A sequence typed while the page is open is used up as well, so closing the page
            // does not bring it straight back.
            clearSteps();
            if (!openPage_ && !openPending_) {
                openPending_ = true;
                // Opened from the event loop rather than from inside the tick, so that the timer
                // keeps ticking (and Shift+Escape keeps working) while the page is open.
                QMetaObject::invokeMethod(this, &AuthorKeyWatcher::openAuthorPage, Qt::QueuedConnection);
            }
        }
    } else {
        clearSteps();
    }
    if (shiftDown_ && down_.contains(Qt::Key_Escape) && openPage_ && openPage_->isVisible())
        openPage_->close();
}

void AuthorKeyWatcher::openAuthorPage() {
    openPending_ = false;
    if (openPage_)
        return;
    ShowAuthorPage();
}

} // namespace ui
