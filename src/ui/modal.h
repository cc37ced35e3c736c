// Every modal window and file dialog of the program goes through these functions, so that tests
// can script them: a test queues what the next window should do; a modal window that appears
// with nothing queued (while testing) is logged as unexpected and closed at once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

// Shows the dialog modally and returns QDialog::exec()'s result.
int ExecModal(QDialog *dialog);
// File dialogs (Russian, the toolkit's own). Empty text = cancelled.
QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &filter);

namespace testing {
// The script runs once the next modal window is shown; it acts on it (fills edits, clicks a button,
// closes it). Scripts run in the order queued.
using ModalScript = std::function<void(QDialog *window)>;
void PushModalScript(ModalScript script);
// Answer for the next file dialog ("" = cancel).
void PushFileName(const QString &fileName);
// True while testing (ZINSORA_TEST=1 or enabled explicitly): unexpected windows are closed.
void SetTestMode(bool on);
bool TestMode();
int PendingScripts();
// Captions and texts of windows that appeared with nothing queued; cleared by TakeUnexpected().
QStringList TakeUnexpected();
// Helpers for scripts.
void ClickButton(QDialog *window, const QString &text);
} // namespace testing

} // namespace ui
