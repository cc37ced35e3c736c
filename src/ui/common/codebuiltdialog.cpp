#include "ui/common/codebuiltdialog.h"

#include <QKeyEvent>

namespace ui {

CodeBuiltDialog::CodeBuiltDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setSizeGripEnabled(false);
}

void CodeBuiltDialog::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void CodeBuiltDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        done(escapeResult_); // a window that refuses to close (unsaved text) asks first
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
