// The portfolio window ("Мои вклады"): adding calculations, their banks, removing one, saving and
// opening again, the question about unsaved changes, and the results it shows.
#include "common/test_main.h"
#include "deposit/portfoliofile.h"
#include "mainwindow_fixture.h"
#include "support/codepage.h"
#include "ui/common/modal.h"
#include "ui/extras/helpwindow.h"
#include "ui/portfolio/portfoliochart.h"
#include "ui/portfolio/portfoliowindow.h"

#include <QAction>
#include <QAreaSeries>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

class TestPortfolioWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString opened_;  // what the window asked the main window to open
    QString current_; // the main window's calculation file

    QString path(const QString &name) const { return dir_.filePath(name); }

    void writeCalculation(const QString &name, const QString &firstDeposit) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(support::EncodeCp1251(
            QStringLiteral(
                "Interval=1\r\nPeriod=3\r\nProcent=16\r\nProlong=\r\nDop=\r\nNo=\r\nRound=11011\r\n"
                "[Приход]\r\n") +
            firstDeposit + QStringLiteral("\r\n[Расход]\r\n")));
    }

    PortfolioHooks hooks() {
        return {[this] { return current_; }, [this](const QString &file) { opened_ = file; },
                [] { return deposit::TaxSettings{}; }};
    }

    static void AnswerBank(const QString &bank) {
        testing::PushModalScript([bank](QDialog *w) {
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("inputEdit1"));
            QVERIFY(edit);
            edit->setText(bank);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
    }

    static QStringList Banks(const PortfolioWindow &w) {
        QStringList banks;
        for (const deposit::BankInsurance &b : w.report().banks)
            banks << b.bank;
        return banks;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        writeCalculation(QStringLiteral("а.zsr"), QStringLiteral("01.01.2024 800000"));
        writeCalculation(QStringLiteral("б.zsr"), QStringLiteral("15.03.2024 800000"));
        writeCalculation(QStringLiteral("в.zsr"), QStringLiteral("10.05.2025 300000"));
    }
    void init() {
        testing::ResetModalTesting();
        opened_.clear();
        current_.clear();
    }
    void cleanup() { QCOMPARE(testing::TakeUnexpected(), QStringList()); }

    void addSetBankRemoveSaveAndReopen() {
        PortfolioWindow w(hooks());
        testing::PushFileName(path(QStringLiteral("а.zsr")));
        AnswerBank(QStringLiteral("Сбер"));
        QVERIFY(w.addCalculationFile());
        QVERIFY(w.addMember(path(QStringLiteral("б.zsr")), QStringLiteral("Сбер")));
        // The main window's calculation: without a file it cannot be added, and the window says so.
        testing::PushModalScript([](QDialog *notice) {
            QVERIFY(testing::WindowText(notice).contains(QStringLiteral("не сохранен")));
            testing::ClickButton(notice, QStringLiteral("OK"));
        });
        QVERIFY(!w.addCurrentCalculation());
        current_ = path(QStringLiteral("в.zsr"));
        AnswerBank(QStringLiteral("ВТБ"));
        QVERIFY(w.addCurrentCalculation());
        QCOMPARE(w.memberCount(), 3);
        QVERIFY(w.isModified());
        QVERIFY(w.windowTitle().startsWith(u'*'));
        QCOMPARE(Banks(w), (QStringList{QStringLiteral("Сбер"), QStringLiteral("ВТБ")}));
        QCOMPARE(w.bankTable()->rowCount(), 2);
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("BankNotes"))
                    ->text()
                    .contains(QStringLiteral("С 15.03.2024 в банке Сбер вклады превышают")));
        QCOMPARE(w.chart()->bankSeries().size(), 2);

        // The bank typed into the table.
        w.memberTable()->item(2, 0)->setText(QStringLiteral("Т-Банк"));
        QCOMPARE(Banks(w), (QStringList{QStringLiteral("Сбер"), QStringLiteral("Т-Банк")}));
        // The second line removed: the bank is under the limit now.
        w.memberTable()->selectRow(1);
        w.removeSelected();
        QCOMPARE(w.memberCount(), 2);
        QVERIFY(w.report().banks.front().overFrom == std::nullopt);

        // Saved with the paths from the portfolio's folder, and read back the same.
        testing::PushFileName(path(QStringLiteral("мои")));
        QVERIFY(w.save());
        QVERIFY(!w.isModified());
        QCOMPARE(w.fileName(), path(QStringLiteral("мои.zsp")));
        QFile saved(w.fileName());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("Сбер;а.zsr\nТ-Банк;в.zsr\n"));
        PortfolioWindow again(hooks());
        QVERIFY(again.openFile(w.fileName()));
        QCOMPARE(again.memberCount(), 2);
        QCOMPARE(Banks(again), Banks(w));
        QCOMPARE(again.report().years.size(), w.report().years.size());
        // A member opened in the main window by its file.
        again.memberTable()->selectRow(1);
        again.openSelected();
        QCOMPARE(opened_, path(QStringLiteral("в.zsr")));
    }

    void unsavedChangesAreAskedAbout() {
        PortfolioWindow w(hooks());
        QVERIFY(w.addMember(path(QStringLiteral("а.zsr")), QStringLiteral("Сбер")));
        testing::PushModalScript([](QDialog *q) {
            QVERIFY(testing::WindowText(q).contains(QStringLiteral("новом портфеле")));
            testing::ClickButton(q, QStringLiteral("Отмена"));
        });
        w.newPortfolio();
        QCOMPARE(w.memberCount(), 1);
        testing::PushModalScript([](QDialog *q) { testing::ClickButton(q, QStringLiteral("Не сохранять")); });
        w.newPortfolio();
        QCOMPARE(w.memberCount(), 0);
        QVERIFY(!w.isModified());

        // "Сохранить" on closing: the save dialog, then the window closes.
        QVERIFY(w.addMember(path(QStringLiteral("б.zsr")), QStringLiteral("ВТБ")));
        w.show();
        testing::PushModalScript([](QDialog *q) { testing::ClickButton(q, QStringLiteral("Сохранить")); });
        testing::PushFileName(path(QStringLiteral("закрыт.zsp")));
        QVERIFY(w.close());
        QVERIFY(QFile::exists(path(QStringLiteral("закрыт.zsp"))));
        QCOMPARE(testing::PendingScripts(), 0);

        // A save that fails says so and keeps the changes.
        PortfolioWindow failing(hooks());
        QVERIFY(failing.addMember(path(QStringLiteral("а.zsr")), QStringLiteral("Сбер")));
        testing::PushModalScript([](QDialog *error) {
            QVERIFY(testing::WindowText(error).contains(QStringLiteral("Не удалось записать")));
            testing::ClickButton(error, QStringLiteral("OK"));
        });
        QVERIFY(!failing.saveTo(path(QStringLiteral("нет/такой/папки.zsp"))));
        QVERIFY(failing.isModified());
    }

    // "Файл → Мои вклады..." of the main window: the window adds the main window's calculation and
    // opens a member there.
    void mainWindowMenuAndMembersOpenedThere() {
        fixture::MainWindowFixture fx;
        fx.setUp();
        const QString first = fx.writeCalc(QStringLiteral("первый.zsr"), QStringLiteral("1"),
                                           QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("11011"),
                                           {QStringLiteral("01.02.2025 500000")});
        const QString second = fx.writeCalc(QStringLiteral("второй.zsr"), QStringLiteral("1"),
                                            QStringLiteral("2"), QStringLiteral("12"),
                                            QStringLiteral("11011"), {QStringLiteral("01.03.2025 700000")});
        ui::MainWindow *f = fx.start({first});
        f->findChild<QAction *>(QStringLiteral("portfolioAction"))->trigger();
        auto *w = f->findChild<PortfolioWindow *>();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        AnswerBank(QStringLiteral("Сбер"));
        QVERIFY(w->addCurrentCalculation());
        QVERIFY(w->addMember(second, QStringLiteral("ВТБ")));
        QCOMPARE(w->memberCount(), 2);
        QCOMPARE(w->report().deposits.front().fileName, first);
        w->memberTable()->selectRow(1);
        w->openSelected();
        QCOMPARE(f->calcFileName(), second);
        // Escape asks as closing does; the changes not saved are gone with the window.
        QPointer<PortfolioWindow> gone = w;
        testing::PushModalScript([](QDialog *q) { testing::ClickButton(q, QStringLiteral("Не сохранять")); });
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!gone);
        QCOMPARE(testing::PendingScripts(), 0);
        f->findChild<QAction *>(QStringLiteral("portfolioAction"))->trigger();
        w = f->findChild<PortfolioWindow *>();
        QVERIFY(w);
        QCOMPARE(w->memberCount(), 0);
        QVERIFY(w->close());
        fx.tearDown();
    }

    void aMemberThatCannotBeReadIsShownWithItsReason() {
        QFile file(path(QStringLiteral("битый.zsp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("Сбер;а.zsr\nВТБ;пропал.zsr\nбез банка\n").toUtf8());
        file.close();
        PortfolioWindow w(hooks());
        QVERIFY(w.openFile(file.fileName()));
        QCOMPARE(w.memberCount(), 3);
        QVERIFY(w.memberTable()->item(0, 2)->text().contains(QStringLiteral("остаток в конце")));
        QVERIFY(w.memberTable()->item(1, 2)->text().startsWith(QStringLiteral("не вычислен")));
        QVERIFY(w.memberTable()->item(2, 2)->text().contains(QStringLiteral("\";\"")));
        QVERIFY(w.yearTable()->rowCount() > 1);
        QVERIFY(!w.isModified());
        // F1 opens the guide at the window's page.
        QCOMPARE(HelpPageFor(&w), QStringLiteral("portfolio"));
    }
};

ZINSORA_TEST_MAIN(TestPortfolioWindow)
#include "tst_portfolio.moc"
