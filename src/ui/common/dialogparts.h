// The pieces that the code-built message and input windows share: their line breaks, a label that
// wraps at a width and takes the size of its text, and the standard button size.
#pragma once

#include <QLabel>
#include <QSize>
#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace ui {

inline constexpr int kMinButtonWidth = 75;
inline constexpr int kMinButtonHeight = 25;

// Message texts use CR LF; the toolkit breaks lines at LF only.
QString DisplayText(const QString &text);

// A button's size: its own, at least the standard 75 x 25.
QSize ButtonSize(const QPushButton *button);

// The "OK" (the default button, object name ButtonOK) and "Отмена" (ButtonCancel) of a dialog built
// with layouts: they accept and reject it.
QDialogButtonBox *NewOkCancelButtons(QDialog *dialog);

// A plain-text label that is word-wrapped at a given width and then takes the size of the
// wrapped text. A word wider than the wrap width is broken inside the word, so the window
// never grows beyond the wrap width.
class WrappedLabel : public QLabel {
public:
    WrappedLabel(const QString &text, int wrapWidth, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int flags_ = 0;
};

} // namespace ui
