// zinsora --portfolio FILE.zsp [--now dd.mm.yyyy] [--json | --years] [--pdf OUT.pdf] [--xlsx OUT.xlsx]
//                              [--key-rate dd.mm.yyyy:R]... [--other-income AMOUNT]
//
// All of a person's deposits together: each line of the portfolio file names a bank and a
// calculation file; every calculation is computed as --report computes it, and the portfolio adds
// up the years, taxes the year's whole interest by the year's law, follows each bank's balance
// against the insurance limit and lists what is coming. A member that cannot be read is named with
// its line on standard error, the others are still computed, and the exit status is 1.
#include "app/cli.h"
#include "app/cli_common.h"
#include "app/cli_options.h"
#include "app/cli_pdf.h"
#include "app/cli_xlsx.h"

#include "deposit/portfolio.h"
#include "deposit/portfolioreport.h"
#include "support/convert.h"
#include "ui/portfolio/portfoliopage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonValue>

#include <cstdio>
#include <optional>

namespace app {

namespace {

using deposit::DayNumber;

struct PortfolioOptions {
    bool json = false;
    bool years = false;
    double now = 0;
    bool haveNow = false;
    deposit::TaxSettings tax;
    QString fileName;
    QString pdf; // empty without --pdf
    std::optional<QString> xlsx;
};

int ReadPortfolioOptions(const QStringList &args, QCommandLineParser &parser, PortfolioOptions &options) {
    const CliMode mode = PortfolioMode();
    SetUpParser(parser, mode.options);
    if (!parser.parse(ParserArguments(args))) {
        const QString unknown = UnknownArgument(parser, args);
        return UsageError(
            mode, unknown.isEmpty() ? QString() : QStringLiteral("неизвестный параметр \"%1\"").arg(unknown));
    }
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    options.json = parser.isSet(QStringLiteral("json"));
    options.years = parser.isSet(QStringLiteral("years"));
    if (options.json && options.years)
        return UsageError(mode, QStringLiteral("--json и --years вместе не задаются"));
    if (const int status = ReadPersonTaxOptions(parser, options.tax); status >= 0)
        return status;
    if (const int status = ReadNowOption(parser, options.now, options.haveNow); status >= 0)
        return status;
    const QStringList files = parser.values(QStringLiteral("portfolio"));
    if (files.size() != 1 || files.first().isEmpty() || !parser.positionalArguments().isEmpty())
        return UsageError(mode);
    options.fileName = files.first();
    if (parser.isSet(QStringLiteral("pdf"))) {
        options.pdf = parser.value(QStringLiteral("pdf"));
        if (options.pdf.isEmpty())
            return UsageError(mode);
    }
    if (parser.isSet(QStringLiteral("xlsx"))) {
        options.xlsx = parser.value(QStringLiteral("xlsx"));
        if (options.xlsx->isEmpty())
            return UsageError(mode);
    }
    return -1;
}

QJsonValue Rate(const std::optional<double> &rate) {
    return rate ? QJsonValue(*rate) : QJsonValue(QJsonValue::Null);
}

QJsonValue DateOrNull(DayNumber day, bool known) {
    return known ? QJsonValue(support::DateToText(day)) : QJsonValue(QJsonValue::Null);
}

void WriteJsonDeposits(JsonWriter &json, const deposit::PortfolioReport &report) {
    using support::JsonKopecks;
    json.key(QStringLiteral("deposits")).beginArray();
    for (const deposit::PortfolioDeposit &d : report.deposits) {
        json.beginObject()
            .member(QStringLiteral("line"), d.line)
            .member(QStringLiteral("bank"), d.bank)
            .member(QStringLiteral("file"), d.file);
        if (!d.computed()) {
            json.member(QStringLiteral("error"), d.error).endObject();
            continue;
        }
        const deposit::DepositSummary &s = d.summary;
        json.member(QStringLiteral("first_date"), support::DateToText(d.firstDay))
            .member(QStringLiteral("last_date"), support::DateToText(d.lastDay))
            .member(QStringLiteral("deposits"), JsonKopecks(s.deposits))
            .member(QStringLiteral("withdrawals"), JsonKopecks(s.withdrawals))
            .member(QStringLiteral("interest"), JsonKopecks(s.interest))
            .member(QStringLiteral("paid_out"), JsonKopecks(s.paidOut))
            .member(QStringLiteral("closing"), JsonKopecks(d.finalBalance))
            .endObject();
    }
    json.endArray();
}

void WriteJsonYears(JsonWriter &json, const deposit::PortfolioReport &report) {
    using support::JsonKopecks;
    json.key(QStringLiteral("years")).beginArray();
    for (const deposit::PortfolioYear &y : report.years) {
        json.beginObject()
            .member(QStringLiteral("year"), y.year)
            .member(QStringLiteral("interest"), JsonKopecks(y.interest))
            .member(QStringLiteral("paid_out"), JsonKopecks(y.paidOut))
            .member(QStringLiteral("deposits"), JsonKopecks(y.deposits))
            .member(QStringLiteral("withdrawals"), JsonKopecks(y.withdrawals))
            .member(QStringLiteral("closing"), JsonKopecks(y.closing))
            .member(QStringLiteral("tax_free"), JsonKopecks(y.tax.allowance))
            .member(QStringLiteral("taxed"), JsonKopecks(y.tax.taxed))
            .member(QStringLiteral("tax"), JsonKopecks(y.tax.taxKopecks))
            .member(QStringLiteral("interest_after_tax"), JsonKopecks(y.afterTax))
            .member(QStringLiteral("tax_due"), DateOrNull(y.taxDue, y.tax.taxKopecks > 0));
        json.key(QStringLiteral("shares")).beginArray();
        for (const deposit::PortfolioShare &share : y.shares)
            json.beginObject()
                .member(QStringLiteral("line"), report.deposits[share.deposit].line)
                .member(QStringLiteral("interest"), JsonKopecks(share.interest))
                .member(QStringLiteral("percent"), support::JsonRate(share.percent))
                .endObject();
        json.endArray().endObject();
    }
    json.endArray();
}

void WriteJsonBanksAndCalendar(JsonWriter &json, const deposit::PortfolioReport &report) {
    using support::JsonKopecks;
    json.key(QStringLiteral("banks")).beginArray();
    for (const deposit::BankInsurance &b : report.banks) {
        const bool over = b.overFrom.has_value();
        json.beginObject()
            .member(QStringLiteral("bank"), b.bank)
            .member(QStringLiteral("limit"), JsonKopecks(b.limit))
            .member(QStringLiteral("over_from"), DateOrNull(over ? *b.overFrom : 0, over))
            .member(QStringLiteral("max_over"), JsonKopecks(b.maxOver))
            .member(QStringLiteral("max_over_date"), DateOrNull(b.maxOverDay, over))
            .member(QStringLiteral("message"), over ? QJsonValue(b.message()) : QJsonValue(QJsonValue::Null))
            .endObject();
    }
    json.endArray().key(QStringLiteral("calendar")).beginArray();
    for (const deposit::CalendarEvent &e : report.calendar) {
        const deposit::PortfolioDeposit &d = report.deposits[e.deposit];
        json.beginObject()
            .member(QStringLiteral("date"), support::DateToText(e.day))
            .member(QStringLiteral("bank"), d.bank)
            .member(QStringLiteral("file"), d.file)
            .member(QStringLiteral("kind"), deposit::CalendarKindKey(e.kind))
            .member(QStringLiteral("amount"), JsonKopecks(e.amount));
        if (e.kind == deposit::CalendarKind::Prolongation)
            json.member(QStringLiteral("rate"), e.rate);
        json.endObject();
    }
    json.endArray();
}

QString JsonText(const deposit::PortfolioReport &report) {
    using support::JsonKopecks;
    QString out;
    JsonWriter json(out);
    json.beginObject().member(QStringLiteral("today"), support::DateToText(report.today));
    WriteJsonDeposits(json, report);
    WriteJsonYears(json, report);
    WriteJsonBanksAndCalendar(json, report);
    const deposit::PortfolioTotals &t = report.totals;
    json.key(QStringLiteral("totals"))
        .beginObject()
        .member(QStringLiteral("deposits"), JsonKopecks(t.deposits))
        .member(QStringLiteral("withdrawals"), JsonKopecks(t.withdrawals))
        .member(QStringLiteral("interest"), JsonKopecks(t.interest))
        .member(QStringLiteral("paid_out"), JsonKopecks(t.paidOut))
        .member(QStringLiteral("tax"), JsonKopecks(t.tax))
        .member(QStringLiteral("interest_after_tax"), JsonKopecks(t.afterTax))
        .member(QStringLiteral("effective_rate"), Rate(t.effectiveRate))
        .member(QStringLiteral("effective_rate_after_tax"), Rate(t.effectiveRateAfterTax))
        .endObject()
        .endObject();
    return out + u'\n';
}

QString YearsText(const deposit::PortfolioReport &report) {
    QString text = deposit::AlignedTable(deposit::PortfolioYearRows(report, deposit::AmountForm::Plain));
    text += deposit::PortfolioRateLine(report) + u'\n';
    for (const QString &note : deposit::PortfolioTaxNotes(report))
        text += note + u'\n';
    return text;
}

} // namespace

int RunPortfolioCli(const QStringList &args) {
    QCommandLineParser parser;
    PortfolioOptions options;
    if (const int status = ReadPortfolioOptions(args, parser, options); status >= 0)
        return status;
    const QString path = QFileInfo(options.fileName).absoluteFilePath();
    QString error;
    const std::optional<deposit::PortfolioFile> file = deposit::ReadPortfolioFile(path, &error);
    if (!file)
        return WriteErrorLine(QStringLiteral("zinsora: ") + error, 2);
    deposit::PortfolioRequest request{path, *file, options.tax,
                                      options.haveNow ? options.now : support::NowDateTime()};
    const deposit::PortfolioReport report = deposit::ComputePortfolio(request);
    // What reading the members noticed, then the members that could not be computed.
    for (const deposit::PortfolioDeposit &d : report.deposits)
        for (const QString &warning : d.warnings)
            WriteText(stderr, QStringLiteral("строка %1 (%2): %3\n").arg(d.line).arg(d.file, warning));
    const QStringList problems = report.problems();
    for (const QString &problem : problems)
        WriteText(stderr, QStringLiteral("zinsora: ") + problem + u'\n');
    std::fflush(stderr);

    if (!options.pdf.isEmpty()) {
        const ui::PrintableReport page = ui::PortfolioReportPage(report, ui::PortfolioReportTitle(path),
                                                                 support::DateToText(report.today));
        if (const int status = WritePdf(options.pdf, page))
            return status;
    }
    if (options.xlsx) // the years, banks and calendar as numbers and dates
        if (const int status = WritePortfolioXlsx(*options.xlsx, report))
            return status;
    if (options.json)
        WriteText(stdout, JsonText(report));
    else if (options.years)
        WriteText(stdout, YearsText(report));
    else
        WriteText(stdout, deposit::PortfolioText(report));
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}

} // namespace app
