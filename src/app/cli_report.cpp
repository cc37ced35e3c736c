// zinsora --report FILE.zsr [--now dd.mm.yyyy] [--json | --years | --csv] [--tax [--tax-rate R]]
//                           [--payout] [--chart OUT.png|OUT.svg [--chart-size WxH]]
//
// Opens a calculation file as the program does, checks and computes it as "Вычислить" does and
// prints the report: the summary lines, an empty line and the four status texts, or one JSON object
// (with the yearly summary), or the yearly summary as a table, or the records as CSV. --chart also
// draws the balance chart into a picture file (the window's chart, drawn off screen).
#include "app/cli.h"
#include "app/cli_common.h"
#include "app/cli_pdf.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/inputcheck.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "deposit/yearly.h"
#include "support/convert.h"
#include "support/csvwriter.h"
#include "support/textlist.h"
#include "ui/balancechart.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSize>
#include <QString>

#include <cmath>
#include <cstdio>

namespace app {

namespace {

void Write(std::FILE *stream, const QString &text) {
    WriteText(stream, text);
}

int Usage() {
    Write(stderr,
          QStringLiteral(
              "Использование: zinsora --report ФАЙЛ.zsr [--now дд.мм.гггг] [--json | --years | --csv]\n"
              "                      [--tax [--tax-rate R]] [--payout]\n"
              "                      [--chart ФАЙЛ.png|ФАЙЛ.svg [--chart-size ШxВ]]\n"
              "  Вычисляет расчет из файла и выводит список записей и строку состояния.\n"
              "  --now дд.мм.гггг  текущая дата для подсчета записей (по умолчанию - сегодня)\n"
              "  --json            вывод одним объектом JSON\n"
              "  --years           итоги по годам и эффективная ставка\n"
              "  --csv             записи в формате CSV\n"
              "  --tax             начислить налог на проценты по вкладам\n"
              "  --tax-rate R      ставка налога, % (по умолчанию 13 % и 15 % с дохода сверх\n"
              "                    2 400 000 ₽ с 2025 года)\n"
              "  --payout          выплачивать проценты, а не капитализировать\n"
              "  --chart ФАЙЛ      нарисовать график остатка в файл PNG или SVG\n"
              "  --chart-size ШxВ  размер графика в точках (по умолчанию 1200x700)\n"));
    std::fflush(stderr);
    return 2;
}

// A wrong value of an option: the message and the exit status of a wrong command line.
int OptionError(const QString &message) {
    return WriteErrorLine(QStringLiteral("zinsora: ") + message, 2);
}

// "1200x700" (an x, X or × between the numbers); each side from 100 to 4000 points.
bool ReadChartSize(const QString &text, QSize &size) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,5})\\s*[xX\u00D7]\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const int w = match.captured(1).toInt(), h = match.captured(2).toInt();
    if (w < 100 || w > 4000 || h < 100 || h > 4000)
        return false;
    size = QSize(w, h);
    return true;
}

int Failure(const QString &message) {
    return WriteErrorLine(message, 1);
}

const char16_t *KindName(deposit::RecordKind kind) {
    switch (kind) {
    case deposit::RecordKind::Deposit:
        return u"deposit";
    case deposit::RecordKind::Withdrawal:
        return u"withdrawal";
    case deposit::RecordKind::Payout:
        return u"payout";
    case deposit::RecordKind::Accrual:
        break;
    }
    return u"accrual";
}

// Output goes out in pieces: the explanations of a long run can add up to far more text than
// is worth holding in memory at once.
class Output {
public:
    explicit Output(std::FILE *stream) : stream_(stream) {}
    ~Output() { flush(); }
    QString &text() { return buffer_; }
    void spill() {
        if (buffer_.size() >= 1 << 16)
            flush();
    }
    void flush() {
        Write(stream_, buffer_);
        buffer_.clear();
        std::fflush(stream_);
    }

private:
    std::FILE *stream_;
    QString buffer_;
};

// An amount as a JSON number: whole kopecks where they fit, so that 10050.95 is written so.
QJsonValue MoneyJson(double roubles) {
    const double kopecks = std::round(roubles * 100);
    if (std::isfinite(kopecks) && std::fabs(kopecks) < 9e15)
        return kopecks / 100;
    return roubles;
}

QJsonValue KopecksJson(qint64 kopecks) {
    return double(kopecks) / 100;
}

void WriteJsonReport(const deposit::CalculationResult &result, const deposit::ReportView &view,
                     const deposit::DepositSummary &summary) {
    // The keys of a capitalising calculation without tax are those of every earlier version:
    // "paid_out" comes with payouts, the figures after tax with the tax.
    const auto extra = [&summary](QString object, qint64 paidOut, qint64 afterTax, bool totals) {
        object.chop(1); // the closing brace
        if (summary.hasPayouts)
            object += QStringLiteral(",\"paid_out\":") + JsonText(KopecksJson(paidOut));
        if (summary.taxed) {
            object += QStringLiteral(",\"interest_after_tax\":") + JsonText(KopecksJson(afterTax));
            if (totals)
                object += QStringLiteral(",\"effective_rate_after_tax\":") +
                          JsonText(summary.effectiveRateAfterTax ? QJsonValue(*summary.effectiveRateAfterTax)
                                                                 : QJsonValue(QJsonValue::Null));
        }
        return object + u'}';
    };
    Output output(stdout);
    QString &out = output.text();
    // The members keep their order: records, today_count, status, years, totals; date, kind,
    // summary, explanation, amount, balance.
    out += u"{\"records\":[";
    for (int i = 0; i < result.count(); ++i) {
        const deposit::CalcRecord &record = result.records[size_t(i)];
        const deposit::DepositRecord *typed =
            result.run && size_t(i) < result.run->records.size() ? &result.run->records[size_t(i)] : nullptr;
        if (i > 0)
            out += u',';
        out += JsonObjectText({{QStringLiteral("date"), support::DateToText(record.day)},
                               {QStringLiteral("kind"), QString::fromUtf16(KindName(record.kind))},
                               {QStringLiteral("summary"), record.summary},
                               {QStringLiteral("explanation"), result.explanation(i)},
                               {QStringLiteral("amount"), MoneyJson(typed ? typed->amount : 0)},
                               {QStringLiteral("balance"), MoneyJson(typed ? typed->balance : 0)}});
        output.spill();
    }
    QJsonArray status;
    for (const QString &text : view.status)
        status.append(text);
    out += u"],\"today_count\":";
    out += JsonText(result.noDeposits ? 0 : result.todayCount);
    out += u",\"status\":";
    out += JsonText(status);
    out += u",\"years\":[";
    for (size_t i = 0; i < summary.years.size(); ++i) {
        const deposit::YearSummary &y = summary.years[i];
        if (i > 0)
            out += u',';
        out += extra(JsonObjectText({{QStringLiteral("year"), y.year},
                                     {QStringLiteral("opening"), KopecksJson(y.opening)},
                                     {QStringLiteral("deposits"), KopecksJson(y.deposits)},
                                     {QStringLiteral("withdrawals"), KopecksJson(y.withdrawals)},
                                     {QStringLiteral("interest"), KopecksJson(y.interest)},
                                     {QStringLiteral("tax"), KopecksJson(y.tax)},
                                     {QStringLiteral("closing"), KopecksJson(y.closing)}}),
                     y.paidOut, y.afterTax, false);
        output.spill();
    }
    out += u"],\"totals\":";
    out += extra(JsonObjectText({{QStringLiteral("deposits"), KopecksJson(summary.deposits)},
                                 {QStringLiteral("withdrawals"), KopecksJson(summary.withdrawals)},
                                 {QStringLiteral("interest"), KopecksJson(summary.interest)},
                                 {QStringLiteral("tax"), KopecksJson(summary.tax)},
                                 {QStringLiteral("effective_rate"), summary.effectiveRate
                                                                        ? QJsonValue(*summary.effectiveRate)
                                                                        : QJsonValue(QJsonValue::Null)}}),
                 summary.paidOut, summary.afterTax, true);
    out += u"}\n";
}

void WriteBytes(const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void WriteTextReport(const deposit::ReportView &view) {
    Output output(stdout);
    QString &out = output.text();
    for (const QString &item : view.items) {
        out += item;
        out += u'\n';
        output.spill();
    }
    out += u'\n';
    for (const QString &status : view.status) {
        out += status;
        out += u'\n';
    }
}

} // namespace

int RunReportCli(const QStringList &args) {
    // args[0] is "--report"; the file may stand anywhere among the options.
    QCommandLineParser parser;
    SetUpParser(parser, ReportOptions());
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ.zsr"), QStringLiteral("файл расчета"));
    if (!parser.parse(ParserArguments(args)))
        return Usage();
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool years = parser.isSet(QStringLiteral("years"));
    const bool csv = parser.isSet(QStringLiteral("csv"));
    if (int(json) + int(years) + int(csv) > 1)
        return Usage();
    // The tax rate: a number of percent above 0 and up to 100, with a point or a comma.
    deposit::TaxSettings taxSettings;
    const QStringList taxRates = parser.values(QStringLiteral("tax-rate"));
    for (const QString &value : taxRates) {
        bool ok = false;
        const double rate = QString(value).replace(u',', u'.').toDouble(&ok);
        if (!ok || !(rate > 0) || rate > 100)
            return Usage();
        taxSettings.ratePercent = rate;
        taxSettings.byLaw = false; // one flat rate
    }
    const bool tax = parser.isSet(QStringLiteral("tax")) || !taxRates.isEmpty();
    const QStringList nowValues = parser.values(QStringLiteral("now"));
    double now = 0;
    for (const QString &value : nowValues) {
        QStringList failures;
        const bool valid = support::TextToDate(value, now, &failures);
        WriteConvertMessages(failures);
        if (!valid)
            return OptionError(
                QStringLiteral("неверная дата \"%1\" в --now: нужна дата дд.мм.гггг").arg(value));
    }
    const bool haveNow = !nowValues.isEmpty();
    // The chart: its file (PNG or SVG by the extension) and its size.
    const QStringList chartFiles = parser.values(QStringLiteral("chart"));
    const QStringList chartSizes = parser.values(QStringLiteral("chart-size"));
    const QString chartFile = chartFiles.isEmpty() ? QString() : chartFiles.constLast();
    QSize chartSize(1200, 700);
    if (!chartFiles.isEmpty()) {
        const QString suffix = QFileInfo(chartFile).suffix().toLower();
        if (chartFile.isEmpty() || (suffix != QLatin1String("png") && suffix != QLatin1String("svg")))
            return OptionError(
                QStringLiteral("неизвестный формат графика \"%1\": нужен файл .png или .svg").arg(chartFile));
    }
    if (!chartSizes.isEmpty()) {
        if (chartFiles.isEmpty())
            return OptionError(QStringLiteral("--chart-size задается вместе с --chart"));
        if (!ReadChartSize(chartSizes.constLast(), chartSize))
            return OptionError(QStringLiteral("неверный размер графика \"%1\": нужно ШИРИНАxВЫСОТА, "
                                              "от 100 до 4000 точек по каждой стороне")
                                   .arg(chartSizes.constLast()));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || files.first().isEmpty() ||
        parser.optionNames().count(QStringLiteral("report")) != 1)
        return Usage();
    const QString fileName = files.first();

    // The program opens names beside itself; a script means its working folder.
    const QString path = support::PathBesideProgram(QFileInfo(fileName).absoluteFilePath());
    const QFileInfo info(path);
    if (!info.exists())
        return Failure(QStringLiteral("zinsora: файл \"%1\" не найден").arg(fileName));
    if (QFile probe(path); !info.isFile() || !probe.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("zinsora: не удалось прочитать файл \"%1\"").arg(fileName));
    const deposit::CalculationFile file = deposit::ReadCalculationFile(path);
    for (const QString &warning : file.warnings)
        Write(stderr, warning + u'\n');

    QString failure;
    const deposit::ValidationReporter report = [&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    };
    if (!deposit::ValidateEntryDates(file.deposits, QStringLiteral("Приход"), false, report) ||
        !deposit::ValidateEntryDates(file.withdrawals, QStringLiteral("Расход"), false, report)) {
        return Failure(failure);
    }

    deposit::CalculationRequest request;
    request.deposits = file.deposits;
    request.withdrawals = file.withdrawals;
    request.intervalText = file.interval;
    request.yearsText = file.period;
    request.rateText = file.rateText();
    request.settings = file.settings;
    request.now = haveNow ? now : support::NowDateTime();
    request.payout = file.payout || parser.isSet(QStringLiteral("payout"));

    // What the calculation reads otherwise than it was typed: told, then computed as read.
    for (const QString &warning : deposit::WarningMessages(deposit::CheckCalculationInputs(request)))
        Write(stderr, warning + u'\n');
    std::fflush(stderr);
    const deposit::CalculationResult result = deposit::CalculateDeposit(request);
    WriteConvertMessages(result.messages);
    if (result.overflow()) {
        Write(stderr, deposit::OverflowMessage(result.run->overflowDay) + u'\n');
        std::fflush(stderr);
        return 1;
    }
    const deposit::ReportView view = deposit::BuildReport(result, 0);

    static const deposit::DepositRun noRun;
    const deposit::DepositRun &run = result.run ? *result.run : noRun;
    if (!chartFile.isEmpty()) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return Failure(QStringLiteral("zinsora: график рисуется только программой zinsora"));
        QString error;
        if (!ui::WriteBalanceChart(run, chartFile, chartSize, &error))
            return Failure(QStringLiteral("zinsora: ") + error);
    }
    if (parser.isSet(QStringLiteral("pdf"))) { // the printed report, as the window prints it
        if (const int status = WriteDepositPdf(parser.value(QStringLiteral("pdf")), path, file, result,
                                               tax ? &taxSettings : nullptr))
            return status;
    }
    if (csv) {
        WriteBytes(support::CsvBytes(deposit::RecordCsvRows(run)));
        return 0;
    }
    const deposit::DepositSummary summary = deposit::SummarizeYears(run, tax ? &taxSettings : nullptr);
    if (years) {
        Output output(stdout);
        output.text() = deposit::YearTableText(summary);
    } else if (json) {
        WriteJsonReport(result, view, summary);
    } else {
        WriteTextReport(view);
    }
    return 0;
}

} // namespace app
