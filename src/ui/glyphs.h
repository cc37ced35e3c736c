// The toolkit's standard pictures for picture buttons (the widgets' own style icons).
#pragma once

class QAbstractButton;

namespace ui {

// kind 0 removes the picture; 1..10: OK, Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All.
// Other kinds change nothing. The disabled look is derived from the same picture.
void SetStandardGlyph(QAbstractButton *button, int kind);

} // namespace ui
