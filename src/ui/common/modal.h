// Every modal window and file dialog of the program goes through these functions, so that tests
// can script them: a test queues what the next window should do; a modal window that appears
// with nothing queued (while testing) is logged as unexpected and closed at once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace ui {

// A caption as the user reads it: "&" marks a mnemonic, "&&" stands for "&".
QString StripMnemonics(const QString &text);

// Shows the dialog modally and returns QDialog::exec()'s result.
// While testing, the next queued script runs on the window once it is shown (nested modal
// windows opened by a script take the scripts queued after it); with nothing queued the window
// is logged as unexpected and closed with result 0. A window that its script leaves open is
// logged and closed the same way, so a test never waits for a user.
int ExecModal(QDialog *dialog);
// File dialogs (Russian, the toolkit's own). Empty text = cancelled.
// The filter is given as pairs "description|pattern|description|pattern" (patterns separated
// by ';'); ConvertFileFilter turns it into the toolkit's form. The save dialog does not ask
// before an existing file is replaced.
QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &filter);
// The same, starting at the suggested file (its folder and name).
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &suggested);
// The window a file dialog asked for by parent opens over: the nearest shown window of parent's
// own or of the windows it belongs to (a dialog that asks before it shows has none of its own).
QWidget *FileDialogOwner(QWidget *parent);
// "Desc (*.zsr)|*.zsr|Все файлы (*.*)|*.*" -> "Desc (*.zsr);;Все файлы (*)". A text without "|"
// is returned unchanged. "*.*" becomes "*" (files without an extension are listed too).
QString ConvertFileFilter(const QString &pipeFilter);

namespace testing {
// The script runs once the next modal window is shown; it acts on it (fills edits, clicks a button,
// closes it). Scripts run in the order queued.
using ModalScript = std::function<void(QDialog *window)>;
void PushModalScript(ModalScript script);
// Answer for the next file dialog ("" = cancel).
void PushFileName(const QString &fileName);
// Test mode, turned on by a test program before its first test (tests/common/test_main.h):
// modal windows and file dialogs take the queued answers, unexpected windows are closed, and
// (platform::testing) no real process is started and no sound played.
void SetTestMode(bool on);
bool TestMode();
int PendingScripts();
int PendingFileNames();
// Drops queued scripts and file names and clears the unexpected log (call between tests).
void ResetModalTesting();
// Captions and texts of windows that appeared with nothing queued; cleared by TakeUnexpected().
// ClickButton failures and windows left open by their script are logged here too.
QStringList TakeUnexpected();
// Helpers for scripts.
// Clicks the button whose caption (ignoring '&' mnemonics) is text; logs when there is none.
void ClickButton(QDialog *window, const QString &text);
QAbstractButton *FindButton(QWidget *window, const QString &text);
// The texts of the window's labels in creation order, joined by "\n" (message windows: the message).
QString WindowText(QWidget *window);
} // namespace testing

} // namespace ui
