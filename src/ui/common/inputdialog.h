// The program's input windows: rows of prompts with edit boxes (masked or hidden entry, an optional
// side button per row), and the one-text and whole-number questions built on them. Scriptable in
// tests through the hooks of ui/modal.h.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// The input window: one row per element of the longest of prompts, defaults and masks.
// Row i has the edit box "inputEdit<i+1>" and the side button "choiceButton<i+1>" (shown only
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

} // namespace ui
