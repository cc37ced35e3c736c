// zinsora --report FILE.zsr [--now dd.mm.yyyy] [--json]
//
// Opens a calculation file as the program does, checks and computes it as "Вычислить" does and
// prints the report: the summary lines, an empty line and the four status texts, or one JSON object.
#include "app/cli.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace app {

namespace {

void Write(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int Usage() {
    Write(stderr, QStringLiteral(
                      "Использование: zinsora --report ФАЙЛ.zsr [--now дд.мм.гггг] [--json]\n"
                      "  Вычисляет расчет из файла и выводит список записей и строку состояния.\n"
                      "  --now дд.мм.гггг  текущая дата для подсчета записей (по умолчанию - сегодня)\n"
                      "  --json            вывод одним объектом JSON\n"));
    std::fflush(stderr);
    return 2;
}

void AppendJsonString(QString &out, const QString &text) {
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            if (u < 0x20) {
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    out += u'"';
}

const char16_t *KindName(deposit::RecordKind kind) {
    switch (kind) {
    case deposit::RecordKind::Deposit: return u"deposit";
    case deposit::RecordKind::Withdrawal: return u"withdrawal";
    case deposit::RecordKind::Accrual: break;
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
    out += u"{\"records\":[";
    for (int i = 0; i < result.count(); ++i) {
        const deposit::CalcRecord &record = result.records[size_t(i)];
        if (i > 0)
            out += u',';
        out += u"{\"date\":";
        AppendJsonString(out, support::DateToText(record.day));
        out += u",\"kind\":\"";
        out += QStringView(KindName(record.kind));
        out += u"\",\"summary\":";
        AppendJsonString(out, record.summary);
        out += u",\"explanation\":";
        AppendJsonString(out, result.explanation(i));
        out += u'}';
        output.spill();
    }
    out += u"],\"today_count\":";
    out += QString::number(result.noDeposits ? 0 : result.todayCount);
    out += u",\"status\":[";
    for (size_t i = 0; i < view.status.size(); ++i) {
        if (i > 0)
            out += u',';
        AppendJsonString(out, view.status[i]);
    }
    out += u"]}\n";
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
    QString fileName;
    bool haveFile = false;
    bool json = false;
    bool haveNow = false;
    double now = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--json")) {
            json = true;
        } else if (arg == QLatin1String("--now")) {
            if (i + 1 >= args.size() || !support::TextToDate(args.at(i + 1), now))
                return Usage();
            haveNow = true;
            ++i;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return Usage();
        } else if (!haveFile) {
            fileName = arg;
            haveFile = true;
        } else {
            return Usage();
        }
    }
    if (!haveFile || fileName.isEmpty())
        return Usage();

    // The program opens names beside itself; a script means its working folder.
    const QString path = support::PathBesideProgram(QFileInfo(fileName).absoluteFilePath());
    const deposit::CalculationFile file = deposit::ReadCalculationFile(path);

    QString failure;
    const deposit::ValidationReporter report = [&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    };
    if (!deposit::ValidateEntryDates(file.deposits, QStringLiteral("Приход"), false, report) ||
        !deposit::ValidateEntryDates(file.withdrawals, QStringLiteral("Расход"), false, report)) {
        Write(stderr, failure + u'\n');
        std::fflush(stderr);
        return 1;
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
