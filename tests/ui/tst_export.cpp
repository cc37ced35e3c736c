// The export of the record list ("Экспорт в файл *.txt..."): beside the calculation file or where
// the user chooses, then opened with the desktop's program; failures are reported.
#include "common/test_main.h"
#include "support/textlist.h"
#include "ui/common/filesafety.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/modal.h"
#include "ui/main/menucommands.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace ui;

namespace {

class FakeMain : public MainWindowAccess {
public:
    QStringList records;
    QString file;
    deposit::Calculation calculation() const override {
        deposit::Calculation c;
        c.years = QStringLiteral("1");
        c.rate = QStringLiteral("5");
        return c;
    }
    void setExpenseLines(const QStringList &) override {}
    QStringList recordItems() const override { return records; }
    int selectedRecord() const override { return -1; }
    QString recordExplanation(int) const override { return {}; }
    QWidget *window() override { return nullptr; }
    QString calcFileName() const override { return file; }
};

const QString kPrefix = QStringLiteral("Вычисления по состоянию на ");

} // namespace

class TestExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QStringList opened_;
    bool openWorks_ = true;
    QStringList messages_;

    QStringList Exported(const QString &folder) const {
        return QDir(folder).entryList({kPrefix + "*.txt"}, QDir::Files, QDir::Name);
    }
    void ExpectMessage() {
        testing::PushModalScript([this](QDialog *w) {
            messages_ << testing::WindowText(w);
            w->reject();
        });
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        testing::SetTestMode(true);
        support::SetProgramFileOverride(dir_.filePath(QStringLiteral("program/zinsora")));
        testing::SetUrlOpener([this](const QUrl &url) {
            opened_ << url.toLocalFile();
            return openWorks_;
        });
    }

    void cleanupTestCase() {
        testing::SetUrlOpener({});
        support::SetProgramFileOverride(QString());
    }

    void init() {
        testing::ResetModalTesting();
        opened_.clear();
        messages_.clear();
        openWorks_ = true;
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("calc"))));
    }

    void cleanup() {
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
        QCOMPARE(testing::PendingFileNames(), 0);
    }

    void fileNameFollowsTheMoment() {
        const QDateTime moment(QDate(2024, 5, 24), QTime(14, 3, 9));
        QCOMPARE(ExportFileName(QStringLiteral("/дом/папка"), moment),
                 QStringLiteral("/дом/папка/Вычисления по состоянию на 2024.05.24 14.03.09.txt"));
        QCOMPARE(ExportFolder(QString()), QString());
        QCOMPARE(ExportFolder(dir_.filePath(QStringLiteral("нет/a.zsr"))), QString());
        QCOMPARE(ExportFolder(dir_.filePath(QStringLiteral("calc/a.zsr"))),
                 dir_.filePath(QStringLiteral("calc")));
    }

    // The records beside the calculation file, Windows-1251 with CR LF, then opened.
    void recordsAreWrittenBesideTheCalculationAndOpened_data() {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("records") << QStringList{QStringLiteral("01.01.2024  Приход   1000,00"),
                                                QStringLiteral("31.01.2024  Проценты    4,25")}
                                 << support::EncodeCp1251(QStringLiteral("01.01.2024  Приход   1000,00\r\n"
                                                                         "31.01.2024  Проценты    4,25\r\n"));
        QTest::newRow("empty list") << QStringList() << QByteArray();
    }
    void recordsAreWrittenBesideTheCalculationAndOpened() {
        QFETCH(QStringList, records);
        QFETCH(QByteArray, bytes);
        FakeMain main;
        main.records = records;
        main.file = dir_.filePath(QStringLiteral("calc/вклад.zsr"));
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ExportRecordList(main);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QString folder = dir_.filePath(QStringLiteral("calc"));
        const QStringList files = Exported(folder);
        QCOMPARE(files.size(), 1);
        const QString stamp = files.first().mid(kPrefix.size()).chopped(4);
        const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("yyyy.MM.dd hh.mm.ss"));
        QVERIFY2(when.isValid(), qPrintable(stamp));
        QVERIFY(when >= before.addMSecs(-before.time().msec()) && when <= after);

        const QString path = QDir(folder).filePath(files.first());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QCOMPARE(opened_, QStringList{path});
        QCOMPARE(Exported(dir_.filePath(QStringLiteral("program"))), QStringList());
    }

    // Without a calculation folder to write to, a save dialog asks; cancelling writes nothing.
    void withoutCalculationFolderTheUserChooses() {
        FakeMain main;
        main.records = {QStringLiteral("строка")};
        testing::PushFileName(QString());
        ExportRecordList(main);
        QCOMPARE(opened_, QStringList());

        main.file = dir_.filePath(QStringLiteral("удалена/вклад.zsr"));
        const QString chosen = dir_.filePath(QStringLiteral("отчет"));
        testing::PushFileName(chosen);
        ExportRecordList(main);
        QFile f(chosen + QStringLiteral(".txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), support::EncodeCp1251(QStringLiteral("строка\r\n")));
        QCOMPARE(opened_, QStringList{chosen + QStringLiteral(".txt")});
    }

    // A file that cannot be written says why and opens nothing; a file that cannot be opened says
    // where it is.
    void failuresAreReported() {
        FakeMain main;
        const QString blocked = dir_.filePath(QStringLiteral("файл"));
        QVERIFY(support::SaveListFile({QStringLiteral("x")}, blocked));
        testing::PushFileName(blocked + QStringLiteral("/отчет.txt"));
        ExpectMessage();
        ExportRecordList(main);
        QCOMPARE(opened_, QStringList());

        openWorks_ = false;
        main.file = dir_.filePath(QStringLiteral("calc/вклад.zsr"));
        ExpectMessage();
        ExportRecordList(main);
        const QStringList files = Exported(dir_.filePath(QStringLiteral("calc")));
        QCOMPARE(files.size(), 1);
        const QString path = dir_.filePath(QStringLiteral("calc/") + files.first());
        QCOMPARE(messages_,
                 (QStringList{
                     QStringLiteral("Не удалось записать отчет в файл \"%1/отчет.txt\": \"%1\" - это "
                                    "файл, а не папка.")
                         .arg(blocked),
                     QStringLiteral("Отчет сохранен в файл \"%1\", но открыть его не удалось.").arg(path)}));
    }
};

ZINSORA_TEST_MAIN(TestExport)
#include "tst_export.moc"
