// The user's guide: its pages and their links, the search, and F1 in every window opening the page
// about that window.
#include "common/test_main.h"
#include "mainwindow_fixture.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/dialogs/interestformuladialog.h"
#include "ui/dialogs/regularoperationsdialog.h"
#include "ui/dialogs/statementcheckdialog.h"
#include "ui/dialogs/taxsettingsdialog.h"
#include "ui/extras/aboutdialog.h"
#include "ui/extras/helpwindow.h"
#include "ui/extras/notepad.h"
#include "ui/extras/updaterwindow.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

using ui::HelpWindow;

namespace {

QList<HelpWindow *> OpenGuides() {
    QList<HelpWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<HelpWindow *>(w); g && g->isVisible())
            out << g;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *g = qobject_cast<HelpWindow *>(w); g && g->isVisible() && !out.contains(g))
            out << g;
    return out;
}

// The page of the one guide window open, after F1 in window; the guide is closed again.
QString PageAfterF1(QWidget *window) {
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_F1);
    const QList<HelpWindow *> guides = OpenGuides();
    if (guides.size() != 1)
        return QStringLiteral("[%1 windows]").arg(guides.size());
    const QString page = guides.first()->currentPage();
    guides.first()->close();
    return page;
}

QString PageHtml(const QString &name) {
    QFile file(QStringLiteral(":/help/%1.html").arg(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
    fixture::MainWindowFixture fx;

private slots:
    void init() {
        fx.setUp();
        ui::InstallHelpKey(qobject_cast<QApplication *>(QCoreApplication::instance()));
    }
    void cleanup() {
        for (HelpWindow *g : OpenGuides())
            g->close();
        fx.tearDown();
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
        QCOMPARE(ui::testing::PendingScripts(), 0);
    }

    // Every page of the contents is in the resources with a heading; every link between pages and
    // every picture leads to something that is there.
    void pagesAndLinks() {
        QStringList names;
        for (const ui::HelpPage &page : ui::HelpPages())
            names << page.name;
        for (const QString &name : names) {
            const QString html = PageHtml(name);
            QVERIFY2(html.contains(QStringLiteral("<h1>")), qPrintable(name));
            const QRegularExpression link(QStringLiteral("href=\"([a-z]+)\\.html\""));
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(names.contains(target), qPrintable(name + QStringLiteral(" -> ") + target));
            }
            const QRegularExpression image(QStringLiteral("src=\"([^\"]+)\""));
            for (auto it = image.globalMatch(html); it.hasNext();) {
                const QString src = it.next().captured(1);
                QVERIFY2(QFile::exists(QStringLiteral(":/help/") + src),
                         qPrintable(name + QStringLiteral(": ") + src));
            }
        }
        // The pages about windows, the command line and the features still to be described.
        for (const char *required : {"main", "settings", "formula", "loan", "years", "chart", "cli", "other",
                                     "payouts", "statement", "files", "entries"})
            QVERIFY2(names.contains(QLatin1String(required)), required);
    }

    // The search keeps the pages that hold every word and shows the first of them.
    void searchNarrowsTheContents() {
        HelpWindow *guide = ui::ShowHelp(QStringLiteral("index"));
        auto visible = [guide] {
            QStringList shown;
            for (int i = 0; i < guide->contents()->count(); ++i)
                if (!guide->contents()->item(i)->isHidden())
                    shown << guide->contents()->item(i)->data(Qt::UserRole).toString();
            return shown;
        };
        guide->searchEdit()->setText(QStringLiteral("дифференцированные"));
        QVERIFY2(visible().contains(QStringLiteral("loan")), qPrintable(visible().join(u',')));
        QVERIFY(!visible().contains(QStringLiteral("settings")));
        QVERIFY(visible().contains(guide->currentPage()));
        QVERIFY(guide->browser()->textCursor().hasSelection());
        guide->searchEdit()->setText(QStringLiteral("ДИФФЕРЕНЦИРОВАННЫЕ нет-такого-слова"));
        QVERIFY(visible().isEmpty());
        guide->searchEdit()->clear();
        QCOMPARE(visible().size(), ui::HelpPages().size());
        // Links move between pages and the contents follow.
        guide->showPage(QStringLiteral("cli"));
        QCOMPARE(guide->currentPage(), QStringLiteral("cli"));
        QCOMPARE(guide->contents()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("cli"));
        QVERIFY(guide->browser()->toPlainText().contains(QStringLiteral("--pdf")));
    }

    void f1InTheMainWindowAndTheNotepad() {
        ui::MainWindow *f = fx.start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(PageAfterF1(f), QStringLiteral("main"));

        QStringList lines{QStringLiteral("текст")};
        QPointer<QDialog> notepad = ui::ShowNotepad(QString(), lines, QString(), false);
        notepad->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(notepad));
        QCOMPARE(PageAfterF1(notepad), QStringLiteral("other"));
        notepad->close();
    }

    // The guide takes at most nine tenths of its screen's free area each way and lies wholly on
    // that screen, however large it was left; it opens again where and as large as it was closed.
    void guideFitsItsScreenAndKeepsItsPlace() {
        ui::MainWindow *f = fx.start();
        f->show();
        const QRect area = f->screen()->availableGeometry();
        const auto within = [&area](const HelpWindow *g) {
            return g->width() <= int(area.width() * ui::kGuideScreenShare) &&
                   g->height() <= int(area.height() * ui::kGuideScreenShare) &&
                   area.contains(g->frameGeometry());
        };
        HelpWindow *g = ui::ShowHelp(QStringLiteral("index"), f);
        QVERIFY2(within(g), qPrintable(QStringLiteral("%1x%2").arg(g->width()).arg(g->height())));
        // Left smaller somewhere else: so it comes back.
        g->setGeometry(area.x() + 30, area.y() + 40, 400, 300);
        const QRect left = g->geometry();
        const auto closeGuide = [](HelpWindow *guide) {
            QPointer<HelpWindow> gone = guide;
            guide->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return gone.isNull();
        };
        QVERIFY(closeGuide(g));
        g = ui::ShowHelp(QStringLiteral("index"), f);
        QCOMPARE(g->size(), left.size());
        QVERIFY(within(g));
        QVERIFY(closeGuide(g));
        // A place larger than the screen and above its top (as an older version could leave it).
        f->settings().setGuidePlace(QStringLiteral("%1,%2,5000,4000").arg(area.x() + 10).arg(area.y() - 900));
        g = ui::ShowHelp(QStringLiteral("index"), f);
        QVERIFY2(within(g), qPrintable(QStringLiteral("%1x%2").arg(g->width()).arg(g->height())));
        QVERIFY(g->frameGeometry().top() >= area.top());
    }

    // A window without a page of its own gets the contents; the portfolio's window, by its name,
    // its own page.
    void pageOfAWindowByItsName() {
        QWidget plain;
        QCOMPARE(ui::HelpPageFor(&plain), QStringLiteral("index"));
        QWidget portfolio;
        portfolio.setObjectName(QStringLiteral("PortfolioWindow"));
        QCOMPARE(ui::HelpPageFor(&portfolio), QStringLiteral("portfolio"));
    }

    // F1 in a modal window opens the guide over it (it takes input while the window stays open).
    void f1InTheDialogs() {
        ui::MainWindow *f = fx.start();
        f->setDialogs(f->settingsDialog(), new ui::InterestFormulaDialog(f), ui::CreateLoanWindow(f));
        QStringList pages;
        auto pressF1 = [&pages](QDialog *w) {
            pages << PageAfterF1(w);
            w->reject();
        };
        ui::testing::PushModalScript(pressF1);
        f->editSettings();
        ui::testing::PushModalScript(pressF1);
        f->showInterestFormula();
        ui::testing::PushModalScript(pressF1);
        f->showLoanWindow();
        ui::testing::PushModalScript(pressF1);
        deposit::TaxSettings tax;
        ui::TaxSettingsDialog taxDialog(tax);
        ui::ExecModal(&taxDialog);
        ui::testing::PushModalScript(pressF1);
        ui::ShowProgramAbout(QString(), QString(), QString(), {});
        ui::testing::PushModalScript(pressF1);
        ui::ProgramSettings settings(support::SettingsFileName());
        ui::ShowUpdaterWindow(settings, QString());
        ui::testing::PushModalScript(pressF1);
        ui::RegularOperationsDialog regular(f);
        ui::ExecModal(&regular);
        ui::testing::PushModalScript(pressF1);
        ui::StatementCheckDialog statement(f, f);
        ui::ExecModal(&statement);
        QCOMPARE(pages,
                 (QStringList{QStringLiteral("settings"), QStringLiteral("formula"), QStringLiteral("loan"),
                              QStringLiteral("years"), QStringLiteral("other"), QStringLiteral("other"),
                              QStringLiteral("payouts"), QStringLiteral("statement")}));
    }
};

ZINSORA_TEST_MAIN(TestHelp)
#include "tst_help.moc"
