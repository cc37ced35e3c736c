// The shared print and export path: PDF and CSV files, their failures, and the print preview.
#include "common/test_main.h"
#include "ui/common/modal.h"
#include "ui/common/reportexport.h"

#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace ui;

namespace {

// The angle brackets in the title let the tests check that the title survives as literal text. The
// image source ties the `<img>` tag to images[0], and the third HtmlTable argument right-aligns
// the amount column.
PrintableReport SampleReport(int rows) {
    PrintableReport report;
    report.title = QStringLiteral("Вклад <тест>");
    QImage chart(800, 400, QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter(&chart).drawLine(0, 0, 800, 400);
    report.images = {chart};
    std::vector<QStringList> table;
    for (int i = 0; i < rows; ++i)
        table.push_back({QString::number(i), QStringLiteral("1 000,00")});
    report.bodyHtml = QStringLiteral("<img src=\"%1\">").arg(ReportImageSource(0)) +
                      HtmlTable({QStringLiteral("№"), QStringLiteral("Сумма")}, table, {1});
    return report;
}

} // namespace

// init turns on test mode and resets the queued file names and scripts; cleanup fails any test
// after which a window appeared that no script handled.
class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void init() {
        testing::SetTestMode(true);
        testing::ResetModalTesting();
    }
    void cleanup() { QVERIFY2(testing::TakeUnexpected().isEmpty(), "unexpected window"); }

    // Markup characters in both the header and the cells must be escaped, and column 1, listed in
    // the third argument, gets right alignment.
    void tableEscapesAndAligns() {
        const QString html =
            HtmlTable({QStringLiteral("a&b")}, {{QStringLiteral("<x>"), QStringLiteral("1")}}, {1});
        QVERIFY(html.contains(QStringLiteral("a&amp;b")));
        QVERIFY(html.contains(QStringLiteral("&lt;x&gt;")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"right\">1</td>")));
    }

    void longReportBreaksIntoPages() {
        // The document's plain text must show the title with its brackets as characters, not as a
        // tag.
        const auto document = ReportDocument(SampleReport(400));
        QVERIFY(document->toPlainText().contains(QStringLiteral("Вклад <тест>")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.pdf"));
        QString error;
        QVERIFY2(WriteReportPdf(path, SampleReport(400), &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // 400 rows do not fit on one page.
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(pdf));
        QVERIFY(pages.hasMatch());
        QVERIFY2(pages.captured(1).toInt() >= 2, qPrintable(pages.captured(1)));
    }

    void failedWritesSayWhereAndKeepTheOldFile() {
        QTemporaryDir dir;
        QString error;
        // The folder "нет" does not exist, so the write fails, and the error must name the file it
        // tried to write.
        const QString missing = dir.filePath(QStringLiteral("нет/отчет.pdf"));
        QVERIFY(!WriteReportPdf(missing, SampleReport(1), &error));
        QVERIFY2(error.contains(QStringLiteral("отчет.pdf")), qPrintable(error));

        // The export commands show the failure.
        testing::PushFileName(dir.filePath(QStringLiteral("нет/таблица.csv")));
        QString shown;
        testing::PushModalScript([&](QDialog *window) {
            shown = testing::WindowText(window);
            window->reject();
        });
        QVERIFY(!ExportCsv(nullptr, {{QStringLiteral("a")}}, QString()));
        QVERIFY2(shown.contains(QStringLiteral("таблица.csv")), qPrintable(shown));
    }

    void csvExportAddsTheExtensionAndCancelWritesNothing() {
        QTemporaryDir dir;
        // An empty name stands for a cancelled dialog. Even with a suggested path the export
        // returns false and creates no file.
        testing::PushFileName(QString());
        QVERIFY(!ExportCsv(nullptr, {{QStringLiteral("a")}}, dir.filePath(QStringLiteral("x.csv"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.csv"))));

        // A name without an extension gets ".csv" appended.
        testing::PushFileName(dir.filePath(QStringLiteral("годы")));
        QVERIFY(ExportCsv(nullptr, {{QStringLiteral("Год"), QStringLiteral("1,5")}}, QString()));
        QFile file(dir.filePath(QStringLiteral("годы.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A UTF-8 byte order mark, semicolon-separated cells and a CRLF after each row.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "Год;1,5\r\n"));
    }

    void previewOpensAndCloses() {
        bool shown = false;
        // The preview appears as a modal dialog; rejecting it must return control to the test.
        testing::PushModalScript([&](QDialog *window) {
            shown = true;
            window->reject();
        });
        PreviewAndPrint(nullptr, SampleReport(3));
        QVERIFY(shown);
    }

    void suggestionNamesWhatTheFileHolds() {
        QTemporaryDir dir;
        const QString calc = dir.filePath(QStringLiteral("вклад.zsr"));
        // The name is the calculation file's base name, " — " and what the file holds, placed in
        // the calculation file's folder. Without a calculation file the base name is "Вклад", and
        // only the end of the path is checked.
        QCOMPARE(SuggestedExportPath(calc, DepositExportName(calc, QStringLiteral("записи")),
                                     QStringLiteral("csv")),
                 dir.filePath(QStringLiteral("вклад — записи.csv")));
        QCOMPARE(SuggestedExportPath(calc, DepositExportName(calc, QStringLiteral("по годам")),
                                     QStringLiteral("csv")),
                 dir.filePath(QStringLiteral("вклад — по годам.csv")));
        QVERIFY(SuggestedExportPath(QString(), DepositExportName(QString(), QStringLiteral("расчет")),
                                    QStringLiteral("pdf"))
                    .endsWith(QStringLiteral("/Вклад — расчет.pdf")));
        QVERIFY(
            SuggestedExportPath(QString(), QStringLiteral("Кредит — график платежей"), QStringLiteral("csv"))
                .endsWith(QStringLiteral("/Кредит — график платежей.csv")));
    }

    // "Нет" to replacing a file goes back to the file dialog; cancelling it there writes nothing.
    void declinedReplaceAsksForAnotherName() {
        QTemporaryDir dir;
        const QString taken = dir.filePath(QStringLiteral("занято.csv"));
        QFile old(taken);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const QString other = dir.filePath(QStringLiteral("другое.csv"));
        // The queue order matches the dialog order: the taken name, then "Нет" to the replace
        // question, then a second file dialog that gets `other`.
        testing::PushFileName(taken);
        testing::PushModalScript(
            [](QDialog *window) { testing::ClickButton(window, QStringLiteral("Нет")); });
        testing::PushFileName(other);
        QVERIFY(ExportCsv(nullptr, {{QStringLiteral("a")}}, QString()));
        QVERIFY(QFile::exists(other));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();

        // Cancelling the second file dialog after "Нет" writes nothing and leaves "old" in place.
        // No names left in the queue shows that both file dialogs were asked.
        testing::PushFileName(taken);
        testing::PushModalScript(
            [](QDialog *window) { testing::ClickButton(window, QStringLiteral("Нет")); });
        testing::PushFileName(QString());
        QVERIFY(!ExportCsv(nullptr, {{QStringLiteral("b")}}, QString()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QCOMPARE(testing::PendingFileNames(), 0);
    }
};

ZINSORA_TEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
