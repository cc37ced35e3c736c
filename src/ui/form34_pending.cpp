// Placeholder until the calculator windows land; replaced by form3.cpp and form4.cpp.
#include "ui/forms.h"
namespace ui {
QDialog *CreateForm3(QWidget *) { return nullptr; }
QDialog *CreateForm4(QWidget *) { return nullptr; }
}
