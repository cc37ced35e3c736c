// Placeholder until the QR window lands; replaced by formqr.cpp.
#include "ui/forms.h"
namespace ui {
void ShowContactQR(QWidget *) {}
}
