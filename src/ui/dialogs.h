// The program's message and input windows. Every modal window is scriptable in tests through
// the test hooks declared at the end.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

using DialogKind = quint8;   // 0 warning, 1 error, 2 information, 3 question, 4 plain
using DialogResult = quint8; // 1..3 = button pressed, 0 = closed without a button

QString DialogCaption(const QString &text);
DialogResult ShowDialog(const QString &caption, const QString &text, const QString &button1,
                        const QString &button2, const QString &button3, DialogKind kind);
DialogResult ShowError(const QString &caption, const QString &text);
DialogResult ShowNotice(const QString &caption, const QString &text);
DialogResult AskYesNo(const QString &caption, const QString &text);
void ShowPlainMessage(const QString &caption, const QString &text);

using ButtonHandler = std::function<void(QWidget *dialog, int row)>;
void InputDialog(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                 const QStringList &masks, const QList<QChar> &passwordChars,
                 const QStringList &buttonCaptions, const QList<ButtonHandler> &buttonHandlers,
                 QStringList &result);
void InputTexts(const QString &caption, const QStringList &prompts, const QStringList &defaults,
                const QStringList &masks, const QList<QChar> &passwordChars, QStringList &result);
QString InputText(const QString &caption, const QString &prompt, const QString &def,
                  const QString &mask, QChar passwordChar);
qint64 InputNumber(const QString &caption, const QString &prompt, qint64 def);

// Installs the standard error box as the handler of failed number conversions.
void InstallConvertErrorBox();

} // namespace ui
