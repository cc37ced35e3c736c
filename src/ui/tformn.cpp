/*
 * Fixed-size dialog: SetClientSize pins its size, and keyPressEvent swallows a bare Escape while
 * escapeCloses_ is false, so QDialog never closes it that way.
 */
#include "ui/tformn.h"

#include <QKeyEvent>

namespace ui {

TFormN::TFormN(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setSizeGripEnabled(false);
}

void TFormN::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TFormN::keyPressEvent(QKeyEvent *event) {
    // With any modifier held the check fails, and the key goes to QDialog's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !escapeCloses_) {
        event->accept(); // no cancel button: Escape does nothing
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
