// The deposit's printed report: the window's PDF and the PDF of --report --pdf made from the same
// calculation hold the same text, which names the payout, the tax rule and only the settings lines
// that the calculation reads.
#include "../ui/mainwindow_fixture.h"
#include "common/test_main.h"

#include "ui/dialogs/taxsettingsdialog.h"
#include "ui/main/depositinsights.h"

#include <QCheckBox>
#include <QProcess>

namespace {

// The text of a PDF as pdftotext gives it (poppler-utils, scripts/install-deps.sh).
QString PdfText(const QString &pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportParity : public QObject {
    Q_OBJECT
    fixture::MainWindowFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() {
        QVERIFY2(ui::testing::TakeUnexpected().isEmpty(), "unexpected window");
        fx.tearDown();
    }

    void windowAndCommandLineWriteTheSameReport() {
        // 10,000,000 roubles at 15 % through 2024, the interest paid out: taxed by the law of 2024.
        // The rate list stops at its empty line: 01.09.2024 is never read.
        const QString file = fx.path(QStringLiteral("выплата.zsr"));
        QVERIFY(support::SaveListFile({QStringLiteral("Interval=1"), QStringLiteral("Period=1"),
                                       QStringLiteral("Procent=15|01.06.2024 16||01.09.2024 30"),
                                       QStringLiteral("Prolong="), QStringLiteral("Dop="),
                                       QStringLiteral("No="), QStringLiteral("Round=10001"),
                                       QStringLiteral("Payout=1"), QStringLiteral("[Приход]"),
                                       QStringLiteral("01.01.2024 10000000"), QStringLiteral("[Расход]")},
                                      file));
        ui::MainWindow *f = fx.start({file});
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        ui::testing::PushModalScript([](QDialog *w) {
            static_cast<ui::TaxSettingsDialog *>(w)->ApplyBox->setChecked(true);
            w->accept();
        });
        tabs->TaxAction->trigger();
        QVERIFY(tabs->taxSettings().apply);
        const QString windowPdf = fx.path(QStringLiteral("окно.pdf"));
        ui::testing::PushFileName(windowPdf);
        tabs->PdfAction->trigger();

        const QString cliPdf = fx.path(QStringLiteral("команда.pdf"));
        QProcess cli;
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../src/zinsora"),
            {QStringLiteral("--report"), file, QStringLiteral("--tax"), QStringLiteral("--pdf"), cliPdf});
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);

        const QString window = PdfText(windowPdf);
        QVERIFY2(!window.isEmpty(), "pdftotext gave nothing");
        QCOMPARE(PdfText(cliPdf), window);
        for (const QString &part :
             {QStringLiteral("выплачиваются в дни начисления"), QStringLiteral("по закону"),
              QStringLiteral("Выплачено"), QStringLiteral("01.06.2024 16")})
            QVERIFY2(window.contains(part), qPrintable(part));
        QVERIFY(!window.contains(QStringLiteral("01.09.2024 30")));
        QVERIFY(!window.contains(QStringLiteral("не учитывается")));
    }
};

ZINSORA_TEST_MAIN(TestReportParity)
#include "tst_reportparity.moc"
