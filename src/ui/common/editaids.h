// Small aids for typed fields: the redo key every user expects, and a calendar to pick a date
// from instead of typing it.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

// Ctrl+Y redoes in the field or text box, as Ctrl+Shift+Z does (the toolkit gives only the
// latter on Linux). Works for QLineEdit, QPlainTextEdit and QTextEdit.
void AddRedoKey(QWidget *edit);
// The same for every field and text box of a window.
void AddRedoKeys(QWidget *window);

// A small button for beside a date field ("dd.mm.yyyy", masked or not): it opens a calendar with
// Russian month and day names, Monday first, at the field's date (today when the field holds
// none); the day picked goes into the field as typing would put it (one undo step). The button's
// object name is the field's with "Calendar" after it; the calendar's is "CalendarPopup".
QWidget *NewCalendarButton(QLineEdit *field, QWidget *parent);

} // namespace ui
