// The notepad: a small plain-text editor window ("Блокнот") for help texts and text files.
// Its window size, font size and word wrap are kept per user under "<program>\NotePad".
#pragma once

#include "ui/common/settingkeys.h"

#include "ui/common/codebuiltdialog.h"

#include <QStringList>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;

namespace ui {

// "<program file name without extension>\NotePad" (under "Software\" of the per-user store).
QString NotepadKey();

// The notepad window. Files are list files: Windows-1251, CR LF.
class NotepadWindow : public CodeBuiltDialog {
    Q_OBJECT
public:
    static constexpr int DefaultWidth = int(keys::NotepadWidth.defaultValue);
    static constexpr int DefaultHeight = int(keys::NotepadHeight.defaultValue);
    static constexpr int DefaultFontSize = int(keys::NotepadFontSize.defaultValue);
    static constexpr int MaxFontSize = int(keys::NotepadFontSize.maximum);

    explicit NotepadWindow(QWidget *parent = nullptr);

    QPlainTextEdit *Memo() const { return memo_; }
    // The editor's text as lines, and the other way round.
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    // The window's caption ("Блокнот" unless the text shown has a name of its own, such as a help
    // text); "*" goes before it while the text is modified.
    void SetCaption(const QString &caption);
    // The status panel: the file being edited, empty for none.
    QString StatusText() const;
    void SetStatusText(const QString &text);
    int FontSize() const;
    bool WordWrap() const;
    // A menu item by its caption (null when there is none).
    QAction *Action(const QString &caption) const;

    // True when the text has changed since it was shown, opened or saved ("*" in the caption).
    bool isModified() const;

    // The menu's actions. The file commands return true when the text was written.
    void newText();
    void openFile();
    bool save();
    bool saveAs();
    void chooseFontSize(const QString &caption);
    void toggleWordWrap();
    void showAbout();

    // Open and save filters, "description|pattern" pairs.
    static QString OpenFilter();
    static QString SaveFilter();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void ApplyWordWrap(bool wrap);
    void UpdateCaption();
    void MarkUnmodified();
    // Asks about unsaved text; true when the caller may go on (saved or discarded).
    bool MayDiscardText();
    bool WriteFile(const QString &name);
    void SetFontSize(int size);
    void StoreWindowSize();

    QPlainTextEdit *memo_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    QLabel *statusPanel_ = nullptr;
    QAction *wrapAction_ = nullptr;
    QString caption_ = QStringLiteral("Блокнот");
};

// Shows lines in a new notepad window. The heading names the text for assistive technology (the
// caption is "Блокнот" in any case); statusText is the file named in the status panel.
// modal: returns once the window is closed, lines then hold the edited text, result null.
// Not modal: returns the open window at once (it deletes itself when closed); lines keep their text.
QDialog *ShowNotepad(const QString &heading, QStringList &lines, const QString &statusText, bool modal);

} // namespace ui
