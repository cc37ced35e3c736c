// zinsora --loan [FILE.zsr] --rate R --per-year M --payments N --start dd.mm.yyyy --months T
//                --amount C [--payment P] [--replay] [--type annuity|differentiated]
//                [--extra dd.mm.yyyy:AMOUNT:term|payment]... [--extra-monthly AMOUNT:term|payment:dd.mm.yyyy]
//                [--fee AMOUNT] [--insurance AMOUNT|P%] [--json]
//
// The loan window without the window: the option values are the texts typed into its fields
// (Edit1, Edit2, Edit3, MaskEdit1, Edit4, Edit5, Edit6), the calculation file gives the main
// window's lists and the calculation's settings (without a file, those of a new calculation).
// Prints the schedule grid; JSON adds the rows as numbers and the totals.
#include "app/cli.h"
#include "app/cli_common.h"
#include "app/cli_pdf.h"

#include "calculators/loan.h"
#include "calculators/loankinds.h"
#include "deposit/calcfile.h"
#include "support/convert.h"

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

int Usage() {
    Write(stderr,
          QStringLiteral("Использование: zinsora --loan [ФАЙЛ.zsr] --rate R --per-year M --payments N\n"
                         "               --start дд.мм.гггг --months T --amount C [--payment P]\n"
                         "               [--replay] [--type ВИД] [--extra дд.мм.гггг:СУММА:term|payment]...\n"
                         "               [--extra-monthly СУММА:term|payment:дд.мм.гггг]\n"
                         "               [--fee СУММА] [--insurance СУММА|P%] [--json]\n"
                         "  --rate      годовая процентная ставка, %\n"
                         "  --per-year  количество платежей в году\n"
                         "  --payments  количество платежей n\n"
                         "  --start     дата начала займа\n"
                         "  --months    срок займа в месяцах\n"
                         "  --amount    сумма взятого займа С\n"
                         "  --payment   сумма платежа П (без неё вычисляется по сумме займа)\n"
                         "  --replay    вычислить с учетом данных \"Приход\" и \"Расход\" файла\n"
                         "  --type      вид платежей: annuity (аннуитетные, по умолчанию) или\n"
                         "              differentiated (дифференцированные)\n"
                         "  --extra     досрочное погашение: term - сократить срок, payment -\n"
                         "              уменьшить платеж; можно указать несколько раз\n"
                         "  --extra-monthly  ежемесячное досрочное погашение с указанной даты\n"
                         "  --fee       единовременная комиссия в день выдачи займа\n"
                         "  --insurance страхование за год: сумма или процент остатка долга (0,5%)\n"
                         "  --json      вывод в формате JSON\n"));
    return 2;
}

int BadValue(const QString &option, const QString &value, const QString &why) {
    return WriteErrorLine(
        QStringLiteral("zinsora: неверное значение параметра %1: \"%2\" (%3)").arg(option, value, why), 2);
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

// An amount in roubles as a JSON number, to the kopeck.
QJsonValue Money(double value) {
    const double kopecks = std::nearbyint(value * 100);
    if (!std::isfinite(kopecks))
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(kopecks / 100 + 0.0); // + 0.0: no "-0"
}

// A rate in % per year to six decimals, or null.
QJsonValue Rate(const std::optional<double> &rate) {
    return rate ? QJsonValue(std::nearbyint(*rate * 1e6) / 1e6 + 0.0) : QJsonValue(QJsonValue::Null);
}

QString TotalsText(const calculators::LoanTotals &t) {
    return JsonObjectText(
        {{QStringLiteral("paid"), Money(t.paid)},
         {QStringLiteral("principal"), Money(t.principal)},
         {QStringLiteral("interest"), Money(t.interest)},
         {QStringLiteral("payments"), t.payments},
         {QStringLiteral("effective_rate"), Rate(t.effectiveRate)},
         {QStringLiteral("extras"), t.extras},
         {QStringLiteral("first_payment"), Money(t.firstPayment)},
         {QStringLiteral("last_payment"), Money(t.lastPayment)},
         {QStringLiteral("last_date"),
          t.lastDay == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(support::DateToText(double(t.lastDay)))},
         {QStringLiteral("debt_left"), Money(t.debtLeft)},
         {QStringLiteral("fee"), Money(t.fee)},
         {QStringLiteral("insurance"), Money(t.insurance)},
         {QStringLiteral("cost"), Money(t.cost())},
         {QStringLiteral("psk"), Rate(t.fullCost)}});
}

// The rows as numbers, in the order of the grid.
QString RowsText(const QList<calculators::LoanRow> &rows) {
    QString out = QStringLiteral("[");
    for (const calculators::LoanRow &r : rows) {
        if (out.size() > 1)
            out += u',';
        out += JsonObjectText({{QStringLiteral("date"), support::DateToText(double(r.day))},
                               {QStringLiteral("payment"), Money(r.payment)},
                               {QStringLiteral("principal"), Money(r.principal)},
                               {QStringLiteral("interest"), Money(r.interest)},
                               {QStringLiteral("debt"), Money(r.debt)},
                               {QStringLiteral("extra"), r.extra}});
        if (r.extra) {
            // The payment after the early repayment: the next scheduled one, or null when none follows.
            out.chop(1);
            out += QStringLiteral(",\"payment_after\":") +
                   JsonText(r.paymentAfter ? Money(*r.paymentAfter) : QJsonValue(QJsonValue::Null)) + u'}';
        }
    }
    return out + u']';
}

} // namespace

int RunLoanCli(const QStringList &fullArgs) {
    // fullArgs[0] is "--loan", then the calculation file unless an option follows at once.
    if (fullArgs.isEmpty())
        return Usage();
    QStringList args = fullArgs;
    const bool hasFile = args.size() >= 2 && !args.at(1).startsWith(QLatin1String("--"));
    if (!hasFile)
        args.insert(1, QString());
    QCommandLineParser parser;
    SetUpParser(parser, LoanOptions());
    if (!parser.parse(ParserArguments(args)))
        return Usage();
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    if (!parser.positionalArguments().isEmpty() || parser.values(QStringLiteral("loan")).size() != 1)
        return Usage();
    const QString fileArg = parser.value(QStringLiteral("loan"));
    const QStringList valued = {QStringLiteral("rate"),     QStringLiteral("per-year"),
                                QStringLiteral("payments"), QStringLiteral("start"),
                                QStringLiteral("months"),   QStringLiteral("amount"),
                                QStringLiteral("payment")};
    QHash<QString, QString> values; // the last value of an option given twice counts
    for (const QString &name : valued) {
        if (parser.isSet(name))
            values.insert(QStringLiteral("--") + name, parser.values(name).constLast());
    }
    const bool replay = parser.isSet(QStringLiteral("replay"));
    const bool json = parser.isSet(QStringLiteral("json"));
    for (const QString &required : valued.mid(0, 6)) {
        if (!values.contains(QStringLiteral("--") + required))
            return Usage();
    }
    if (replay && !hasFile)
        return Usage(); // the replayed lists come from the file

    calculators::LoanRequest request;
    if (parser.isSet(QStringLiteral("type"))) {
        const QString kind = parser.values(QStringLiteral("type")).constLast();
        if (kind == QLatin1String("differentiated"))
            request.kind = calculators::LoanKind::Differentiated;
        else if (kind != QLatin1String("annuity"))
            return BadValue(QStringLiteral("--type"), kind,
                            QStringLiteral("вид платежей - annuity или differentiated"));
    }
    // The option and the value each early repayment comes from, for a message about it.
    QList<std::pair<QString, QString>> extraOptions;
    for (const QString &value : parser.values(QStringLiteral("extra"))) {
        calculators::ExtraPayment extra;
        if (const int status = ReadExtra(QStringLiteral("--extra"), value, false, extra); status >= 0)
            return status;
        request.extras.append(extra);
        extraOptions.append({QStringLiteral("--extra"), value});
    }
    for (const QString &value : parser.values(QStringLiteral("extra-monthly"))) {
        calculators::ExtraPayment extra;
        if (const int status = ReadExtra(QStringLiteral("--extra-monthly"), value, true, extra); status >= 0)
            return status;
        request.extras.append(extra);
        extraOptions.append({QStringLiteral("--extra-monthly"), value});
    }
    if (parser.isSet(QStringLiteral("fee"))) {
        const QString value = parser.values(QStringLiteral("fee")).constLast();
        const std::optional<double> fee = ReadAmount(value);
        if (!fee)
            return BadValue(QStringLiteral("--fee"), value, QStringLiteral("нужна сумма больше нуля"));
        request.fee = *fee;
    }
    if (parser.isSet(QStringLiteral("insurance"))) {
        const QString value = parser.values(QStringLiteral("insurance")).constLast();
        QString number = value.trimmed();
        const bool percent = number.endsWith(u'%');
        if (percent)
            number.chop(1);
        const std::optional<double> insurance = ReadAmount(number);
        if (!insurance || (percent && *insurance > 100))
            return BadValue(
                QStringLiteral("--insurance"), value,
                QStringLiteral("нужна сумма больше нуля или процент остатка долга, например 0,5%"));
        request.insurance = calculators::LoanInsurance{*insurance, percent};
    }
    if (replay && (request.kind != calculators::LoanKind::Annuity || !request.extras.isEmpty())) {
        Write(stderr, QStringLiteral("zinsora: --replay вычисляет только аннуитетный график без досрочных "
                                     "погашений (без --type differentiated, --extra и --extra-monthly)\n"));
        return 2;
    }

    deposit::CalculationFile file; // without a file: a new calculation's empty lists and settings
    if (hasFile) {
        const QString fileName = QFileInfo(QDir::current(), fileArg).absoluteFilePath();
        if (!QFileInfo(fileName).isFile()) {
            Write(stderr, QStringLiteral("zinsora: файл \"%1\" не найден\n").arg(fileArg));
            return 1;
        }
        file = deposit::ReadCalculationFile(fileName);
    }

    calculators::LoanTexts texts{
        values.value(QStringLiteral("--rate")),     values.value(QStringLiteral("--per-year")),
        values.value(QStringLiteral("--payments")), values.value(QStringLiteral("--start")),
        values.value(QStringLiteral("--months")),   values.value(QStringLiteral("--amount")),
        values.value(QStringLiteral("--payment"))};
    // As the window: typing the fields shows K; without a payment, "=" beside П computes it.
    calculators::LoanModel model;
    QString kLabel;
    {
        const calculators::LoanPlan fields = calculators::ReadLoanPlan(texts);
        WriteConvertMessages(
            deposit::DiagnosticMessages(fields.diagnostics, calculators::ModelDiagnostics(fields)));
        if (values.contains(QStringLiteral("--payment")))
            kLabel = model.Read(fields);
        else
            texts.payment = model.PaymentFromLoan(fields, &kLabel);
    }

    // The schedule reads the payment as written: the computed one with its two decimals.
    calculators::ScheduleInput in;
    in.texts = texts;
    in.replay = replay;
    in.income = file.deposits;
    in.expense = file.withdrawals;
    in.settings = file.settings;
    request.plan = calculators::ReadLoanPlan(in);
    const calculators::LoanResult result = calculators::ComputeLoan(request);
    WriteConvertMessages(deposit::DiagnosticMessages(request.plan.diagnostics, result.diagnosticOrder));
    if (result.status == calculators::ScheduleResult::Status::ExtraOutsideLoan && result.badExtra >= 0 &&
        result.badExtra < extraOptions.size()) {
        const auto &[option, value] = extraOptions.at(result.badExtra);
        return BadValue(option, value, result.message);
    }
    if (!result.ok()) {
        Write(stderr, result.message + QLatin1Char('\n'));
        return 1;
    }
    if (parser.isSet(QStringLiteral("pdf"))) { // the printed report, as the window prints it
        if (const int status =
                WriteLoanPdf(parser.value(QStringLiteral("pdf")), texts, replay, request, result))
            return status;
    }
    const QList<QStringList> grid = calculators::ScheduleGrid(calculators::PaymentRows(result.rows));

    QString out;
    if (json) {
        QJsonArray rows;
        for (const QStringList &row : grid)
            rows.append(QJsonArray::fromStringList(row));
        // k_label, payment, grid as they have always been, then the rows and the totals of every
        // schedule (and with early repayments the loan without them and what they save).
        QString text = JsonObjectText({{QStringLiteral("k_label"), kLabel},
                                       {QStringLiteral("payment"), texts.payment},
                                       {QStringLiteral("grid"), rows}});
        text.chop(1); // the closing brace
        text += QStringLiteral(",\"rows\":") + RowsText(result.rows);
        text += QStringLiteral(",\"totals\":") + TotalsText(result.totals);
        if (result.hasExtras) {
            const calculators::LoanTotals &w = result.withoutExtras;
            text += QStringLiteral(",\"without_extras\":") +
                    JsonObjectText({{QStringLiteral("paid"), Money(w.paid)},
                                    {QStringLiteral("interest"), Money(w.interest)},
                                    {QStringLiteral("payments"), w.payments},
                                    {QStringLiteral("effective_rate"), Rate(w.effectiveRate)},
                                    {QStringLiteral("last_date"),
                                     w.lastDay == 0 ? QJsonValue(QJsonValue::Null)
                                                    : QJsonValue(support::DateToText(double(w.lastDay)))},
                                    {QStringLiteral("debt_left"), Money(w.debtLeft)},
                                    {QStringLiteral("psk"), Rate(w.fullCost)}});
            text += QStringLiteral(",\"interest_saved\":") + JsonText(Money(result.interestSaved()));
            text += QStringLiteral(",\"payments_saved\":") + QString::number(result.paymentsSaved());
        }
        text += u'}';
        out += text + u'\n';
    } else {
        for (const QStringList &row : grid)
            out += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    Write(stdout, out);
    return 0;
}

} // namespace app
