// The window class of every window built in code: a plain dialog with a fixed border.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QKeyEvent;

namespace ui {

// A window with a fixed dialog border, centred on the screen when shown without a parent.
// Escape ends it with the escape result: 0 (as the title-bar close button) unless a window with a
// cancelling button ("Отмена", "Нет", "Закрыть", or its only "OK") sets that button's result.
// Enter presses the default button; the title-bar close button rejects it (result 0).
class CodeBuiltDialog : public QDialog {
    Q_OBJECT
public:
    explicit CodeBuiltDialog(QWidget *parent = nullptr);

    // Fixes the size of the client area (the window cannot be resized by the user).
    void SetClientSize(int width, int height);
    void SetEscapeResult(int result) { escapeResult_ = result; }
    int EscapeResult() const { return escapeResult_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int escapeResult_ = Rejected;
};

} // namespace ui
