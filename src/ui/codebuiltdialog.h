// The window class of every window built in code: a plain dialog with a fixed border.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QKeyEvent;

namespace ui {

// A window with a fixed dialog border, centred on the screen when shown without a parent.
// Escape does not close it unless SetEscapeCloses(true) (a form without a cancel button);
// Enter presses the default button; the title-bar close button rejects it (result 0).
class CodeBuiltDialog : public QDialog {
    Q_OBJECT
public:
    explicit CodeBuiltDialog(QWidget *parent = nullptr);

    // Fixes the size of the client area (the window cannot be resized by the user).
    void SetClientSize(int width, int height);
    void SetEscapeCloses(bool on) { escapeCloses_ = on; }
    bool EscapeCloses() const { return escapeCloses_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool escapeCloses_ = false;
};

} // namespace ui
