// zinsora --loan FILE.zsr --rate R --per-year M --payments N --start dd.mm.yyyy --months T
//                --amount C [--payment P] [--replay] [--json]
//
// The loan window without the window: the option values are the texts typed into its fields
// (Edit1, Edit2, Edit3, MaskEdit1, Edit4, Edit5, Edit6), the calculation file gives the main
// window's lists and the calculation's settings. Prints the schedule grid.
#include "app/cli.h"

#include "calculators/loan.h"
#include "deposit/calcfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <cstdio>

namespace app {

namespace {

void Write(FILE *out, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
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

QString JsonString(const QString &s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

int RunLoanCli(const QStringList &args) {
    // args[0] is "--loan", args[1] the calculation file.
    if (args.size() < 2 || args.at(1).startsWith(QLatin1String("--")))
        return Usage();
    const QString fileArg = args.at(1);
    const QStringList valued = {QStringLiteral("--rate"),     QStringLiteral("--per-year"),
                                QStringLiteral("--payments"), QStringLiteral("--start"),
                                QStringLiteral("--months"),   QStringLiteral("--amount"),
                                QStringLiteral("--payment")};
    QHash<QString, QString> values;
    bool replay = false, json = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--replay")) {
            replay = true;
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (valued.contains(a) && i + 1 < args.size()) {
            values.insert(a, args.at(++i));
        } else {
            return Usage();
        }
    }
    for (const QString &required : valued.mid(0, 6)) {
        if (!values.contains(required))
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
        out += QStringLiteral("{\"k_label\":") + JsonString(kLabel) + QStringLiteral(",\"payment\":") +
               JsonString(texts.payment) + QStringLiteral(",\"grid\":[");
        for (qsizetype r = 0; r < grid.size(); ++r) {
            if (r)
                out += QLatin1Char(',');
            out += QLatin1Char('[');
            for (qsizetype c = 0; c < grid.at(r).size(); ++c) {
                if (c)
                    out += QLatin1Char(',');
                out += JsonString(grid.at(r).at(c));
            }
            out += QLatin1Char(']');
        }
        out += QStringLiteral("]}\n");
    } else {
        for (const QStringList &row : grid)
            out += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    Write(stdout, out);
    return 0;
}

} // namespace app
