// zinsora --report FILE.zsr [--now dd.mm.yyyy] [--json]
//
// Opens a calculation file as the program does, checks and computes it as "Вычислить" does and
// prints the report: the summary lines, an empty line and the four status texts, or one JSON object.
#include "app/cli.h"
#include "app/cli_common.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QString>

#include <cstdio>

namespace app {

namespace {

void Write(std::FILE *stream, const QString &text) {
    WriteText(stream, text);
}

int Usage() {
    Write(stderr,
          QStringLiteral("Использование: zinsora --report ФАЙЛ.zsr [--now дд.мм.гггг] [--json]\n"
                         "  Вычисляет расчет из файла и выводит список записей и строку состояния.\n"
                         "  --now дд.мм.гггг  текущая дата для подсчета записей (по умолчанию - сегодня)\n"
                         "  --json            вывод одним объектом JSON\n"));
    std::fflush(stderr);
    return 2;
}

int Failure(const QString &message) {
    Write(stderr, message + u'\n');
    std::fflush(stderr);
    return 1;
}

const char16_t *KindName(deposit::RecordKind kind) {
    switch (kind) {
    case deposit::RecordKind::Deposit:
        return u"deposit";
    case deposit::RecordKind::Withdrawal:
        return u"withdrawal";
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

void WriteJsonReport(const deposit::CalculationResult &result, const deposit::ReportView &view) {
    Output output(stdout);
    QString &out = output.text();
    // The members keep their order: records, today_count, status; date, kind, summary, explanation.
    out += u"{\"records\":[";
    for (int i = 0; i < result.count(); ++i) {
        const deposit::CalcRecord &record = result.records[size_t(i)];
        if (i > 0)
            out += u',';
        out += JsonObjectText({{QStringLiteral("date"), support::DateToText(record.day)},
                               {QStringLiteral("kind"), QString::fromUtf16(KindName(record.kind))},
                               {QStringLiteral("summary"), record.summary},
                               {QStringLiteral("explanation"), result.explanation(i)}});
        output.spill();
    }
    QJsonArray status;
    for (const QString &text : view.status)
        status.append(text);
    out += u"],\"today_count\":";
    out += JsonText(result.noDeposits ? 0 : result.todayCount);
    out += u",\"status\":";
    out += JsonText(status);
    out += u"}\n";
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
    const QStringList nowValues = parser.values(QStringLiteral("now"));
    double now = 0;
    for (const QString &value : nowValues) {
        if (!support::TextToDate(value, now))
            return Usage();
    }
    const bool haveNow = !nowValues.isEmpty();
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

    const deposit::CalculationResult result = deposit::CalculateDeposit(request);
    if (result.overflow()) {
        Write(stderr, deposit::OverflowMessage(result.run->overflowDay) + u'\n');
        std::fflush(stderr);
        return 1;
    }
    const deposit::ReportView view = deposit::BuildReport(result, 0);

    if (json)
        WriteJsonReport(result, view);
    else
        WriteTextReport(view);
    return 0;
}

} // namespace app
