#include "ui/common/glyphs.h"

#include <QAbstractButton>
#include <QStyle>
#include <iterator>

namespace ui {

namespace {

struct GlyphPictures {
    QStyle::StandardPixmap picture;
    const char *themeName;           // the desktop icon theme's name for it
    QStyle::StandardPixmap fallback; // styles without the first picture have this one
};

} // namespace

void SetStandardGlyph(QAbstractButton *button, StandardGlyph glyph) {
    if (!button)
        return;
    if (glyph == StandardGlyph::None) {
        button->setIcon(QIcon());
        return;
    }
    // In the order of StandardGlyph from Ok.
    static const GlyphPictures glyphs[] = {
        {QStyle::SP_DialogOkButton, "dialog-ok", QStyle::SP_DialogApplyButton},
        {QStyle::SP_DialogCancelButton, "dialog-cancel", QStyle::SP_DialogCloseButton},
        {QStyle::SP_DialogHelpButton, "help-contents", QStyle::SP_MessageBoxQuestion},
        {QStyle::SP_DialogYesButton, "dialog-ok", QStyle::SP_DialogApplyButton},
        {QStyle::SP_DialogNoButton, "dialog-cancel", QStyle::SP_DialogCancelButton},
        {QStyle::SP_DialogCloseButton, "window-close", QStyle::SP_DialogCancelButton},
        {QStyle::SP_DialogAbortButton, "process-stop", QStyle::SP_BrowserStop},
        {QStyle::SP_DialogRetryButton, "view-refresh", QStyle::SP_BrowserReload},
        {QStyle::SP_DialogIgnoreButton, "go-next", QStyle::SP_MediaSkipForward},
        {QStyle::SP_DialogYesToAllButton, "edit-select-all", QStyle::SP_DialogApplyButton},
    };
    const int index = static_cast<int>(glyph) - static_cast<int>(StandardGlyph::Ok);
    if (index < 0 || index >= static_cast<int>(std::size(glyphs)))
        return;
    const GlyphPictures &g = glyphs[index];
    QStyle *style = button->style();
    QIcon icon = style->standardIcon(g.picture, nullptr, button);
    if (icon.isNull())
        icon = QIcon::fromTheme(QString::fromLatin1(g.themeName));
    if (icon.isNull())
        icon = style->standardIcon(g.fallback, nullptr, button);
    // QIcon derives the disabled look from the same picture.
    button->setIcon(icon);
}

} // namespace ui
