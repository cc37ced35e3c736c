// The toolkit's standard pictures for picture buttons (the widgets' own style icons).
#pragma once

class QAbstractButton;

namespace ui {

// The standard pictures of picture buttons; None removes the picture.
enum class StandardGlyph { None, Ok, Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All };

// Gives the button the picture; the disabled look is derived from the same picture.
void SetStandardGlyph(QAbstractButton *button, StandardGlyph glyph);

} // namespace ui
