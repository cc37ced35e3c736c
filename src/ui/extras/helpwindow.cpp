#include "ui/extras/helpwindow.h"

#include "ui/common/programsettings.h"
#include "ui/common/windowhelpers.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace ui {

namespace {

const QString kHelpRoot = QStringLiteral("qrc:/help/");

QString PageFile(const QString &name) {
    return QStringLiteral(":/help/%1.html").arg(name);
}

// The plain text of a page, read once (the search looks through every page).
const QString &PageText(const QString &name) {
    static std::map<QString, QString> texts;
    auto it = texts.find(name);
    if (it == texts.end()) {
        QFile file(PageFile(name));
        QString text;
        if (file.open(QIODevice::ReadOnly)) {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(file.readAll()));
            text = document.toPlainText();
        }
        it = texts.emplace(name, text).first;
    }
    return it->second;
}

// The page of a window by its class or its name.
struct WindowPage {
    const char *what; // a class name (with "ui::") or an object name
    const char *page;
};

constexpr WindowPage kWindowPages[] = {
    {"ui::MainWindow", "main"},
    {"ui::DepositSettingsDialog", "settings"},
    {"depositSettingsDialog", "settings"},
    {"ui::InterestFormulaDialog", "formula"},
    {"interestFormulaDialog", "formula"},
    {"ui::LoanWindow", "loan"},
    {"loanWindow", "loan"},
    {"ui::TaxSettingsDialog", "years"},
    {"ui::QrWindow", "other"},
    {"Notepad", "other"},
    {"AboutBox", "other"},
    {"Photos", "other"},
    {"AuthorPage", "other"},
    {"UpdaterWindow", "other"},
    {"ui::StatementCheckDialog", "statement"},
    {"ui::RegularOperationsDialog", "payouts"},
    // The portfolio of deposits has its own page.
    {"ui::PortfolioWindow", "portfolio"},
    {"PortfolioWindow", "portfolio"},
};

QPointer<HelpWindow> &OpenGuide() {
    static QPointer<HelpWindow> guide;
    return guide;
}

ProgramSettings *&GuidePlaceStore() {
    static ProgramSettings *settings = nullptr;
    return settings;
}

// The screen a window lies on, or the one under its centre, or the first.
QScreen *ScreenOf(const QWidget *window) {
    if (window && window->isVisible()) {
        if (QScreen *s = QGuiApplication::screenAt(window->frameGeometry().center()))
            return s;
        if (window->screen())
            return window->screen();
    }
    return QGuiApplication::primaryScreen();
}

// F1 anywhere but in the main window (whose menu command has the key) and the guide itself.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->window())
            return false;
        QWidget *window = widget->window();
        if (window->inherits("ui::MainWindow") || qobject_cast<HelpWindow *>(window))
            return false;
        ShowHelp(HelpPageFor(window), window);
        return true;
    }
};

} // namespace

const QList<HelpPage> &HelpPages() {
    static const QList<HelpPage> pages{
        {QStringLiteral("index"), QStringLiteral("О руководстве")},
        {QStringLiteral("main"), QStringLiteral("Первый расчет: главное окно")},
        {QStringLiteral("entries"), QStringLiteral("Строки списков и предупреждения")},
        {QStringLiteral("settings"), QStringLiteral("Точные настройки вычисления")},
        {QStringLiteral("years"), QStringLiteral("Итоги по годам, налог и эффективная ставка")},
        {QStringLiteral("chart"), QStringLiteral("График остатка")},
        {QStringLiteral("formula"), QStringLiteral("Формула для вычисления процентов")},
        {QStringLiteral("loan"), QStringLiteral("Кредит: виды платежей и досрочные погашения")},
        {QStringLiteral("payouts"), QStringLiteral("Выплата процентов и регулярные операции")},
        {QStringLiteral("statement"), QStringLiteral("Сверка с выпиской банка")},
        {QStringLiteral("portfolio"), QStringLiteral("Мои вклады: все вклады вместе")},
        {QStringLiteral("files"), QStringLiteral("Файлы, экспорт, печать и PDF")},
        {QStringLiteral("cli"), QStringLiteral("Командная строка")},
        {QStringLiteral("other"), QStringLiteral("Блокнот, QR-код, обновление, о программе")},
    };
    return pages;
}

QString HelpPageFor(const QWidget *window) {
    if (!window)
        return QStringLiteral("index");
    if (const auto *guide = qobject_cast<const HelpWindow *>(window))
        return guide->currentPage();
    for (const WindowPage &p : kWindowPages) {
        if (window->inherits(p.what) || window->objectName() == QLatin1String(p.what))
            return QString::fromLatin1(p.page);
    }
    return QStringLiteral("index");
}

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("HelpSearch"));
    m_search->setPlaceholderText(QStringLiteral("Поиск"));
    m_search->setClearButtonEnabled(true);
    m_search->setToolTip(
        QStringLiteral("Слова для поиска по всем страницам; Enter - следующее место на странице"));
    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    for (const HelpPage &page : HelpPages()) {
        auto *item = new QListWidgetItem(page.title, m_contents);
        item->setData(Qt::UserRole, page.name);
    }
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *contentsLabel = new QLabel(QStringLiteral("Содержание"), left);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(contentsLabel);
    leftLayout->addWidget(m_contents, 1);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/help")});

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 620});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);
    resize(880, 600);
    setMinimumSize(320, 240);

    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            showPage(item->data(Qt::UserRole).toString());
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        const QString name = url.fileName().section(u'.', 0, 0);
        if (name.isEmpty() || name == m_page)
            return;
        m_page = name;
        for (int i = 0; i < m_contents->count(); ++i)
            if (m_contents->item(i)->data(Qt::UserRole).toString() == name) {
                const QSignalBlocker block(m_contents);
                m_contents->setCurrentRow(i);
            }
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { search(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findNext(); });
    showPage(QStringLiteral("index"));
}

void HelpWindow::showPage(const QString &name) {
    QString page = name;
    if (!QFile::exists(PageFile(page)))
        page = HelpPages().first().name;
    if (page == m_page && !m_browser->source().isEmpty())
        return;
    m_page = page;
    m_browser->setSource(QUrl(kHelpRoot + page + QStringLiteral(".html")));
    for (int i = 0; i < m_contents->count(); ++i) {
        if (m_contents->item(i)->data(Qt::UserRole).toString() == page) {
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentRow(i);
        }
    }
    if (!m_search->text().trimmed().isEmpty())
        findNext();
}

void HelpWindow::search(const QString &query) {
    const QStringList words = query.simplified().split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < m_contents->count(); ++i) {
        QListWidgetItem *item = m_contents->item(i);
        const QString &text = PageText(item->data(Qt::UserRole).toString());
        bool found = true;
        for (const QString &w : words)
            found = found && text.contains(w, Qt::CaseInsensitive);
        item->setHidden(!found);
    }
    if (words.isEmpty())
        return;
    // The page shown holds no match: the first page that does.
    for (int i = 0; i < m_contents->count(); ++i) {
        QListWidgetItem *item = m_contents->item(i);
        if (!item->isHidden() && item->data(Qt::UserRole).toString() == m_page) {
            m_browser->moveCursor(QTextCursor::Start);
            findNext();
            return;
        }
    }
    for (int i = 0; i < m_contents->count(); ++i) {
        if (!m_contents->item(i)->isHidden()) {
            showPage(m_contents->item(i)->data(Qt::UserRole).toString());
            return;
        }
    }
}

void HelpWindow::findNext() {
    const QString first = m_search->text().simplified().section(u' ', 0, 0);
    if (first.isEmpty())
        return;
    if (!m_browser->find(first)) {
        m_browser->moveCursor(QTextCursor::Start);
        m_browser->find(first);
    }
}

void HelpWindow::hideEvent(QHideEvent *event) {
    if (ProgramSettings *settings = GuidePlaceStore(); settings && !event->spontaneous())
        settings->setGuidePlace(WindowPlaceText(this));
    QDialog::hideEvent(event);
}

void SetGuidePlaceStore(ProgramSettings *settings) {
    GuidePlaceStore() = settings;
}

void FitGuideToScreen(QWidget *guide, QScreen *screen) {
    if (!guide || !screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the window shows, its frame is a typical title bar and border.
    QSize chrome = guide->frameGeometry().size() - guide->size();
    if (!guide->isVisible() || chrome.isEmpty())
        chrome = QSize(8, guide->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, guide) + 4);
    const QSize most(std::max(1, int(area.width() * kGuideScreenShare) - chrome.width()),
                     std::max(1, int(area.height() * kGuideScreenShare) - chrome.height()));
    guide->setMinimumSize(guide->minimumSize().boundedTo(most));
    guide->resize(guide->size().boundedTo(most));
    const QSize outer = guide->size() + chrome;
    QPoint at = guide->pos();
    // A place on another screen (or none yet): the middle of this one.
    if (!area.contains(QRect(at, outer).center()))
        at = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    guide->move(at);
}

HelpWindow *ShowHelp(const QString &page, QWidget *over) {
    // Over a modal dialog the guide must belong to it to take input; otherwise it stands alone.
    QWidget *owner = QApplication::activeModalWidget();
    if (over && over->window() && over->window()->isModal())
        owner = over->window();
    QPointer<HelpWindow> &guide = OpenGuide();
    if (guide && guide->parentWidget() != owner) {
        guide->close();
        guide = nullptr;
    }
    if (!guide) {
        guide = new HelpWindow(owner);
        // The place of the last guide when it lies on the screen of the window asking for it; over
        // the middle of that window otherwise.
        QWidget *asking = over ? over->window() : owner;
        QScreen *screen = ScreenOf(asking);
        ProgramSettings *settings = GuidePlaceStore();
        if (!settings || !RestoreWindowPlace(guide, settings->guidePlace())) {
            const QRect around = asking && asking->isVisible()
                                     ? asking->frameGeometry()
                                     : (screen ? screen->availableGeometry() : guide->geometry());
            guide->move(around.center() - QPoint(guide->width() / 2, guide->height() / 2));
        }
        FitGuideToScreen(guide, screen);
    }
    guide->showPage(page);
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

void InstallHelpKey(QApplication *application) {
    if (!application)
        return;
    static QPointer<HelpKeyFilter> filter;
    if (!filter) {
        filter = new HelpKeyFilter(application);
        application->installEventFilter(filter);
    }
}

} // namespace ui
