// The main window's "По годам" tab, the tax settings, the CSV exports and the report page.
#include "common/csv_reader.h"
#include "mainwindow_fixture.h"
#include "tst_fullhd_main.h"

#include "deposit/yearly.h"
#include "support/codepage.h"
#include "support/dates.h"
#include "support/numbertext.h"
#include "ui/common/programsettings.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/taxsettingsdialog.h"
#include "ui/main/balancechart.h"
#include "ui/main/depositinsights.h"
#include "ui/main/recordmodel.h"
#include "ui/main/yearlysummarymodel.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// "1234,56" or "-5,00" back to kopecks.
qint64 Kopecks(const QString &text) {
    const bool negative = text.startsWith(u'-');
    const QStringList parts = text.mid(negative ? 1 : 0).split(u',');
    if (parts.size() != 2 || parts[1].size() != 2)
        return std::numeric_limits<qint64>::min();
    const qint64 value = parts[0].toLongLong() * 100 + parts[1].toLongLong();
    return negative ? -value : value;
}

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDepositInsights : public QObject {
    Q_OBJECT
    fixture::MainWindowFixture fx;

    // Deposits over four calendar years with a withdrawal: every year has its own moves.
    ui::MainWindow *startWithCalculation() {
        const QString file =
            fx.writeCalc(QStringLiteral("вклад.zsr"), QStringLiteral("1"), QStringLiteral("4"),
                         QStringLiteral("12"), QStringLiteral(""),
                         {QStringLiteral("15.03.2020 100000"), QStringLiteral("01.07.2021 2500000,55")},
                         {QStringLiteral("10.10.2022 30000")});
        ui::MainWindow *f = fx.start({file});
        return f;
    }

    static const deposit::DepositRun &RunOf(ui::MainWindow *f) {
        return *fixture::Controls(f).recordList->recordModel()->result()->run;
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() {
        QVERIFY2(ui::testing::TakeUnexpected().isEmpty(), "unexpected window");
        fx.tearDown();
    }

    // The tab shows SummarizeYears of the list's records, and every year closes on its own texts.
    void summaryFollowsTheRecords() {
        ui::MainWindow *f = startWithCalculation();
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Записи"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("По годам"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("График"));
        QCOMPARE(tabs->widget(0), static_cast<QWidget *>(fixture::Controls(f).recordList));

        const deposit::DepositSummary expected = deposit::SummarizeYears(RunOf(f));
        const ui::YearlySummaryModel *model = tabs->summaryPanel()->model();
        QVERIFY(expected.years.size() >= 4);
        QCOMPARE(model->rowCount(), int(expected.years.size()) + 1);
        qint64 previousClosing = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            QStringList shown;
            for (int c = 0; c < ui::YearlySummaryModel::ColumnCount; ++c) {
                cells << model->index(r, c).data(ui::YearlySummaryModel::PlainTextRole).toString();
                shown << model->index(r, c).data().toString();
            }
            QCOMPARE(cells, deposit::YearCsvRows(expected)[size_t(r) + 1]);
            // The window groups the digits of the amounts; the copies keep the plain texts.
            for (int c = 1; c < ui::YearlySummaryModel::ColumnCount; ++c)
                QCOMPARE(shown[c], ui::GroupedDigits(cells[c]));
            const qint64 opening = Kopecks(cells[1]), closing = Kopecks(cells[6]);
            QCOMPARE(closing, opening + Kopecks(cells[2]) - Kopecks(cells[3]) + Kopecks(cells[4]));
            if (r + 1 < model->rowCount()) {
                QCOMPARE(opening, previousClosing);
                previousClosing = closing;
            }
        }
        QCOMPARE(model->index(model->rowCount() - 1, 0).data().toString(), QStringLiteral("Итого"));
        QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        // The last closing is the list's last balance.
        const int last = fixture::Controls(f).recordList->count() - 1;
        QCOMPARE(Kopecks(model->cellText(model->rowCount() - 1, 6)),
                 Kopecks(fixture::Controls(f).recordList->recordModel()->cellText(
                     last, ui::RecordModel::BalanceColumn)));

        QCOMPARE(tabs->summaryPanel()->rateLabel()->text(),
                 QStringLiteral("Эффективная ставка: %1 % годовых")
                     .arg(support::RateText(expected.effectiveRate)));
        QVERIFY(expected.effectiveRate && *expected.effectiveRate > 11 && *expected.effectiveRate < 13);
        // The tax is off by default: no tax column, a note that says how to turn it on.
        QVERIFY(tabs->summaryPanel()->table()->isColumnHidden(ui::YearlySummaryModel::TaxColumn));
        QVERIFY(tabs->summaryPanel()->notesLabel()->text().contains(QStringLiteral("Налог на проценты")));
        QVERIFY(tabs->PdfAction->isEnabled());

        // A calculation without deposits leaves nothing to export.
        fixture::Controls(f).depositsEdit->clear();
        f->computeDeposit();
        QCOMPARE(tabs->summaryPanel()->model()->rowCount(), 0); // made again when looked at
        QCOMPARE(model->rowCount(), 0);
        for (QAction *a :
             {tabs->ExportRecordsAction, tabs->ExportYearsAction, tabs->PrintAction, tabs->PdfAction})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }

    // The chart shows the list's calculation; a point clicked in it selects its record in the list.
    void chartFollowsTheListAndSelectsRecords() {
        ui::MainWindow *f = startWithCalculation();
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        ui::BalanceChartView *chart = tabs->chartView();
        QVERIFY(chart->balanceChart()->balanceSeries()->count() > 0);
        const int record = fixture::Controls(f).recordList->count() / 2;
        tabs->setCurrentWidget(chart);
        emit chart->recordClicked(record);
        QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(fixture::Controls(f).recordList));
        QCOMPARE(fixture::Controls(f).recordList->selectedRow(), record);
        QCOMPARE(fixture::Controls(f).explanationView->toPlainText(),
                 f->recordExplanation(record).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // The chart is made again when it is next looked at (a long calculation opens at once).
        fixture::Controls(f).depositsEdit->clear();
        f->computeDeposit();
        QVERIFY(chart->balanceChart()->balanceSeries()->count() > 0);
        QCOMPARE(tabs->chartView()->balanceChart()->balanceSeries()->count(), 0);
    }

    void copiesTheSelectedCells() {
        ui::MainWindow *f = startWithCalculation();
        ui::YearlySummaryView *table = fixture::Controls(f).insights->summaryPanel()->table();
        const QAbstractItemModel *m = table->model();
        table->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(1, 2)),
                                        QItemSelectionModel::Select);
        const auto plain = [m](int r, int c) {
            return m->index(r, c).data(ui::YearlySummaryModel::PlainTextRole).toString();
        };
        const QString expected = QStringList{plain(0, 0), plain(0, 1), plain(0, 2)}.join(u'\t') + u'\n' +
                                 QStringList{plain(1, 0), plain(1, 1), plain(1, 2)}.join(u'\t') + u'\n';
        QVERIFY(!expected.contains(QChar(0x00A0)));
        QCOMPARE(table->selectionText(), expected);
        fixture::Controls(f).insights->setCurrentIndex(1);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        table->setFocus();
        QApplication::clipboard()->clear();
        QTest::keySequence(table, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    // OK saves the settings to the store and the summary takes the tax off; Cancel changes nothing.
    void taxSettingsRoundTrip() {
        ui::MainWindow *f = startWithCalculation();
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        QVERIFY(!tabs->taxSettings().apply);

        const int shipped = int(deposit::ShippedKeyRates().changes().size());
        ui::testing::PushModalScript([shipped](QDialog *w) {
            auto *d = qobject_cast<ui::TaxSettingsDialog *>(w);
            QVERIFY(d);
            QVERIFY(!d->ApplyBox->isChecked());
            QCOMPARE(d->RatesTable->rowCount(), shipped);
            d->ApplyBox->setChecked(true);
            d->RateBox->setCurrentIndex(d->RateBox->findData(15.0));
            d->OtherIncomeEdit->setText(QStringLiteral("1 000 000"));
            // A shipped decision cannot be removed, only its rate changed.
            d->RatesTable->selectionModel()->select(d->RatesTable->model()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            QVERIFY(!d->RemoveButton->isEnabled());
            d->RatesTable->item(shipped - 1, 1)->setText(QStringLiteral("15"));
            d->AddButton->click(); // a line of the user's own, the last rate copied
            QCOMPARE(d->RatesTable->item(shipped, 1)->text(), QStringLiteral("15"));
            d->RatesTable->item(shipped, 0)->setText(QStringLiteral("15.06.2027"));
            d->RatesTable->item(shipped, 1)->setText(QStringLiteral("18,5"));
            d->AddButton->click();
            d->RatesTable->selectionModel()->select(d->RatesTable->model()->index(shipped + 1, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            QVERIFY(d->RemoveButton->isEnabled());
            d->RemoveButton->click();
            QCOMPARE(d->RatesTable->rowCount(), shipped + 1);
            ui::testing::ClickButton(w, QStringLiteral("OK"));
        });
        tabs->TaxAction->trigger();
        deposit::TaxSettings expected;
        expected.apply = true;
        expected.ratePercent = 15;
        expected.byLaw = false; // the flat 15 % chosen
        expected.otherIncome = 100000000;
        const deposit::KeyRateChange last = deposit::ShippedKeyRates().changes().back();
        expected.keyRates.set({last.day, 15, last.source});
        expected.keyRates.set({support::EncodeDayNumber(2027, 6, 15), 18.5, {}});
        QVERIFY(tabs->taxSettings().keyRates == expected.keyRates);
        QCOMPARE(tabs->taxSettings().otherIncome, expected.otherIncome);
        const deposit::TaxSettings loaded =
            ui::ProgramSettings(fx.path(QStringLiteral("Программа.ini"))).taxSettings();
        QVERIFY(loaded.apply);
        QCOMPARE(loaded.ratePercent, 15.0);
        QCOMPARE(loaded.otherIncome, expected.otherIncome);
        // Read back, the changed decision has no source of its own; the rates are the same.
        QCOMPARE(loaded.keyRates.changes().size(), expected.keyRates.changes().size());
        for (size_t i = 0; i < loaded.keyRates.changes().size(); ++i) {
            QCOMPARE(loaded.keyRates.changes()[i].day, expected.keyRates.changes()[i].day);
            QCOMPARE(loaded.keyRates.changes()[i].rate, expected.keyRates.changes()[i].rate);
        }

        // The summary is made again with the tax; the records stay.
        const deposit::DepositSummary taxed = deposit::SummarizeYears(RunOf(f), &expected);
        QVERIFY(taxed.tax > 0);
        const ui::YearlySummaryModel *model = tabs->summaryPanel()->model();
        QCOMPARE(model->summary().tax, taxed.tax);
        QVERIFY(!tabs->summaryPanel()->table()->isColumnHidden(ui::YearlySummaryModel::TaxColumn));
        QCOMPARE(model->cellText(model->rowCount() - 1, ui::YearlySummaryModel::TaxColumn),
                 support::KopecksText(taxed.tax));
        QCOMPARE(tabs->summaryPanel()->notesLabel()->text(),
                 ui::AmountsKeptWhole(deposit::TaxNotes(taxed).join(u'\n')));

        ui::testing::PushModalScript([](QDialog *w) {
            static_cast<ui::TaxSettingsDialog *>(w)->ApplyBox->setChecked(false);
            ui::testing::ClickButton(w, QStringLiteral("Отмена"));
        });
        tabs->TaxAction->trigger();
        QVERIFY(tabs->taxSettings().apply);
    }

    void taxTableValidation_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message"); // %1: the line's number
        QTest::addColumn<int>("column");
        QTest::newRow("not a date") << "2026"
                                    << "10"
                                    << "Строка %1: нужна дата дд.мм.гггг." << 0;
        QTest::newRow("no such day") << "31.02.2027"
                                     << "10"
                                     << "Строка %1: нужна дата дд.мм.гггг." << 0;
        QTest::newRow("twice") << "22.12.2025"
                               << "10"
                               << "Дата 22.12.2025 указана в таблице дважды." << 0;
        QTest::newRow("no rate") << "01.07.2027"
                                 << " "
                                 << "Строка %1: ключевая ставка должна быть числом от 0 до 100." << 1;
        QTest::newRow("not a number") << "01.07.2027"
                                      << "abc"
                                      << "Строка %1: ключевая ставка должна быть числом от 0 до 100." << 1;
        QTest::newRow("too high") << "01.07.2027"
                                  << "100,5"
                                  << "Строка %1: ключевая ставка должна быть числом от 0 до 100." << 1;
        QTest::newRow("negative") << "01.07.2027"
                                  << "-1"
                                  << "Строка %1: ключевая ставка должна быть числом от 0 до 100." << 1;
        QTest::newRow("percent sign") << "01.07.2027"
                                      << "16,5 %"
                                      << "" << -1;
    }

    void taxTableValidation() {
        QFETCH(QString, date);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(int, column);
        ui::TaxSettingsDialog d{deposit::TaxSettings()};
        const int added = d.RatesTable->rowCount();
        if (message.contains(QStringLiteral("%1")))
            message = message.arg(added + 1);
        d.addLine();
        d.RatesTable->item(added, 0)->setText(date);
        d.RatesTable->item(added, 1)->setText(rate);
        QString error;
        int row = -1, col = -1;
        const std::optional<deposit::TaxSettings> read = d.readSettings(&error, &row, &col);
        QCOMPARE(error, message);
        QCOMPARE(read.has_value(), message.isEmpty());
        if (read)
            QCOMPARE(read->keyRates.changes().size(), size_t(added + 1));
        else
            QCOMPARE(std::make_pair(row, col), std::make_pair(added, column));

        // OK with a wrong cell says so and keeps the window open.
        if (!read) {
            QStringList shown;
            ui::testing::PushModalScript([&](QDialog *w) {
                shown << ui::testing::WindowText(w);
                w->reject();
            });
            d.accept();
            QCOMPARE(shown, QStringList{message});
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(d.RatesTable->currentRow(), added);
        }
    }

    // Whatever the settings file gives the tax dialog, "OK" takes back unchanged; a value out of
    // the key's range is not read at all.
    void storedTaxValuesPassTheDialogUnchanged() {
        const QString ini = fx.path(QStringLiteral("налог.ini"));
        for (const auto &[insurance, other] :
             {std::pair{QStringLiteral("9999999999999,99"), QStringLiteral("0")},
              std::pair{QStringLiteral("0"), QStringLiteral("9 999 999 999 999")},
              std::pair{QStringLiteral("1400000.5"), QStringLiteral("2400000")},
              std::pair{QStringLiteral("10000000000000"), QStringLiteral("-1")}}) {
            QFile::remove(ini);
            {
                ui::ProgramSettings settings(ini);
                deposit::TaxSettings tax;
                QVERIFY(settings.setTaxSettings(tax));
            }
            QString text = support::DecodeCp1251(ReadFile(ini));
            text.replace(QStringLiteral("СтраховаяСумма=1400000"),
                         QStringLiteral("СтраховаяСумма=") + insurance);
            text.replace(QStringLiteral("НалогДругиеДоходы=0"), QStringLiteral("НалогДругиеДоходы=") + other);
            QFile out(ini);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(support::EncodeCp1251(text));
            out.close();
            const deposit::TaxSettings stored = ui::ProgramSettings(ini).taxSettings();
            ui::TaxSettingsDialog d{stored};
            QString error;
            const std::optional<deposit::TaxSettings> read = d.readSettings(&error);
            QVERIFY2(read, qPrintable(insurance + u' ' + other + u' ' + error));
            QCOMPARE(read->insuranceLimit, stored.insuranceLimit);
            QCOMPARE(read->otherIncome, stored.otherIncome);
        }
        // Out of range: the defaults.
        const deposit::TaxSettings last = ui::ProgramSettings(ini).taxSettings();
        QCOMPARE(last.insuranceLimit, qint64(140000000));
        QCOMPARE(last.otherIncome, qint64(0));
    }

    // The amounts of the dialog: the same range as the settings file takes.
    void taxAmountsValidation() {
        ui::TaxSettingsDialog d{deposit::TaxSettings()};
        QString error;
        d.OtherIncomeEdit->setText(QStringLiteral("-5"));
        QVERIFY(!d.readSettings(&error));
        QCOMPARE(error, QStringLiteral("Другие доходы должны быть числом рублей не меньше нуля."));
        d.OtherIncomeEdit->setText(QString());
        QCOMPARE(d.readSettings()->otherIncome, qint64(0));
        d.InsuranceEdit->setText(QStringLiteral("10000000000000"));
        QVERIFY(!d.readSettings(&error));
        QCOMPARE(error, QStringLiteral("Страховая сумма должна быть числом рублей не меньше нуля."));
    }

    // The exports write what the tables show, readable by a CSV reader.
    void csvExportsHaveTheirColumns() {
        ui::MainWindow *f = startWithCalculation();
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        const deposit::DepositRun &run = RunOf(f);

        const QString records = fx.path(QStringLiteral("записи.csv"));
        ui::testing::PushFileName(records);
        tabs->ExportRecordsAction->trigger();
        const QByteArray recordBytes = ReadFile(records);
        QVERIFY(recordBytes.startsWith("\xEF\xBB\xBF"));
        const std::vector<QStringList> recordRows = ParseCsv(QString::fromUtf8(recordBytes.mid(3)), u';');
        QCOMPARE(recordRows.size(), run.records.size() + 1);
        QCOMPARE(recordRows.front(), (QStringList{QStringLiteral("Дата"), QStringLiteral("Операция"),
                                                  QStringLiteral("Сумма"), QStringLiteral("Остаток")}));
        QCOMPARE(recordRows[1], (QStringList{QStringLiteral("15.03.2020"), QStringLiteral("Приход"),
                                             QStringLiteral("100000,00"), QStringLiteral("100000,00")}));
        QCOMPARE(recordRows.back()[3],
                 fixture::Controls(f).recordList->recordModel()->cellText(
                     fixture::Controls(f).recordList->count() - 1, ui::RecordModel::BalanceColumn));

        const QString years = fx.path(QStringLiteral("годы.csv"));
        ui::testing::PushFileName(years);
        tabs->ExportYearsAction->trigger();
        const std::vector<QStringList> yearRows = ParseCsv(QString::fromUtf8(ReadFile(years).mid(3)), u';');
        const ui::YearlySummaryModel *model = tabs->summaryPanel()->model();
        QCOMPARE(int(yearRows.size()), model->rowCount() + 1);
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < ui::YearlySummaryModel::ColumnCount; ++c)
                QCOMPARE(yearRows[size_t(r) + 1][c], model->cellText(r, c));
        QCOMPARE(ui::testing::PendingFileNames(), 0);
    }

    // The report page has the summary, the rate, the chart and the records; the PDF is written.
    void reportPageAndPdf() {
        ui::MainWindow *f = startWithCalculation();
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        QSize asked;
        tabs->setChartRenderer([&asked](const deposit::DepositRun &run, QSize size) {
            asked = size;
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).drawText(10, 20, QString::number(run.records.size()));
            return image;
        });
        const ui::PrintableReport report = tabs->report();
        QCOMPARE(report.title, QStringLiteral("Расчет вклада «вклад»"));
        QCOMPARE(report.images.size(), 1);
        QVERIFY(asked.isValid());
        for (const QString &part : {QStringLiteral("Итоги по годам"), QStringLiteral("Итого"),
                                    tabs->summaryPanel()->rateLabel()->text().toHtmlEscaped(),
                                    ui::ReportImageSource(0), QStringLiteral("Записи"),
                                    RunOf(f).records.size() > 0 ? QStringLiteral("15.03.2020") : QString()})
            QVERIFY2(report.bodyHtml.contains(part), qPrintable(part));

        const QString pdf = fx.path(QStringLiteral("отчет.pdf"));
        ui::testing::PushFileName(pdf);
        tabs->PdfAction->trigger();
        QVERIFY(ReadFile(pdf).startsWith("%PDF"));

        bool previewed = false;
        ui::testing::PushModalScript([&](QDialog *w) {
            previewed = true;
            w->reject();
        });
        tabs->PrintAction->trigger();
        QVERIFY(previewed);
    }

    // Out-of-date results grey the summary like the list, until the next computation.
    void staleResultsAreGreyed() {
        ui::MainWindow *f = startWithCalculation();
        QWidget *table = fixture::Controls(f).insights->summaryPanel()->table();
        const QColor normal = table->palette().color(QPalette::Active, QPalette::Text);
        fixture::Controls(f).depositsEdit->appendPlainText(QStringLiteral("01.01.2022 10"));
        QVERIFY(f->resultsStale());
        QCOMPARE(table->palette().color(QPalette::Active, QPalette::Text),
                 table->palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(table->palette().color(QPalette::Active, QPalette::Text) != normal);
        f->computeDeposit();
        QVERIFY(!f->resultsStale());
        QCOMPARE(table->palette().color(QPalette::Active, QPalette::Text), normal);
    }
};

ZINSORA_FULLHD_TEST_MAIN(TestDepositInsights)
#include "tst_depositinsights.moc"
