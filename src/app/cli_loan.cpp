// zinsora --loan FILE.zsr --rate R --per-year M --payments N --start dd.mm.yyyy --months T
//                --amount C [--payment P] [--replay] [--json]
//
// The loan window without the window: the option values are the texts typed into its fields
// (Edit1, Edit2, Edit3, MaskEdit1, Edit4, Edit5, Edit6), the calculation file gives the main
// window's lists and the calculation's settings. Prints the schedule grid.
#include "app/cli.h"
#include "app/cli_common.h"

#include "calculators/loan.h"
#include "deposit/calcfile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QString>

#include <cstdio>

namespace app {

namespace {

void Write(FILE *out, const QString &text) {
    WriteText(out, text);
}

int Usage() {
    Write(stderr, QStringLiteral("Использование: zinsora --loan ФАЙЛ.zsr --rate R --per-year M --payments N\n"
                                 "               --start дд.мм.гггг --months T --amount C [--payment P]\n"
                                 "               [--replay] [--json]\n"
                                 "  --rate      годовая процентная ставка, %\n"
                                 "  --per-year  количество платежей в году\n"
                                 "  --payments  количество платежей n\n"
                                 "  --start     дата начала займа\n"
                                 "  --months    срок займа в месяцах\n"
                                 "  --amount    сумма взятого займа С\n"
                                 "  --payment   сумма платежа П (без неё вычисляется по сумме займа)\n"
                                 "  --replay    вычислить с учетом данных \"Приход\" и \"Расход\" файла\n"
                                 "  --json      вывод в формате JSON\n"));
    return 2;
}

} // namespace

int RunLoanCli(const QStringList &args) {
    // args[0] is "--loan", args[1] the calculation file.
    if (args.size() < 2 || args.at(1).startsWith(QLatin1String("--")))
        return Usage();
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

    const QString fileName = QFileInfo(QDir::current(), fileArg).absoluteFilePath();
    if (!QFileInfo(fileName).isFile()) {
        Write(stderr, QStringLiteral("zinsora: файл \"%1\" не найден\n").arg(fileArg));
        return 1;
    }
    const deposit::CalculationFile file = deposit::ReadCalculationFile(fileName);

    calculators::LoanTexts texts{
        values.value(QStringLiteral("--rate")),     values.value(QStringLiteral("--per-year")),
        values.value(QStringLiteral("--payments")), values.value(QStringLiteral("--start")),
        values.value(QStringLiteral("--months")),   values.value(QStringLiteral("--amount")),
        values.value(QStringLiteral("--payment"))};
    // As the window: typing the fields shows K; without a payment, "=" beside П computes it.
    calculators::LoanModel model;
    QString kLabel;
    if (values.contains(QStringLiteral("--payment")))
        kLabel = model.Read(texts);
    else
        texts.payment = model.PaymentFromLoan(texts, &kLabel);

    calculators::ScheduleInput in;
    in.texts = texts;
    in.replay = replay;
    in.income = file.deposits;
    in.expense = file.withdrawals;
    in.settings = file.settings;
    const calculators::ScheduleResult result = calculators::ComputeSchedule(in);
    if (!result.ok()) {
        Write(stderr, result.message + QLatin1Char('\n'));
        return 1;
    }
    const QList<QStringList> grid = calculators::ScheduleGrid(result.rows);

    QString out;
    if (json) {
        QJsonArray rows;
        for (const QStringList &row : grid)
            rows.append(QJsonArray::fromStringList(row));
        // k_label, payment, grid: in this order.
        out += JsonObjectText({{QStringLiteral("k_label"), kLabel},
                               {QStringLiteral("payment"), texts.payment},
                               {QStringLiteral("grid"), rows}});
        out += u'\n';
    } else {
        for (const QStringList &row : grid)
            out += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    Write(stdout, out);
    return 0;
}

} // namespace app
