// The program's message windows: the common message window with an icon and a sound by its
// kind, its wrappers for errors, notices and yes/no questions, and the plain message box. Every
// one of them is scriptable in tests through the hooks of ui/modal.h.
#pragma once

#include <QString>

namespace ui {

// What a message window tells: it chooses the icon and the event sound. A plain window has
// neither, and its text starts at the left margin.
enum class DialogKind : quint8 { Warning, Error, Information, Question, Plain };

// How a message window was closed: by its first, second or third button (messageButton1..3),
// or without a button (the title-bar close, or Escape where no button cancels).
enum class DialogResult : quint8 { Closed, First, Second, Third };

// Empty text -> the application title; "+rest" -> "<title>: rest"; anything else unchanged.
QString DialogCaption(const QString &text);
// The common message window: icon and event sound by kind, buttons filled from the left
// (no caption at all gives one "OK"), objects named iconLabel, messageLabel, messageButton1..3.
// Enter presses the first button; Escape presses "Отмена", "Нет" or "Закрыть" (the only button when there is
// one button; otherwise it closes the window without a button); the title-bar close gives Closed.
DialogResult ShowDialog(const QString &caption, const QString &text, const QString &button1,
                        const QString &button2, const QString &button3, DialogKind kind);
// An error with one "OK".
DialogResult ShowError(const QString &caption, const QString &text);
// Information with one "OK".
DialogResult ShowNotice(const QString &caption, const QString &text);
// A question with "Да" (First) and "Нет" (Second).
DialogResult AskYesNo(const QString &caption, const QString &text);
// The standard message box without an icon and with one "OK"; an empty caption gives the
// application title (no "+" rule).
void ShowPlainMessage(const QString &caption, const QString &text);

// Installs the standard error box (error icon, the application title, one "OK") as the
// handler of failed number conversions.
void InstallConvertErrorBox();

} // namespace ui
