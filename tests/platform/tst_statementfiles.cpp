// Statements as banks hand them out, read by their content: PDFs in two layouts and workbooks in
// two, each written from a calculation's own operations, match it completely, and one credit
// changed by a kopeck is found on its day only. A scan, a locked and a broken PDF are refused with
// a reason.
#include "common/statement_samples.h"

#include "deposit/statementcheck.h"
#include "platform/statementfile.h"
#include "support/convert.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each value picks a layout and writer in Write.
enum class Sample { DepositPdf, AccountPdf, SplitWorkbook, SignedWorkbook };

// 150 000 at 7,5 % from 15.01.2023, capitalised monthly for two years, 25 000 paid in on
// 10.05.2023 and 10 000 taken out on 01.02.2024.
deposit::DepositPlan Plan() {
    deposit::CalculationRequest r;
    r.calculation.deposits = {QStringLiteral("15.01.2023 150000"), QStringLiteral("10.05.2023 25000")};
    r.calculation.withdrawals = {QStringLiteral("01.02.2024 10000")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("2");
    r.calculation.rate = QStringLiteral("7,5");
    return deposit::ReadDepositPlan(r);
}

// Gives false for any value outside the four, such as an int cast from a bad data row.
bool Write(Sample sample, const QString &path, const std::vector<samples::Operation> &ops) {
    switch (sample) {
    case Sample::DepositPdf:
        return samples::WritePdf(path, samples::DepositLayout(ops));
    case Sample::AccountPdf:
        return samples::WritePdf(path, samples::AccountLayout(ops));
    case Sample::SplitWorkbook:
        return samples::WriteXlsx(path, samples::SplitColumnsWorkbook(ops));
    case Sample::SignedWorkbook:
        return samples::WriteXlsx(path, samples::SignedColumnWorkbook(ops));
    }
    return false;
}

// A one-page PDF locked with a password nobody knows: the standard security handler's entries
// that no password opens.
QByteArray LockedPdf() {
    const QByteArray objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                  "<< /Filter /Standard /V 1 /R 2 /O <" + QByteArray(32, '\xab').toHex() +
                                      "> /U <" + QByteArray(32, '\xcd').toHex() + "> /P -4 >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray xref = "xref\n0 5\n0000000000 65535 f \n";
    // Each xref entry is the 10-digit offset at which its object starts: pdf.size() just before
    // the object is appended. The first object follows the 9-byte "%PDF-1.4\n", so its entry is
    // 0000000009.
    for (int i = 0; i < 4; ++i) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The same 16-byte ID is given twice, as the trailer's two ID entries.
    const QByteArray id = QByteArray(16, '\x01').toHex();
    // startxref is pdf.size() after all four objects, which is where the xref table begins.
    return pdf + xref + "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<" + id + "><" + id +
           ">] >>\nstartxref\n" + QByteArray::number(pdf.size()) + "\n%%EOF\n";
}

} // namespace

class TstStatementFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // A comma decimal separator holds for the whole life of the class.
    support::testing::ScopedDecimalSeparator comma{u','};

    // Reading is two stages: the file's content into a source, then the source into a statement.
    // If the first stage fails, the error is logged and an empty Statement is returned. format,
    // when given, receives the detected format.
    deposit::Statement read(const QString &path, QString *format = nullptr) {
        platform::StatementSource source;
        QString error;
        if (!platform::ReadStatementSource(path, source, &error)) {
            qWarning() << error;
            return {};
        }
        if (format)
            *format = source.format;
        return platform::ReadStatementFromSource(source);
    }

private slots:
    void everyFormatMatchesTheCalculation_data() {
        QTest::addColumn<int>("sample");
        QTest::addColumn<QString>("name"); // the name never tells the format: the content does
        QTest::addColumn<QString>("format");
        // A row appears here when the statement holds it but it is neither an operation nor read.
        QTest::addColumn<QStringList>("ignored"); // the rows listed as not read
        QTest::newRow("PDF, вклад") << int(Sample::DepositPdf) << QStringLiteral("вклад.pdf")
                                    << QStringLiteral("PDF, 2 стр.") << QStringList();
        QTest::newRow("PDF, счет") << int(Sample::AccountPdf) << QStringLiteral("счет.csv")
                                   << QStringLiteral("PDF, 2 стр.")
                                   << QStringList{QStringLiteral("не прочитана дата \"Итого\""),
                                                  QStringLiteral("нет даты")};
        QTest::newRow("Excel, приход и расход")
            << int(Sample::SplitWorkbook) << QStringLiteral("выписка.xlsx")
            << QStringLiteral("Excel, лист «Операции»")
            << QStringList{QStringLiteral("не прочитана дата \"Итого\"")};
        QTest::newRow("Excel, одна сумма") << int(Sample::SignedWorkbook) << QStringLiteral("выписка.dat")
                                           << QStringLiteral("Excel, лист «Лист1»") << QStringList();
    }
    void everyFormatMatchesTheCalculation() {
        QFETCH(int, sample);
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(QStringList, ignored);
        // The same run is both the source of the files and what they are compared against.
        const deposit::DepositPlan plan = Plan();
        const deposit::DepositRun run = deposit::ComputeDeposit(plan);
        std::vector<samples::Operation> ops = samples::OperationsOf(run);
        std::vector<qint64> credits;
        // Only interest credits are collected, in kopecks and in the order of the operations.
        for (const samples::Operation &o : ops)
            if (o.interest)
                credits.push_back(o.kopecks);
        // Monthly capitalisation for two years gives 24 credits.
        QCOMPARE(credits.size(), size_t(24));
        // The first credit by the plain formula, cut after kopecks as the default rules do:
        // 150 000 × 7,5 % × 31 / 365 = 955,479... ₽.
        QCOMPARE(credits.front(), 15'000'000LL * 75 * 31 / (1000 * 365));

        const QString path = dir.filePath(name);
        // The file name comes from the data row, and its extension does not match its content in
        // two rows.
        QVERIFY(Write(Sample(sample), path, ops));
        QString read;
        deposit::Statement s = this->read(path, &read);
        QCOMPARE(read, format);
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // The balance column must be found, so its values are not taken for amounts.
        QCOMPARE(s.columns.balance >= 0, true); // found, and never read as the amount
        // Every credit as written, in the order of the statement.
        std::vector<qint64> readCredits;
        for (const deposit::StatementRow &r : s.rows)
            if (r.kind == deposit::StatementRowKind::Interest)
                readCredits.push_back(r.kopecks);
        // The split workbook lists its operations newest first.
        if (sample == int(Sample::SplitWorkbook)) // the newest first
            std::reverse(readCredits.begin(), readCredits.end());
        QCOMPARE(readCredits, credits);
        // These are the plan's two payments in and its one withdrawal.
        QCOMPARE(s.count(deposit::StatementRowKind::Deposit), 2);
        QCOMPARE(s.count(deposit::StatementRowKind::Withdrawal), 1);
        QStringList reasons;
        for (const deposit::StatementProblem &p : s.problems)
            reasons << p.reason;
        // The reasons must match in text and order.
        QCOMPARE(reasons, ignored);
        const deposit::StatementCheck check = deposit::CompareStatement(run, s);
        QVERIFY(check.allMatch());
        QCOMPARE(check.matched, 24);

        // One credit a kopeck more: found on its day, and on no other.
        int seen = 0;
        // Only the ninth interest credit gains a kopeck.
        for (samples::Operation &o : ops)
            if (o.interest && ++seen == 9)
                o.kopecks += 1;
        QVERIFY(Write(Sample(sample), path, ops));
        // The file at the same path is overwritten and read again.
        s = this->read(path);
        const deposit::StatementCheck changed = deposit::CompareStatement(run, s);
        QCOMPARE(changed.differ, 1);
        QCOMPARE(changed.mismatches(), 1);
        // The ninth accrual record's day is where the changed credit lies. With no records, or
        // fewer than nine accruals, the expected day is 0.
        QCOMPARE(
            changed.firstMismatch(), run.records.empty() ? 0 : [&] {
                int n = 0;
                for (const deposit::DepositRecord &r : run.records)
                    if (r.kind == deposit::RecordKind::Accrual && ++n == 9)
                        return r.day;
                return deposit::DayNumber(0);
            }());
        // The whole difference is the one kopeck added.
        QCOMPARE(changed.totalDifference, qint64(1));
    }

    void refusedFilesSayWhy_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("скан")
            << QByteArray("scan")
            << QStringLiteral("в PDF-файле нет текста: похоже, это скан. Нужна выписка с текстовым слоем");
        QTest::newRow("обрезанный PDF")
            << QByteArray("cut") << QStringLiteral("PDF-файл поврежден или это не PDF");
        QTest::newRow("мусор после %PDF-")
            << QByteArray("junk") << QStringLiteral("PDF-файл поврежден или это не PDF");
        QTest::newRow("пароль")
            << QByteArray("locked")
            << QStringLiteral("PDF-файл защищен паролем: откройте его и сохраните выписку без пароля");
        // The file is accepted, but reading it yields no statement.
        QTest::newRow("архив без книги") << QByteArray("zip") << QString(); // read as text: no columns
    }
    void refusedFilesSayWhy() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, reason);
        // Every kind is written under a .pdf name, so only the content decides how the file is
        // refused.
        const QString path = dir.filePath(QStringLiteral("отказ.pdf"));
        if (kind == "scan") {
            QVERIFY(samples::WriteScannedPdf(path));
        } else {
            QByteArray bytes;
            if (kind == "cut") {
                // A real statement PDF is written, then only its first 700 bytes are kept. The
                // read handle closes at the end of this block, before the rewrite.
                QVERIFY(samples::WritePdf(
                    path, samples::DepositLayout(samples::OperationsOf(deposit::ComputeDeposit(Plan())))));
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                bytes = f.read(700);
            } else if (kind == "locked") {
                bytes = LockedPdf();
            } else if (kind == "junk") {
                // The header is valid, but nothing after it is PDF.
                bytes = "%PDF-1.7\n" + QByteArray(3000, '\x7f');
            } else {
                // The file begins like a ZIP archive but holds no workbook.
                bytes = QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x');
            }
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        platform::StatementSource source;
        QString error;
        const bool ok = platform::ReadStatementSource(path, source, &error);
        // An empty reason means the source stage succeeds and the statement carries the failure
        // instead.
        if (reason.isEmpty()) {
            QVERIFY(ok);
            QVERIFY(!platform::ReadStatementFromSource(source).failure.isEmpty());
        } else {
            QVERIFY(!ok);
            QCOMPARE(error, reason);
        }
    }
};

QTEST_MAIN(TstStatementFiles)
#include "tst_statementfiles.moc"
