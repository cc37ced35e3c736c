// zinsora --report FILE.zsr [--now dd.mm.yyyy] [--json | --years | --csv] [--tax [--tax-rate R]]
//                           [--payout] [--chart OUT.png|OUT.svg [--chart-size WxH]]
//
// Opens a calculation file as the program does, checks and computes it as "Вычислить" does and
// prints the report: the summary lines, an empty line and the four status texts, or one JSON object
// (with the yearly summary), or the yearly summary as a table, or the records as CSV. --chart also
// draws the balance chart into a picture file (the window's chart, drawn off screen).
#include "app/cli.h"
#include "app/cli_common.h"
#include "app/cli_options.h"
#include "app/cli_pdf.h"
#include "app/cli_xlsx.h"
#include "ui/common/settingkeys.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/inputcheck.h"
#include "deposit/report.h"
#include "deposit/reportmodel.h"
#include "deposit/validation.h"
#include "deposit/yearly.h"
#include "support/convert.h"
#include "support/csvwriter.h"
#include "support/textlist.h"
#include "ui/main/balancechart.h"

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

void WriteJsonReport(const deposit::CalculationResult &result, const deposit::ReportView &view,
                     const deposit::DepositReport &report) {
    const deposit::DepositSummary &summary = report.summary;
    using support::JsonKopecks;
    // The keys of a capitalising calculation without tax are those of every earlier version:
    // "paid_out" comes with payouts, the figures after tax with the tax.
    const auto extra = [&summary](JsonWriter &json, qint64 paidOut, qint64 afterTax) {
        if (summary.hasPayouts)
            json.member(QStringLiteral("paid_out"), JsonKopecks(paidOut));
        if (summary.taxed)
            json.member(QStringLiteral("interest_after_tax"), JsonKopecks(afterTax));
    };
    const auto rate = [](const std::optional<double> &r) {
        return r ? QJsonValue(*r) : QJsonValue(QJsonValue::Null);
    };
    Output output(stdout);
    JsonWriter json(output.text());
    // The members keep their order: records, today_count, status, years, totals; date, kind,
    // summary, explanation, amount, balance.
    json.beginObject().key(QStringLiteral("records")).beginArray();
    for (int i = 0; i < result.count(); ++i) {
        const deposit::CalcRecord &record = result.records[size_t(i)];
        const deposit::DepositRecord *typed =
            result.run && size_t(i) < result.run->records.size() ? &result.run->records[size_t(i)] : nullptr;
        json.beginObject()
            .member(QStringLiteral("date"), support::DateToText(record.day))
            .member(QStringLiteral("kind"), QString::fromUtf16(deposit::KindInfo(record.kind).jsonName))
            .member(QStringLiteral("summary"), record.summary)
            .member(QStringLiteral("explanation"), result.explanation(i))
            .member(QStringLiteral("amount"), support::JsonMoney(typed ? typed->amount : 0))
            .member(QStringLiteral("balance"), support::JsonMoney(typed ? typed->balance : 0))
            .endObject();
        output.spill();
    }
    json.endArray().member(QStringLiteral("today_count"), result.noDeposits ? 0 : result.todayCount);
    json.key(QStringLiteral("status")).beginArray();
    for (const QString &text : view.status)
        json.value(text);
    json.endArray().key(QStringLiteral("years")).beginArray();
    for (const deposit::YearSummary &y : summary.years) {
        json.beginObject()
            .member(QStringLiteral("year"), y.year)
            .member(QStringLiteral("opening"), JsonKopecks(y.opening))
            .member(QStringLiteral("deposits"), JsonKopecks(y.deposits))
            .member(QStringLiteral("withdrawals"), JsonKopecks(y.withdrawals))
            .member(QStringLiteral("interest"), JsonKopecks(y.interest))
            .member(QStringLiteral("tax"), JsonKopecks(y.tax));
        if (summary.taxed) {
            // How the tax was reached: the tax-free amount, the key rate it comes from (null for a
            // year without the rule) and the taxed interest.
            const deposit::YearTax &t = y.taxDetail;
            const bool rated = t.basis == deposit::TaxBasis::Table || t.basis == deposit::TaxBasis::LastKnown;
            json.member(QStringLiteral("tax_free"), JsonKopecks(t.allowance))
                .member(QStringLiteral("key_rate"),
                        rated ? QJsonValue(t.keyRate) : QJsonValue(QJsonValue::Null))
                .member(QStringLiteral("taxed"), JsonKopecks(t.taxed));
        }
        json.member(QStringLiteral("closing"), JsonKopecks(y.closing));
        extra(json, y.paidOut, y.afterTax);
        json.endObject();
        output.spill();
    }
    json.endArray().key(QStringLiteral("totals")).beginObject();
    json.member(QStringLiteral("deposits"), JsonKopecks(summary.deposits))
        .member(QStringLiteral("withdrawals"), JsonKopecks(summary.withdrawals))
        .member(QStringLiteral("interest"), JsonKopecks(summary.interest))
        .member(QStringLiteral("tax"), JsonKopecks(summary.tax))
        .member(QStringLiteral("effective_rate"), rate(summary.effectiveRate));
    extra(json, summary.paidOut, summary.afterTax);
    if (summary.taxed)
        json.member(QStringLiteral("effective_rate_after_tax"), rate(summary.effectiveRateAfterTax));
    json.endObject().endObject();
    output.text() += u'\n';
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

// What the options of --report ask for, read and checked.
struct ReportOptions {
    bool json = false;
    bool years = false;
    bool csv = false;
    bool tax = false;
    deposit::TaxSettings taxSettings;
    bool haveNow = false;
    double now = 0;
    QString chartFile; // empty without --chart
    QSize chartSize{1200, 700};
    QString fileName;
};

// --tax-rate, --key-rate, --other-income and --tax: -1, or the exit status of a wrong value.
int ReadTaxOptions(const QCommandLineParser &parser, const CliMode &mode, ReportOptions &options) {
    // The tax rate: a number of percent above 0 and up to 100, as the settings take it.
    deposit::TaxSettings &taxSettings = options.taxSettings;
    const QStringList taxRates = parser.values(QStringLiteral("tax-rate"));
    for (const QString &value : taxRates) {
        const std::optional<double> rate = ui::keys::TaxRate.read(value);
        if (!rate)
            return UsageError(mode);
        taxSettings.ratePercent = *rate;
        taxSettings.byLaw = false; // one flat rate
    }
    if (const int status = ReadPersonTaxOptions(parser, taxSettings); status >= 0)
        return status;
    options.tax = parser.isSet(QStringLiteral("tax")) || !taxRates.isEmpty();
    return -1;
}

// --now: -1, or the exit status of a wrong date.
int ReadNowOption(const QCommandLineParser &parser, ReportOptions &options) {
    return app::ReadNowOption(parser, options.now, options.haveNow);
}

} // namespace

int ReadPersonTaxOptions(const QCommandLineParser &parser, deposit::TaxSettings &taxSettings) {
    // Key-rate changes for this run, set over the shipped history.
    for (const QString &value : parser.values(QStringLiteral("key-rate"))) {
        const std::optional<deposit::KeyRateChange> change = deposit::ReadKeyRateChange(value);
        if (!change)
            return OptionError(QStringLiteral("неверная ключевая ставка \"%1\" в --key-rate: нужно "
                                              "дд.мм.гггг:R, ставка от 0 до 100")
                                   .arg(value));
        taxSettings.keyRates.set(*change);
    }
    // The person's other income of the year that shares the threshold of the 15 % rate.
    for (const QString &value : parser.values(QStringLiteral("other-income"))) {
        const std::optional<double> roubles = ui::keys::OtherIncome.read(value);
        if (!roubles)
            return OptionError(
                QStringLiteral("неверная сумма \"%1\" в --other-income: нужно число рублей не меньше нуля")
                    .arg(value));
        taxSettings.otherIncome = std::llround(*roubles * 100);
    }
    return -1;
}

int ReadNowOption(const QCommandLineParser &parser, double &nowDay, bool &haveNow) {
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
    nowDay = now;
    haveNow = !nowValues.isEmpty();
    return -1;
}

namespace {

// --chart and --chart-size: -1, or the exit status of a wrong file or size.
int ReadChartOptions(const QCommandLineParser &parser, ReportOptions &options) {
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
    options.chartFile = chartFile;
    options.chartSize = chartSize;
    return -1;
}

// The command line of --report: -1 with the options read, or the exit status of a wrong command
// line (or of --help and --version).
int ReadReportOptions(const QStringList &args, QCommandLineParser &parser, ReportOptions &options) {
    // args[0] is "--report"; the file may stand anywhere among the options.
    const CliMode mode = ReportMode();
    SetUpParser(parser, mode.options);
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ.zsr"), QStringLiteral("файл расчета"));
    if (!parser.parse(ParserArguments(args)))
        return UsageError(mode);
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    options.json = parser.isSet(QStringLiteral("json"));
    options.years = parser.isSet(QStringLiteral("years"));
    options.csv = parser.isSet(QStringLiteral("csv"));
    if (int(options.json) + int(options.years) + int(options.csv) > 1)
        return UsageError(mode);
    if (const int status = ReadTaxOptions(parser, mode, options); status >= 0)
        return status;
    if (const int status = ReadNowOption(parser, options); status >= 0)
        return status;
    if (const int status = ReadChartOptions(parser, options); status >= 0)
        return status;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || files.first().isEmpty() ||
        parser.optionNames().count(QStringLiteral("report")) != 1)
        return UsageError(mode);
    options.fileName = files.first();
    return -1;
}

// Checks and computes the calculation as "Вычислить" does; what it reads otherwise than it was
// typed and what the run does that no bank does go to standard error. Nullopt, with the exit
// status, when its entry dates are wrong.
std::optional<deposit::CalculationResult> ComputeReport(const deposit::CalculationRequest &request,
                                                        int &status) {
    const deposit::Calculation &calculation = request.calculation;
    QString failure;
    const deposit::ValidationReporter report = [&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    };
    if (!deposit::ValidateEntryDates(calculation.deposits, QStringLiteral("Приход"), false, report) ||
        !deposit::ValidateEntryDates(calculation.withdrawals, QStringLiteral("Расход"), false, report)) {
        status = Failure(failure);
        return std::nullopt;
    }

    // What the calculation reads otherwise than it was typed: told, then computed as read.
    for (const QString &warning : deposit::WarningMessages(deposit::CheckCalculationInputs(calculation)))
        Write(stderr, warning + u'\n');
    std::fflush(stderr);
    deposit::CalculationResult result = deposit::CalculateDeposit(request);
    WriteConvertMessages(result.messages);
    // What the run did that no bank does: told, the report stands as computed.
    if (result.run) {
        for (const QString &warning : deposit::WarningMessages(deposit::RunWarnings(*result.run)))
            Write(stderr, warning + u'\n');
        std::fflush(stderr);
    }
    return result;
}

// Every output the options ask for: the chart and PDF files, then the report on standard output.
int WriteReportOutputs(const QCommandLineParser &parser, const ReportOptions &options, const QString &path,
                       const deposit::CalculationResult &result, const deposit::ReportView &view,
                       const deposit::DepositReport &model) {
    if (!options.chartFile.isEmpty()) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return NamedFailure(QStringLiteral("график рисуется только программой zinsora"));
        static const deposit::DepositRun noRun;
        QString error;
        if (!ui::WriteBalanceChart(model.run ? *model.run : noRun, options.chartFile, options.chartSize,
                                   &error))
            return NamedFailure(error);
    }
    if (parser.isSet(QStringLiteral("pdf"))) { // the printed report, as the window prints it
        if (const int status = WriteDepositPdf(parser.value(QStringLiteral("pdf")), path, model))
            return status;
    }
    if (parser.isSet(QStringLiteral("xlsx"))) { // the report as a workbook
        if (const int status = WriteDepositXlsx(parser.value(QStringLiteral("xlsx")), model))
            return status;
    }
    if (options.csv) {
        WriteBytes(support::CsvBytes(model.recordRows(deposit::AmountForm::Plain)));
        return 0;
    }
    if (options.years) {
        Output output(stdout);
        output.text() = deposit::YearTableText(model.summary);
    } else if (options.json) {
        WriteJsonReport(result, view, model);
    } else {
        WriteTextReport(view);
    }
    return 0;
}

} // namespace

int RunReportCli(const QStringList &args) {
    QCommandLineParser parser;
    ReportOptions options;
    if (const int status = ReadReportOptions(args, parser, options); status >= 0)
        return status;
    const QString &fileName = options.fileName;

    QString path;
    deposit::CalculationFile file;
    if (const int status = ReadNamedCalculation(fileName, path, file))
        return status;
    deposit::CalculationRequest request{file.calculation,
                                        options.haveNow ? options.now : support::NowDateTime()};
    request.calculation.payout = request.calculation.payout || parser.isSet(QStringLiteral("payout"));
    for (const QString &warning : file.warnings)
        Write(stderr, warning + u'\n');

    int status = 0;
    const std::optional<deposit::CalculationResult> result = ComputeReport(request, status);
    if (!result)
        return status;
    if (result->overflow())
        return Failure(deposit::OverflowMessage(result->run->overflowDay));
    const deposit::ReportView view = deposit::BuildReport(*result, 0);

    // One report of the calculation for every output.
    const deposit::DepositReport model = deposit::MakeDepositReport(
        request.calculation, result->run, options.tax ? &options.taxSettings : nullptr,
        options.taxSettings.insuranceLimit);
    return WriteReportOutputs(parser, options, path, *result, view, model);
}

} // namespace app
