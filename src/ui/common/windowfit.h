// How the program's windows sit on the screen and keep their hints readable.
#pragma once

class QWidget;

namespace ui {

// How long a hint stays while the mouse rests on its control (the toolkit's own time, a few
// seconds, is too short to read a long hint).
constexpr int kHintDuration = 10 * 60 * 1000;
// Gives every control of the window that has a hint the long showing time.
void KeepHintsWhileHovered(QWidget *window);
// Keeps a window inside the free area of its screen: a window larger than the area shrinks to
// it (as far as its minimum size lets it), a window partly off the area moves back onto it.
void FitIntoScreen(QWidget *window);

} // namespace ui
