// The modal-window hooks: scripts in order (nested windows included), the watchdog for windows
// nobody scripted, file-name answers and the file filter conversion.
#include "common/test_main.h"
#include "ui/common/modal.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace ui;

namespace {

// A small window with a caption, a label and one button that accepts it.
QDialog *MakeWindow(const QString &caption, const QString &text, QWidget *parent = nullptr) {
    // The button caption carries an "&" shortcut marker; the nested-window test clicks it as both
    // "Готово" and "&Готово" and expects no log entry, so ClickButton has to find it either way.
    auto *d = new QDialog(parent);
    d->setWindowTitle(caption);
    auto *l = new QLabel(text, d);
    l->move(8, 8);
    auto *b = new QPushButton(QStringLiteral("&Готово"), d);
    b->move(8, 40);
    QObject::connect(b, &QPushButton::clicked, d, &QDialog::accept);
    return d;
}

// A window that refuses to close through its own done() (as one asking "save changes?" might).
class Stubborn : public QDialog {
public:
    // Counting calls instead of closing lets the test check that done() was tried exactly once and
    // that the window still ended up hidden.
    void done(int) override { ++refusals; }
    int refusals = 0;
};

} // namespace

class TstModal : public QObject {
    Q_OBJECT
private slots:
    // Each test starts in test mode with the scripts, file names and log emptied, so nothing left
    // over from one test can answer a window in the next.
    void init() {
        testing::SetTestMode(true);
        testing::ResetModalTesting();
    }
    // Every pushed script must have been used; a test that scripts more windows than it opens
    // fails here.
    void cleanup() { QCOMPARE(testing::PendingScripts(), 0); }

    void unexpectedWindowIsClosedAndLogged() {
        std::unique_ptr<QDialog> d(MakeWindow(QStringLiteral("Окно"), QStringLiteral("Текст окна")));
        // With no script queued, ExecModal closes the window itself, returns Rejected and logs one
        // entry that holds both the caption and the label text.
        QCOMPARE(ExecModal(d.get()), int(QDialog::Rejected));
        QVERIFY(!d->isVisible());
        const QStringList log = testing::TakeUnexpected();
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QStringLiteral("Окно")));
        QVERIFY(log.first().contains(QStringLiteral("Текст окна")));
        // TakeUnexpected empties the log, so a second call returns nothing.
        QVERIFY(testing::TakeUnexpected().isEmpty());
    }

    void windowRefusingToCloseIsClosedAnyway() {
        Stubborn d;
        d.setWindowTitle(QStringLiteral("Упрямое"));
        // Even though done() refuses, the result is Rejected, the window is hidden and one entry
        // is logged.
        QCOMPARE(ExecModal(&d), int(QDialog::Rejected));
        QCOMPARE(d.refusals, 1);
        QVERIFY(!d.isVisible());
        QCOMPARE(testing::TakeUnexpected().size(), 1);
    }

    void scriptsRunInOrderWithNestedWindows() {
        QStringList trace;
        int nestedResult = -1;
        // Scripts are taken first in, first out by each ExecModal as its window opens. This one
        // goes to "Первое", the next to the window opened inside this script, and the third to
        // "Второе"; the trace shows this script waits while the inner window runs.
        testing::PushModalScript([&](QDialog *w) {
            trace << QStringLiteral("outer:") + w->windowTitle();
            QVERIFY(w->isVisible());
            // The outer window opens another modal window; it takes the next script.
            std::unique_ptr<QDialog> inner(MakeWindow(QStringLiteral("Внутреннее"), QString(), w));
            nestedResult = ExecModal(inner.get());
            trace << QStringLiteral("outer continues");
            // Clicking the accept button ends "Первое" with Accepted, which the check after
            // ExecModal expects.
            testing::ClickButton(w, QStringLiteral("Готово"));
        });
        testing::PushModalScript([&](QDialog *w) {
            trace << QStringLiteral("inner:") + w->windowTitle();
            testing::ClickButton(w, QStringLiteral("&Готово"));
        });
        testing::PushModalScript([&](QDialog *w) {
            trace << QStringLiteral("second:") + w->windowTitle();
            w->reject();
        });
        std::unique_ptr<QDialog> first(MakeWindow(QStringLiteral("Первое"), QString()));
        QCOMPARE(ExecModal(first.get()), int(QDialog::Accepted));
        std::unique_ptr<QDialog> second(MakeWindow(QStringLiteral("Второе"), QString()));
        QCOMPARE(ExecModal(second.get()), int(QDialog::Rejected));
        QCOMPARE(nestedResult, int(QDialog::Accepted));
        QCOMPARE(trace, QStringList({QStringLiteral("outer:Первое"), QStringLiteral("inner:Внутреннее"),
                                     QStringLiteral("outer continues"), QStringLiteral("second:Второе")}));
        QVERIFY(testing::TakeUnexpected().isEmpty());
    }

    void windowLeftOpenByItsScriptIsClosed() {
        // No button has this text, so ClickButton logs it; the script then returns with the window
        // still open, and ExecModal closes it as Rejected and logs a second entry.
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Нет такой")); });
        std::unique_ptr<QDialog> d(MakeWindow(QStringLiteral("Окно"), QString()));
        QCOMPARE(ExecModal(d.get()), int(QDialog::Rejected));
        const QStringList log = testing::TakeUnexpected();
        QCOMPARE(log.size(), 2); // the missing button, then the window left open
        QVERIFY(log.at(0).contains(QStringLiteral("Нет такой")));
        QVERIFY(log.at(1).contains(QStringLiteral("Окно")));
    }

    void queuedCloseByScriptIsNotReported() {
        testing::PushModalScript(
            [](QDialog *w) { QMetaObject::invokeMethod(w, &QDialog::accept, Qt::QueuedConnection); });
        std::unique_ptr<QDialog> d(MakeWindow(QStringLiteral("Окно"), QString()));
        QCOMPARE(ExecModal(d.get()), int(QDialog::Accepted));
        QVERIFY(testing::TakeUnexpected().isEmpty());
    }

    void fileNamesAreAnsweredInOrder() {
        // Answers are used in push order across open and save calls; an empty answer acts as a
        // cancelled dialog, giving an empty name with no log entry.
        testing::PushFileName(QStringLiteral("/tmp/a.zsr"));
        testing::PushFileName(QString());
        QCOMPARE(GetOpenFileName(nullptr, QStringLiteral("Открыть"), QStringLiteral("A|*.zsr")),
                 QStringLiteral("/tmp/a.zsr"));
        QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("Сохранить"), QStringLiteral("A|*.zsr")), QString());
        QVERIFY(testing::TakeUnexpected().isEmpty());
        QCOMPARE(testing::PendingFileNames(), 0);
        // Nothing queued: cancelled and logged.
        QCOMPARE(GetOpenFileName(nullptr, QStringLiteral("Открыть файл"), QString()), QString());
        const QStringList log = testing::TakeUnexpected();
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QStringLiteral("Открыть файл")));
    }

    // A file dialog asked for by a window not yet shown (a dialog that asks before it opens, as
    // the statement check does) opens over the shown window it belongs to, not at the screen's
    // corner; a shown window keeps its own.
    void fileDialogsOpenOverAShownWindow() {
        QWidget main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QDialog hidden(&main);
        // FileDialogOwner climbs from a hidden widget to the nearest shown window. The hidden
        // dialog and a label inside it both give main; once the dialog is shown, it owns the
        // label's file dialogs, and a null widget gives null.
        QCOMPARE(FileDialogOwner(&hidden), &main);
        QLabel inside(&hidden);
        QCOMPARE(FileDialogOwner(&inside), &main);
        hidden.show();
        QCOMPARE(FileDialogOwner(&inside), &hidden);
        QCOMPARE(FileDialogOwner(nullptr), nullptr);
    }

    void fileFilter_data() {
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QString>("qt");
        // The rows expect each "text|pattern" pair to become one ";;" item. A text that already
        // has parentheses is kept, otherwise the pattern is added in parentheses. "*.*" becomes
        // "*", ";" between patterns becomes a space, a text with no pattern gets "(*)", and a
        // string with no "|" comes back unchanged.
        QTest::newRow("calc file") << QStringLiteral(
                                          "Вычисление (кредитам) (*.zsr)|*.zsr|Все файлы (*.*)|*.*")
                                   << QStringLiteral("Вычисление (кредитам) (*.zsr);;Все файлы (*)");
        QTest::newRow("no parentheses") << QStringLiteral("Текст|*.txt") << QStringLiteral("Текст (*.txt)");
        QTest::newRow("several patterns")
            << QStringLiteral("Тексты (*.txt;*.ini)|*.txt;*.ini") << QStringLiteral("Тексты (*.txt *.ini)");
        QTest::newRow("missing pattern")
            << QStringLiteral("Тексты|*.txt|Все") << QStringLiteral("Тексты (*.txt);;Все (*)");
        QTest::newRow("already toolkit form")
            << QStringLiteral("Тексты (*.txt)") << QStringLiteral("Тексты (*.txt)");
    }
    void fileFilter() {
        QFETCH(QString, pipe);
        QFETCH(QString, qt);
        QCOMPARE(ConvertFileFilter(pipe), qt);
    }
};

ZINSORA_TEST_MAIN(TstModal)
#include "tst_modal.moc"
