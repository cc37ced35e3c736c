// zinsora --loan [FILE.zsr] --rate R --per-year M --payments N --start dd.mm.yyyy --months T
//                --amount C [--payment P] [--first-payment dd.mm.yyyy] [--replay]
//                [--type annuity|differentiated]
//                [--extra dd.mm.yyyy:AMOUNT:term|payment]... [--extra-monthly AMOUNT:term|payment:dd.mm.yyyy]
//                [--fee AMOUNT] [--insurance AMOUNT|P%] [--json]
//
// The loan window without the window: the option values are the texts typed into its fields
// (rate, payments a year, count, start, months, amount, payment, first payment), the calculation file gives
// the main window's lists and the calculation's settings (without a file, those of a new calculation). Prints
// the schedule grid; JSON adds the rows as numbers and the totals; --pdf writes the report page. Each of them
// is drawn from the one loan report (calculators/loanreport.h).
#include "app/cli.h"
#include "app/cli_common.h"
#include "app/cli_pdf.h"
#include "app/cli_xlsx.h"

#include "calculators/loan.h"
#include "calculators/loankinds.h"
#include "calculators/loanreport.h"
#include "deposit/calcfile.h"
#include "support/convert.h"
#include "ui/common/reportexport.h"
#include "ui/loan/loanreport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QString>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace app {

namespace {

void Write(FILE *out, const QString &text) {
    WriteText(out, text);
}

int BadValue(const QString &option, const QString &value, const QString &why) {
    return OptionError(QStringLiteral("неверное значение параметра %1: \"%2\" (%3)").arg(option, value, why));
}

// A date typed exactly as dd.mm.yyyy.
std::optional<deposit::DayNumber> ReadDate(const QString &text) {
    double date = 0;
    QStringList failures;
    const bool valid = support::TextToDate(text, date, &failures);
    WriteConvertMessages(failures);
    if (!valid)
        return std::nullopt;
    return static_cast<deposit::DayNumber>(date);
}

// A positive amount with a decimal comma or point.
std::optional<double> ReadAmount(QString text) {
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || !(v > 0))
        return std::nullopt;
    return v;
}

std::optional<calculators::ExtraEffect> ReadEffect(const QString &text) {
    if (text == QLatin1String("term"))
        return calculators::ExtraEffect::ShortenTerm;
    if (text == QLatin1String("payment"))
        return calculators::ExtraEffect::LowerPayment;
    return std::nullopt;
}

// "--extra dd.mm.yyyy:AMOUNT:term|payment" or "--extra-monthly AMOUNT:term|payment:dd.mm.yyyy".
// Gives the exit status 2 after the message, or -1.
int ReadExtra(const QString &option, const QString &value, bool monthly, calculators::ExtraPayment &extra) {
    const QStringList parts = value.split(u':');
    if (parts.size() != 3)
        return BadValue(option, value,
                        monthly ? QStringLiteral("нужно СУММА:term|payment:дд.мм.гггг")
                                : QStringLiteral("нужно дд.мм.гггг:СУММА:term|payment"));
    const QString dateText = monthly ? parts[2] : parts[0];
    const QString amountText = monthly ? parts[0] : parts[1];
    const QString effectText = monthly ? parts[1] : parts[2];
    const std::optional<deposit::DayNumber> day = ReadDate(dateText);
    if (!day)
        return BadValue(option, value, QStringLiteral("неверная дата \"%1\"").arg(dateText));
    const std::optional<double> amount = ReadAmount(amountText);
    if (!amount)
        return BadValue(option, value, QStringLiteral("неверная сумма \"%1\"").arg(amountText));
    const std::optional<calculators::ExtraEffect> effect = ReadEffect(effectText);
    if (!effect)
        return BadValue(
            option, value,
            QStringLiteral("после суммы нужно term (сократить срок) или payment (уменьшить платеж)"));
    extra = calculators::ExtraPayment{*day, *amount, *effect, monthly};
    return -1;
}

QJsonValue Date(calculators::DayNumber day) {
    return day == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(support::DateToText(double(day)));
}

void WriteTotals(JsonWriter &json, const calculators::LoanTotals &t) {
    using support::JsonMoney;
    json.beginObject()
        .member(QStringLiteral("paid"), JsonMoney(t.paid))
        .member(QStringLiteral("principal"), JsonMoney(t.principal))
        .member(QStringLiteral("interest"), JsonMoney(t.interest))
        .member(QStringLiteral("payments"), t.payments)
        .member(QStringLiteral("effective_rate"), support::JsonRate(t.effectiveRate))
        .member(QStringLiteral("extras"), t.extras)
        .member(QStringLiteral("first_payment"), JsonMoney(t.firstPayment))
        .member(QStringLiteral("last_payment"), JsonMoney(t.lastPayment))
        .member(QStringLiteral("last_date"), Date(t.lastDay))
        .member(QStringLiteral("debt_left"), JsonMoney(t.debtLeft))
        .member(QStringLiteral("fee"), JsonMoney(t.fee))
        .member(QStringLiteral("insurance"), JsonMoney(t.insurance))
        .member(QStringLiteral("cost"), JsonMoney(t.cost()))
        .member(QStringLiteral("psk"), support::JsonRate(t.fullCost))
        .endObject();
}

// The rows as numbers, in the order of the grid.
void WriteRows(JsonWriter &json, const QList<calculators::LoanRow> &rows) {
    using support::JsonMoney;
    json.beginArray();
    for (const calculators::LoanRow &r : rows) {
        json.beginObject()
            .member(QStringLiteral("date"), support::DateToText(double(r.day)))
            .member(QStringLiteral("payment"), JsonMoney(r.payment))
            .member(QStringLiteral("principal"), JsonMoney(r.principal))
            .member(QStringLiteral("interest"), JsonMoney(r.interest))
            .member(QStringLiteral("debt"), JsonMoney(r.debt))
            .member(QStringLiteral("extra"), r.extra);
        // The payment after the early repayment: the next scheduled one, or null when none follows.
        if (r.extra)
            json.member(QStringLiteral("payment_after"),
                        r.paymentAfter ? JsonMoney(*r.paymentAfter) : QJsonValue(QJsonValue::Null));
        json.endObject();
    }
    json.endArray();
}

// What the command line asks of the loan, read from its options: the option texts typed into the
// window's fields, the switches, the kind, the early repayments and the costs of the request.
struct LoanOptions {
    bool hasFile = false;
    QString fileArg;
    QHash<QString, QString> values; // "--rate" and the others of the window's fields
    bool replay = false;
    bool json = false;
    std::optional<QString> pdfPath;
    std::optional<QString> xlsxPath;
    calculators::LoanRequest request;
    // The option and the value each early repayment comes from, for a message about it.
    QList<std::pair<QString, QString>> extraOptions;
};

// Each step gives an exit status after its message, or -1 to go on.
constexpr int Continue = -1;

int ReadKindAndExtras(const QCommandLineParser &parser, LoanOptions &o) {
    if (parser.isSet(QStringLiteral("type"))) {
        const QString kind = parser.values(QStringLiteral("type")).constLast();
        if (kind == QLatin1String("differentiated"))
            o.request.kind = calculators::LoanKind::Differentiated;
        else if (kind != QLatin1String("annuity"))
            return BadValue(QStringLiteral("--type"), kind,
                            QStringLiteral("вид платежей - annuity или differentiated"));
    }
    for (const bool monthly : {false, true}) {
        const QString name = monthly ? QStringLiteral("extra-monthly") : QStringLiteral("extra");
        const QString option = QStringLiteral("--") + name;
        for (const QString &value : parser.values(name)) {
            calculators::ExtraPayment extra;
            if (const int status = ReadExtra(option, value, monthly, extra); status >= 0)
                return status;
            o.request.extras.append(extra);
            o.extraOptions.append({option, value});
        }
    }
    return Continue;
}

int ReadCosts(const QCommandLineParser &parser, calculators::LoanRequest &request) {
    if (parser.isSet(QStringLiteral("fee"))) {
        const QString value = parser.values(QStringLiteral("fee")).constLast();
        const std::optional<double> fee = ReadAmount(value);
        if (!fee)
            return BadValue(QStringLiteral("--fee"), value, QStringLiteral("нужна сумма больше нуля"));
        request.fee = *fee;
    }
    if (parser.isSet(QStringLiteral("insurance"))) {
        const QString value = parser.values(QStringLiteral("insurance")).constLast();
        const QString trimmed = value.trimmed();
        const bool percent = trimmed.endsWith(u'%');
        const std::optional<double> insurance = ReadAmount(percent ? trimmed.chopped(1) : trimmed);
        if (!insurance || (percent && *insurance > 100))
            return BadValue(
                QStringLiteral("--insurance"), value,
                QStringLiteral("нужна сумма больше нуля или процент остатка долга, например 0,5%"));
        request.insurance = calculators::LoanInsurance{*insurance, percent};
    }
    return Continue;
}

// The options that go together only in some ways: the replay with the kind, the early repayments
// and the first payment day.
int CheckCombinations(const LoanOptions &o) {
    if (o.replay && (o.request.kind != calculators::LoanKind::Annuity || !o.request.extras.isEmpty())) {
        return OptionError(
            QStringLiteral("--replay вычисляет только аннуитетный график без досрочных "
                           "погашений (без --type differentiated, --extra и --extra-monthly)"));
    }
    if (o.values.contains(QStringLiteral("--first-payment"))) {
        const QString firstPayment = o.values.value(QStringLiteral("--first-payment"));
        if (o.replay)
            return OptionError(QStringLiteral("--first-payment не применяется с --replay: при расчете "
                                              "по спискам платежи идут по их строкам"));
        if (!ReadDate(firstPayment))
            return BadValue(QStringLiteral("--first-payment"), firstPayment,
                            QStringLiteral("нужна дата дд.мм.гггг"));
    }
    return Continue;
}

int ReadLoanOptions(const QStringList &fullArgs, LoanOptions &o) {
    // fullArgs[0] is "--loan", then the calculation file unless an option follows at once.
    const CliMode mode = LoanMode();
    if (fullArgs.isEmpty())
        return UsageError(mode);
    const QStringList args = LoanArguments(fullArgs);
    o.hasFile = args.size() == fullArgs.size();
    QCommandLineParser parser;
    SetUpParser(parser, mode.options);
    if (!parser.parse(ParserArguments(args)))
        return UsageError(mode);
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    if (!parser.positionalArguments().isEmpty() || parser.values(QStringLiteral("loan")).size() != 1)
        return UsageError(mode);
    o.fileArg = parser.value(QStringLiteral("loan"));
    const QStringList valued = {QStringLiteral("rate"),     QStringLiteral("per-year"),
                                QStringLiteral("payments"), QStringLiteral("start"),
                                QStringLiteral("months"),   QStringLiteral("amount"),
                                QStringLiteral("payment"),  QStringLiteral("first-payment")};
    for (const QString &name : valued) { // the last value of an option given twice counts
        if (parser.isSet(name))
            o.values.insert(QStringLiteral("--") + name, parser.values(name).constLast());
    }
    o.replay = parser.isSet(QStringLiteral("replay"));
    o.json = parser.isSet(QStringLiteral("json"));
    if (parser.isSet(QStringLiteral("pdf")))
        o.pdfPath = parser.value(QStringLiteral("pdf"));
    if (parser.isSet(QStringLiteral("xlsx")))
        o.xlsxPath = parser.value(QStringLiteral("xlsx"));
    for (const QString &required : valued.mid(0, 6)) {
        if (!o.values.contains(QStringLiteral("--") + required))
            return UsageError(mode);
    }
    if (o.replay && !o.hasFile)
        return UsageError(mode); // the replayed lists come from the file
    if (const int status = ReadKindAndExtras(parser, o); status >= 0)
        return status;
    if (const int status = ReadCosts(parser, o.request); status >= 0)
        return status;
    return CheckCombinations(o);
}

// The calculation file's lists and settings; without a file, those of a new calculation.
int ReadCalculation(const LoanOptions &o, deposit::CalculationFile &file) {
    if (!o.hasFile)
        return Continue;
    const QString fileName = QFileInfo(QDir::current(), o.fileArg).absoluteFilePath();
    if (!QFileInfo(fileName).isFile())
        return NamedFailure(QStringLiteral("файл \"%1\" не найден").arg(o.fileArg));
    file = deposit::ReadCalculationFile(fileName);
    return Continue;
}

// The loan computed as the window computes it, and the label of K the window shows beside it.
struct LoanRun {
    QString kLabel;
    calculators::LoanReport report;
};

int ComputeLoanRun(LoanOptions &o, const deposit::CalculationFile &file, LoanRun &run) {
    const QHash<QString, QString> &values = o.values;
    calculators::LoanTexts texts{
        values.value(QStringLiteral("--rate")),     values.value(QStringLiteral("--per-year")),
        values.value(QStringLiteral("--payments")), values.value(QStringLiteral("--start")),
        values.value(QStringLiteral("--months")),   values.value(QStringLiteral("--amount")),
        values.value(QStringLiteral("--payment")),  values.value(QStringLiteral("--first-payment"))};
    const bool paymentGiven = values.contains(QStringLiteral("--payment"));
    // As the window: typing the fields shows K; without a payment, "=" beside П computes it.
    calculators::LoanModel model;
    {
        const calculators::LoanPlan fields = calculators::ReadLoanPlan(texts);
        WriteConvertMessages(
            deposit::DiagnosticMessages(fields.diagnostics, calculators::ModelDiagnostics(fields)));
        if (paymentGiven)
            run.kLabel = model.Read(fields);
        else
            texts.payment = model.PaymentFromLoan(fields, &run.kLabel);
    }

    // The schedule reads the payment as written: the computed one with its two decimals, whose
    // last payment then pays what is left of the debt.
    calculators::ScheduleInput in;
    in.texts = texts;
    in.replay = o.replay;
    in.computedPayment = !paymentGiven;
    in.deposit = file.calculation;
    calculators::LoanRequest &request = o.request;
    request.plan = calculators::ReadLoanPlan(in);
    if (const QString problem = calculators::FirstPaymentProblem(request.plan); !problem.isEmpty())
        return BadValue(QStringLiteral("--first-payment"), texts.firstPayment, problem);
    const calculators::LoanResult result = calculators::ComputeLoan(request);
    WriteConvertMessages(deposit::DiagnosticMessages(request.plan.diagnostics, result.diagnosticOrder));
    if (result.status == calculators::ScheduleResult::Status::ExtraOutsideLoan && result.badExtra >= 0 &&
        result.badExtra < o.extraOptions.size()) {
        const auto &[option, value] = o.extraOptions.at(result.badExtra);
        return BadValue(option, value, result.message);
    }
    if (!result.ok())
        return Failure(result.message);
    run.report = calculators::MakeLoanReport(request, texts, result);
    return Continue;
}

// k_label, payment, grid as they have always been, then the rows and the totals of every schedule
// (and with early repayments the loan without them and what they save).
QString LoanJson(const LoanRun &run) {
    const calculators::LoanReport &report = run.report;
    const calculators::LoanResult &result = report.result;
    QJsonArray grid;
    for (const QStringList &row : report.grid)
        grid.append(QJsonArray::fromStringList(row));
    QString out;
    JsonWriter writer(out);
    writer.beginObject()
        .member(QStringLiteral("k_label"), run.kLabel)
        .member(QStringLiteral("payment"), report.texts.payment)
        .member(QStringLiteral("grid"), grid);
    WriteRows(writer.key(QStringLiteral("rows")), result.rows);
    WriteTotals(writer.key(QStringLiteral("totals")), result.totals);
    if (result.hasExtras) {
        const calculators::LoanTotals &w = result.withoutExtras;
        writer.key(QStringLiteral("without_extras"))
            .beginObject()
            .member(QStringLiteral("paid"), support::JsonMoney(w.paid))
            .member(QStringLiteral("interest"), support::JsonMoney(w.interest))
            .member(QStringLiteral("payments"), w.payments)
            .member(QStringLiteral("effective_rate"), support::JsonRate(w.effectiveRate))
            .member(QStringLiteral("last_date"), Date(w.lastDay))
            .member(QStringLiteral("debt_left"), support::JsonMoney(w.debtLeft))
            .member(QStringLiteral("psk"), support::JsonRate(w.fullCost))
            .endObject()
            .member(QStringLiteral("interest_saved"), support::JsonMoney(result.interestSaved()))
            .member(QStringLiteral("payments_saved"), result.paymentsSaved());
    }
    writer.endObject();
    return out + u'\n';
}

// The grid as the window shows it, a tab between the cells.
QString LoanText(const calculators::LoanReport &report) {
    QString out;
    for (const QStringList &row : report.grid)
        out += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

} // namespace

int RunLoanCli(const QStringList &fullArgs) {
    LoanOptions options;
    if (const int status = ReadLoanOptions(fullArgs, options); status >= 0)
        return status;
    deposit::CalculationFile file;
    if (const int status = ReadCalculation(options, file); status >= 0)
        return status;
    LoanRun run;
    if (const int status = ComputeLoanRun(options, file, run); status >= 0)
        return status;
    if (options.pdfPath) { // the printed report, as the window prints it
        if (const int status = WritePdf(*options.pdfPath, ui::LoanReportPage(run.report)))
            return status;
    }
    if (options.xlsxPath) { // the report as a workbook
        if (const int status = WriteLoanXlsx(*options.xlsxPath, run.report))
            return status;
    }
    Write(stdout, options.json ? LoanJson(run) : LoanText(run.report));
    return 0;
}

} // namespace app
