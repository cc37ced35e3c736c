// zinsora --check FILE.zsr --statement STATEMENT [--json]
//
// The statement may be CSV, TSV or plain text, a PDF with a text layer or an Excel workbook: the
// format is taken from the file's content.
// Computes the calculation file as "Вычислить" does and checks the bank's statement against it:
// every interest credit of the statement beside the calculation's credit of that day, the verdict,
// and the combinations of the rounding and year-end rules that give every credit of the statement.
// Exit status 0 when every credit matches, 1 when one differs or is found on one side only (or a
// file cannot be read), 2 for a wrong command line.
#include "app/cli.h"
#include "app/cli_common.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "deposit/report.h"
#include "deposit/statementcheck.h"
#include "deposit/validation.h"
#include "platform/statementfile.h"
#include "support/convert.h"
#include "support/paths.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace app {

namespace {

QJsonValue OptionalMoney(const std::optional<qint64> &kopecks) {
    return kopecks ? support::JsonKopecks(*kopecks) : QJsonValue(QJsonValue::Null);
}

QString Column(const QString &text, int width) {
    return QString(std::max<qsizetype>(0, width - text.size()), u' ') + text;
}

QString AmountText(const std::optional<qint64> &kopecks) {
    return kopecks ? support::SignedKopecksText(*kopecks, false) : QStringLiteral("-");
}

// The check as one JSON object.
QString CheckJson(const deposit::StatementCheck &check, const std::vector<deposit::RulesCandidate> &rules) {
    QString out;
    // The members keep their order: rows, matched, differ, only_in_statement,
    // only_in_calculation, matching_settings; date, bank, program, difference.
    JsonWriter writer(out);
    writer.beginObject().key(QStringLiteral("rows")).beginArray();
    for (const deposit::CheckRow &r : check.rows)
        writer.beginObject()
            .member(QStringLiteral("date"), support::DateToText(r.day))
            .member(QStringLiteral("bank"), OptionalMoney(r.bank))
            .member(QStringLiteral("program"), OptionalMoney(r.program))
            .member(QStringLiteral("difference"), support::JsonKopecks(r.difference()))
            .endObject();
    writer.endArray()
        .member(QStringLiteral("matched"), check.matched)
        .member(QStringLiteral("differ"), check.differ);
    for (const bool inStatement : {true, false}) {
        writer.key(inStatement ? QStringLiteral("only_in_statement") : QStringLiteral("only_in_calculation"))
            .beginArray();
        for (const deposit::CheckRow &r : check.rows)
            if (!(inStatement ? r.program : r.bank))
                writer.value(support::DateToText(r.day));
        writer.endArray();
    }
    writer.key(QStringLiteral("matching_settings")).beginArray();
    for (const deposit::RulesCandidate &c : rules)
        if (c.mismatches == 0)
            writer.beginObject().member(QStringLiteral("round"), c.flags).endObject();
    writer.endArray().endObject();
    out += u'\n';
    return out;
}

// The check as a table of the credits, the verdict and the rules that give every credit.
QString CheckText(const deposit::StatementCheck &check, const deposit::DepositPlan &plan,
                  const deposit::Statement &statement, const std::vector<deposit::RulesCandidate> &rules) {
    QString out;
    out += QStringLiteral("Выписка: %1 - %2\n")
               .arg(support::DateToText(check.firstDay), support::DateToText(check.lastDay));
    out += Column(QStringLiteral("Дата"), 10) + Column(QStringLiteral("Банк"), 16) +
           Column(QStringLiteral("Программа"), 16) + Column(QStringLiteral("Разница"), 12) + u'\n';
    for (const deposit::CheckRow &r : check.rows) {
        out +=
            support::DateToText(r.day) + Column(AmountText(r.bank), 16) + Column(AmountText(r.program), 16);
        if (!r.matches())
            out += Column(support::SignedKopecksText(r.difference(), true), 12);
        if (!r.program)
            out += QStringLiteral("  только в выписке");
        else if (!r.bank)
            out += QStringLiteral("  только в расчете");
        out += u'\n';
    }
    out += u'\n' + deposit::CheckVerdict(check) + u'\n';
    if (const QString note = deposit::PayoutModeNote(plan, statement); !note.isEmpty())
        out += note + u'\n';
    for (const deposit::StatementProblem &p : statement.problems)
        out += QStringLiteral("Строка %1 выписки не прочитана: %2\n").arg(p.line).arg(p.reason);
    out += QStringLiteral("\nПравила, при которых совпадают все начисления выписки:\n");
    bool any = false;
    for (const deposit::RulesCandidate &c : rules) {
        if (c.mismatches != 0)
            continue;
        any = true;
        out += QStringLiteral("  Round=%1  %2%3\n")
                   .arg(c.flags, deposit::RulesDescription(c.options),
                        c.current ? QStringLiteral(" (как в расчете)") : QString());
    }
    if (!any) {
        const deposit::RulesCandidate &best = rules.front();
        out += QStringLiteral("  нет; ближе всего Round=%1  %2, первое расхождение %3\n")
                   .arg(best.flags, deposit::RulesDescription(best.options),
                        support::DateToText(best.firstMismatch));
    }
    return out;
}

} // namespace

int RunCheckCli(const QStringList &args) {
    const CliMode mode = CheckMode();
    QCommandLineParser parser;
    SetUpParser(parser, mode.options);
    if (!parser.parse(ParserArguments(args)))
        return UsageError(mode);
    if (const int status = HandleGeneralOptions(parser); status >= 0)
        return status;
    const QStringList files = parser.values(QStringLiteral("check"));
    const QStringList statements = parser.values(QStringLiteral("statement"));
    if (files.size() != 1 || statements.size() != 1 || files.first().isEmpty() ||
        statements.first().isEmpty() || !parser.positionalArguments().isEmpty())
        return UsageError(mode);
    const bool json = parser.isSet(QStringLiteral("json"));
    const QString fileName = files.first();
    const QString statementName = statements.first();

    QString path;
    deposit::CalculationFile file;
    if (const int status = ReadNamedCalculation(fileName, path, file))
        return status;

    deposit::Statement statement;
    QString reason;
    if (!platform::ReadAnyStatementFile(QFileInfo(statementName).absoluteFilePath(), statement, &reason))
        return NamedFailure(
            QStringLiteral("не удалось прочитать выписку \"%1\": %2").arg(statementName, reason));
    if (!statement.failure.isEmpty())
        return NamedFailure(
            QStringLiteral("не удалось прочитать выписку \"%1\": %2").arg(statementName, statement.failure));

    QString failure;
    const deposit::ValidationReporter report = [&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    };
    const deposit::Calculation &calculation = file.calculation;
    if (!deposit::ValidateEntryDates(calculation.deposits, QStringLiteral("Приход"), false, report) ||
        !deposit::ValidateEntryDates(calculation.withdrawals, QStringLiteral("Расход"), false, report))
        return NamedFailure(failure);

    const deposit::DepositPlan plan = deposit::ReadDepositPlan({calculation, support::NowDateTime()});
    const deposit::DepositRun run = deposit::ComputeDeposit(plan);
    if (run.overflow)
        return NamedFailure(deposit::OverflowMessage(run.overflowDay));
    const deposit::StatementCheck check = deposit::CompareStatement(run, statement);
    const std::vector<deposit::RulesCandidate> rules = deposit::SearchRules(plan, statement);

    const QString out = json ? CheckJson(check, rules) : CheckText(check, plan, statement, rules);
    WriteText(stdout, out);
    std::fflush(stdout);
    return check.allMatch() ? 0 : 1;
}

} // namespace app
