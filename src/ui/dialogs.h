// The program's message and input windows. Every modal window is scriptable in tests through
// the hooks of ui/modal.h.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

using DialogKind = quint8;   // 0 warning, 1 error, 2 information, 3 question, 4 plain
using DialogResult = quint8; // 1..3 = button pressed, 0 = closed without a button

// Empty text -> the application title; "+rest" -> "<title>: rest"; anything else unchanged.
QString DialogCaption(const QString &text);
// The common message window: icon and event sound by kind, buttons filled from the left
// (no caption at all gives one "OK"), objects named Image1, Label1, Button1..Button3.
// Enter presses Button1; Escape presses "Отмена", "Нет" or "Закрыть" (the only button when there is one
// button; otherwise it closes the window with 0); the title-bar close gives 0.
DialogResult ShowDialog(const QString &caption, const QString &text, const QString &button1,
                        const QString &button2, const QString &button3, DialogKind kind);
DialogResult ShowError(const QString &caption, const QString &text);
DialogResult ShowNotice(const QString &caption, const QString &text);
DialogResult AskYesNo(const QString &caption, const QString &text);
// The standard message box without an icon and with one "OK"; an empty caption gives the
// application title (no "+" rule).
void ShowPlainMessage(const QString &caption, const QString &text);

// The input window: one row per element of the longest of prompts, defaults and masks.
// Row i has the edit box "FormMaskEdit<i+1>" and the side button "FormButton<i+1>" (shown only
// when the row has a handler, which gets the window and the 0-based row). Masks are given in the
// classic masked-edit form "mask;keep-literals;blank" (e.g. "!99/99/9999;1;_", '/' being the date separator
// '.') and are converted to the toolkit's input masks ("00.00.0000;_"); the text always keeps
// the literals. A password character other than 0 hides the entry behind that character.
// "OK" with every row blank shows "Пожалуйста, введите требуемые данные!" and keeps the window
// open; otherwise result receives the rows' texts, blanks trimmed. "Отмена" / close: empty result.
using ButtonHandler = std::function<void(QWidget *dialog, int row)>;
void InputDialog(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                 const QStringList &masks, const QList<QChar> &passwordChars,
                 const QStringList &buttonCaptions, const QList<ButtonHandler> &buttonHandlers,
                 QStringList &result);
void InputTexts(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                const QStringList &masks, const QList<QChar> &passwordChars, QStringList &result);
QString InputText(const QString &caption, const QString &prompt, const QString &def, const QString &mask,
                  QChar passwordChar);
qint64 InputNumber(const QString &caption, const QString &prompt, qint64 def);

// Installs the standard error box (error icon, the application title, one "OK") as the
// handler of failed number conversions.
void InstallConvertErrorBox();

// How long a hint stays while the mouse rests on its control (the toolkit's own time, a few
// seconds, is too short to read a long hint).
constexpr int kHintDuration = 10 * 60 * 1000;
// Gives every control of the window that has a hint the long showing time.
void KeepHintsWhileHovered(QWidget *window);
// Keeps a window inside the free area of its screen: a window larger than the area shrinks to
// it (as far as its minimum size lets it), a window partly off the area moves back onto it.
void FitIntoScreen(QWidget *window);

} // namespace ui
