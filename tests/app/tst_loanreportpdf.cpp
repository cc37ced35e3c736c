// The loan's PDF from the window and from the command line (--loan --pdf) for the same loan: the
// same text, read back from the files by pdftotext (poppler-utils), which names the payments (the
// first and the last of a differentiated loan), the fee, the insurance and the full cost.
#include "common/test_main.h"

#include "app/cli.h"
#include "calculators/loan.h"
#include "support/convert.h"
#include "ui/common/modal.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class TstLoanReportPdf : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The text of a PDF as pdftotext lays it out, no-break spaces as spaces.
    static QString PdfText(const QString &path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), u' ');
    }

    // Whether a line of the text starts with the name and holds the value after it.
    static bool Names(const QString &text, const QString &name, const QString &value) {
        const QString plainValue = QString(value).replace(QChar(0x00A0), u' ');
        const QRegularExpression line(
            QStringLiteral("(^|\\n)\\s*%1\\s+%2(\\s|$)")
                .arg(QRegularExpression::escape(name), QRegularExpression::escape(plainValue)));
        return line.match(text).hasMatch();
    }

    static QString Grouped(double value) {
        return calculators::MoneyCellText(value, calculators::MoneyDigits::Grouped);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
    }

    void sameTextFromTheWindowAndTheCommandLine_data() {
        QTest::addColumn<bool>("differentiated");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("insurance");
        QTest::addColumn<QString>("extra"); // dd.mm.yyyy:AMOUNT:term|payment, or empty
        QTest::newRow("differentiated") << true << QString() << QString() << QString();
        QTest::newRow("annuity, fee and insurance") << false << "15000"
                                                    << "0,5%" << QString();
        QTest::newRow("annuity, insurance in roubles, early repayment") << false << "2500,5"
                                                                        << "12000"
                                                                        << "15.05.2024:20000:payment";
    }

    void sameTextFromTheWindowAndTheCommandLine() {
        QFETCH(bool, differentiated);
        QFETCH(QString, fee);
        QFETCH(QString, insurance);
        QFETCH(QString, extra);

        // The window, as the user fills it and presses "=" and "Вычислить", then "PDF...".
        auto form = std::make_unique<ui::LoanWindow>();
        const auto edit = [&form](const char *name) { return form->findChild<QLineEdit *>(name); };
        edit("rateEdit")->setText("12");
        edit("perYearEdit")->setText("12");
        edit("countEdit")->setText("12");
        edit("startEdit")->setText("15.01.2024");
        edit("monthsEdit")->setText("12");
        edit("loanEdit")->setText("500000");
        edit("LoanFee")->setText(fee);
        edit("LoanInsurance")->setText(insurance);
        form->findChild<QComboBox *>("LoanKind")->setCurrentIndex(differentiated ? 1 : 0);
        if (!extra.isEmpty()) {
            const QStringList parts = extra.split(u':');
            form->addExtra();
            ui::LoanExtrasModel *m = form->extras();
            m->setData(m->index(0, ui::LoanExtrasModel::DateColumn), parts[0]);
            m->setData(m->index(0, ui::LoanExtrasModel::AmountColumn), parts[1]);
            m->setData(m->index(0, ui::LoanExtrasModel::EffectColumn),
                       ui::LoanExtrasModel::EffectTexts().at(parts[2] == "payment" ? 1 : 0));
        }
        form->computePaymentFromLoan();
        form->computeSchedule();
        QVERIFY(form->result().ok() && !form->result().rows.isEmpty());
        // Files of their own for each case: the window would ask before replacing one.
        const QString name = QString::fromUtf8(QTest::currentDataTag());
        const QString windowPdf = dir.filePath(name + QStringLiteral(" — окно.pdf"));
        ui::testing::PushFileName(windowPdf);
        QTest::mouseClick(form->findChild<QPushButton *>("ExportPdf"), Qt::LeftButton);

        // The command line with the same inputs.
        const QString cliPdf = dir.filePath(name + QStringLiteral(" — командная строка.pdf"));
        QStringList args{
            "--loan",     "--rate",   "12",      "--per-year", "12",
            "--payments", "12",       "--start", "15.01.2024", "--months",
            "12",         "--amount", "500000",  "--type",     differentiated ? "differentiated" : "annuity",
            "--pdf",      cliPdf};
        if (!fee.isEmpty())
            args << "--fee" << fee;
        if (!insurance.isEmpty())
            args << "--insurance" << insurance;
        if (!extra.isEmpty())
            args << "--extra" << extra;
        QCOMPARE(app::RunLoanCli(args), 0);

        const QString byWindow = PdfText(windowPdf);
        const QString byCli = PdfText(cliPdf);
        QVERIFY(!byWindow.isEmpty());
        QCOMPARE(byCli, byWindow);

        const calculators::LoanTotals &t = form->result().totals;
        if (differentiated) {
            QVERIFY2(Names(byCli, "Первый платеж, руб.", Grouped(t.firstPayment)), qPrintable(byCli));
            QVERIFY(Names(byCli, "Последний платеж, руб.", Grouped(t.lastPayment)));
            QVERIFY(t.firstPayment > t.lastPayment);
            QVERIFY(!byCli.contains("Сумма платежа, П"));
        } else {
            QVERIFY2(Names(byCli, "Сумма платежа, П, руб.", Grouped(form->result().rows.first().payment)),
                     qPrintable(byCli));
        }
        if (!fee.isEmpty()) {
            double value = 0;
            QVERIFY(support::ReadFloat(fee, value, nullptr));
            QVERIFY(Names(byCli, "Комиссия, руб.", Grouped(value)));
        }
        if (insurance.endsWith(u'%'))
            QVERIFY(Names(byCli, "Страхование в год", insurance + " остатка долга"));
        else if (!insurance.isEmpty())
            QVERIFY(Names(byCli, "Страхование в год", Grouped(insurance.toDouble()) + " руб."));
        QVERIFY(Names(byCli, "Полная стоимость кредита, % годовых", support::RateText(t.fullCost, 3)));
        // Every amount of the schedule has its thousands apart, on every page.
        QVERIFY(Names(byCli, "Сумма взятого займа, С, руб.", "500 000,00"));
        QVERIFY(!QRegularExpression("\\d{4},\\d\\d").match(byCli).hasMatch());
    }
};

ZINSORA_TEST_MAIN(TstLoanReportPdf)
#include "tst_loanreportpdf.moc"
