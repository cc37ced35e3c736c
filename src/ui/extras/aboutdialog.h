// The About box of the program and of its notepad, the photo window and the author page.
#pragma once

#include "ui/common/codebuiltdialog.h"

#include <QPixmap>
#include <QString>

#include <functional>

class QLabel;

namespace ui {

// The click handler of the "QR-код" button; an empty function means no such button.
using AboutQrHandler = std::function<void()>;

// The About box: the title, an optional description, the dates, the author's contacts and the
// buttons "OK", "Фото" (the photo window) and, with a handler, "QR-код". Every text may be empty.
class AboutDialog : public CodeBuiltDialog {
    Q_OBJECT
public:
    AboutDialog(const QString &name, const QString &description, const QString &version,
                const QString &created, const QString &modified, const AboutQrHandler &qrClick,
                QWidget *parent = nullptr);
};

// The window of the author's photos: a click on the picture shows the next one (6, 1, 2, ..., 6).
// The photo window alone, or the author page with the page text beside the picture.
class PhotoWindow : public CodeBuiltDialog {
    Q_OBJECT
public:
    enum class Kind { Photos, AuthorPage };
    explicit PhotoWindow(Kind kind, QWidget *parent = nullptr);

    int shownPhoto() const { return shownPhoto_; } // 1..6
    void showNextPhoto();

private:
    Kind kind_;
    int shownPhoto_ = 6;
    QLabel *picture_ = nullptr;
};

// The modal About window; every text may be empty.
void ShowAboutBox(const QString &name, const QString &description, const QString &version,
                  const QString &created, const QString &modified, const AboutQrHandler &qrClick);
// ShowAboutBox with the application title and no description.
void ShowProgramAbout(const QString &version, const QString &created, const QString &modified,
                      const AboutQrHandler &qrClick);
// The modal photo window.
void ShowPhotos();
// The modal author page: a photo beside the page text. While it is open, the key watcher
// (AuthorKeyWatcher) knows it, so that Shift+Escape closes it.
void ShowAuthorPage();

// Content fixed in the build.
inline constexpr int AuthorPhotoCount = 6;
QPixmap AuthorPhoto(int number); // 1..6, from the resources (a null picture otherwise)
QString AuthorPageHtml();

} // namespace ui
