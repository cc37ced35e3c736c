// The toolkit's standard pictures for picture buttons. Built with the widgets (src/ui/glyphs.cpp),
// so only window code, which links the widgets, calls it.
#pragma once

class QAbstractButton;

namespace platform {

// kind 0 removes the picture; 1..10: OK, Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All.
// Other kinds change nothing. The disabled look is derived from the same picture.
void SetStandardGlyph(QAbstractButton *button, int kind);

} // namespace platform
