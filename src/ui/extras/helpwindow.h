// The user's guide ("Справка → Руководство пользователя", F1): Russian HTML pages from the
// resources in a browser, with the contents beside them and a search over every page. F1 in any
// window opens the page about that window.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QApplication;
class QLineEdit;
class QScreen;
class QListWidget;
class QTextBrowser;

namespace ui {

class ProgramSettings;

struct HelpPage {
    QString name;  // the file's name without ".html" ("main", "loan", ...)
    QString title; // as the contents list shows it
};

// The pages in the order of the contents.
const QList<HelpPage> &HelpPages();
// The page about a window (its name), "index" for a window without a page of its own.
QString HelpPageFor(const QWidget *window);

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows a page by its name; an unknown name shows the first page.
    void showPage(const QString &name);
    QString currentPage() const { return m_page; }
    // Lists the pages whose text holds every word of the query (all pages for an empty one) and
    // marks the first place in the page shown.
    void search(const QString &query);

    QTextBrowser *browser() const { return m_browser; }
    QListWidget *contents() const { return m_contents; }
    QLineEdit *searchEdit() const { return m_search; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void findNext();

    QTextBrowser *m_browser = nullptr;
    QListWidget *m_contents = nullptr;
    QLineEdit *m_search = nullptr;
    QString m_page;
};

// The largest share of its screen's free area (each way) that the guide's window takes.
inline constexpr double kGuideScreenShare = 0.9;
// Where the guide keeps its place and size between runs (null: nowhere). The settings must live
// while the guide can open.
void SetGuidePlaceStore(ProgramSettings *settings);
// Sizes the guide to at most kGuideScreenShare of the screen's free area and moves it wholly onto
// that screen (its title bar never above the top).
void FitGuideToScreen(QWidget *guide, QScreen *screen);

// Opens the guide at a page: the open guide window is reused, except that a window opened over a
// modal dialog belongs to that dialog (it could not take input otherwise). Returns the window.
HelpWindow *ShowHelp(const QString &page, QWidget *over = nullptr);
// F1 in a window of the program opens the guide at its page (the main window has its own menu
// command with the key).
void InstallHelpKey(QApplication *application);

} // namespace ui
