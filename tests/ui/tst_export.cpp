// The export of the record list ("Экспорт в файл *.txt...").
#include "platform/process.h"
#include "support/textlist.h"
#include "ui/forms.h"
#include "ui/mainaccess.h"
#include "ui/menucommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

namespace {

class FakeMain : public MainWindowAccess {
public:
    QStringList records;
    QString intervalText() const override { return QStringLiteral("1"); }
    QString yearsText() const override { return QStringLiteral("1"); }
    QString rateText() const override { return QStringLiteral("5"); }
    QStringList incomeLines() const override { return {}; }
    QStringList expenseLines() const override { return {}; }
    void setExpenseLines(const QStringList &) override {}
    deposit::CalcSettings calcSettings() const override { return {}; }
    QStringList recordItems() const override { return records; }
    int selectedRecord() const override { return -1; }
    QString recordExplanation(int) const override { return {}; }
    QWidget *window() override { return nullptr; }
};

const QString kPrefix = QStringLiteral("Вычисления по состоянию на ");

} // namespace

class TestExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QList<QStringList> started_;

    QStringList Exported() const {
        return QDir(dir_.path()).entryList({kPrefix + "*.txt"}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        support::SetProgramFileOverride(dir_.path() + QStringLiteral("/zinsora"));
        platform::SetProcessStarter([this](const QString &program, const QStringList &args) {
            started_ << (QStringList{program} + args);
            return true;
        });
    }

    void cleanupTestCase() { platform::SetProcessStarter({}); }

    void init() {
        started_.clear();
        for (const QString &f : Exported())
            QFile::remove(dir_.filePath(f));
    }

    void fileNameFollowsTheMoment() {
        const QDateTime moment(QDate(2024, 5, 24), QTime(14, 3, 9));
        QCOMPARE(ExportFileName(moment),
                 dir_.path() + QStringLiteral("/Вычисления по состоянию на 2024.05.24 14.03.09.txt"));
    }

    // The records beside the program, Windows-1251 with CR LF, then opened in the text editor.
    void recordsAreWrittenAndOpened_data() {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("records") << QStringList{QStringLiteral("01.01.2024  Приход   1000,00"),
                                                QStringLiteral("31.01.2024  Проценты    4,25")}
                                 << support::EncodeCp1251(QStringLiteral("01.01.2024  Приход   1000,00\r\n"
                                                                         "31.01.2024  Проценты    4,25\r\n"));
        QTest::newRow("empty list") << QStringList() << QByteArray();
    }
    void recordsAreWrittenAndOpened() {
        QFETCH(QStringList, records);
        QFETCH(QByteArray, bytes);
        FakeMain main;
        main.records = records;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ExportRecordList(main);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QStringList files = Exported();
        QCOMPARE(files.size(), 1);
        const QString stamp = files.first().mid(kPrefix.size()).chopped(4);
        const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("yyyy.MM.dd hh.mm.ss"));
        QVERIFY2(when.isValid(), qPrintable(stamp));
        QVERIFY(when >= before.addMSecs(-before.time().msec()) && when <= after);

        const QString path = dir_.filePath(files.first());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);

        QCOMPARE(started_.size(), 1);
        QVERIFY(started_.first().size() >= 2);
        QCOMPARE(started_.first().last(), path);
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
