// The report of a calculation: the record list, the stored explanations and the status texts.
#include "deposit/report.h"

#include "support/convert.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace deposit {

QString WithoutEmptyStretches(const QString &explanation) {
    const QStringList lines = explanation.split(QStringLiteral("\r\n"));
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString &line : lines) {
        // "0/<days of the year> * <balance> * <rate>/100 = 0": no day counted.
        const bool empty = line.startsWith(QStringLiteral("0/")) && line.endsWith(QStringLiteral(" = 0")) &&
                           line.count(QStringLiteral(" * ")) == 2;
        if (!empty)
            kept << line;
    }
    return kept.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------------------------
// The texts of a computed run

namespace {

// A whole number in plain decimal.
void AppendNumber(QString &out, qint64 value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out += QLatin1StringView(buf, r.ptr - buf);
}

// FormattedNumber of the value it was last asked for, kept for the next call: the rate and the
// balance often stay the same over several formula lines.
class LastFormattedNumber {
public:
    const QString &of(double value) {
        if (!valid_ || std::memcmp(&value, &value_, sizeof value) != 0) {
            text_ = support::FormattedNumber(value);
            value_ = value;
            valid_ = true;
        }
        return text_;
    }

private:
    QString text_;
    double value_ = 0;
    bool valid_ = false;
};

struct LineWriter {
    LastFormattedNumber balance, rate;

    void write(QString &out, const ExplanationLine &line) {
        switch (line.kind) {
        case ExplanationLine::Kind::Formula:
            AppendNumber(out, line.days);
            out += u'/';
            AppendNumber(out, line.yearLength);
            out += u" * ";
            out += balance.of(line.balance);
            out += u" * ";
            out += rate.of(line.rate);
            out += u"/100 = ";
            out += support::FormattedNumber(line.value);
            out += u"\r\n";
            break;
        case ExplanationLine::Kind::Rounding:
            out += u"Округление - ";
            out += support::FormattedNumber(line.value);
            out += u" (";
            out += support::NumberText(line.balance);
            out += u")\r\n";
            break;
        case ExplanationLine::Kind::Total:
            out += u"Итого: ";
            out += support::FormattedNumber(line.value);
            break;
        case ExplanationLine::Kind::Remainder:
            out += u"Остаток процента: ";
            out += support::FormattedNumber(line.value);
            out += u"\r\n";
            break;
        case ExplanationLine::Kind::PaidOut:
            // Follows the total line, which ends without a line break.
            out += u"\r\nВыплачено: ";
            out += support::MoneyText(line.value);
            break;
        }
    }
};

QString Summary(const DepositPlan &plan, const DepositRecord &record) {
    static const QString noAmount = AlignAmount(QString(), 0);
    QString summary;
    summary.reserve(10 + 3 * 28); // the date and three columns
    switch (record.kind) {
    case RecordKind::Deposit:
        summary += QStringView(plan.depositLines.at(record.line)).left(10);
        summary += AlignMoneyText(RecordAmountText(record), 0);
        summary += noAmount;
        break;
    case RecordKind::Withdrawal:
        summary += QStringView(plan.withdrawalLines.at(record.line)).left(10);
        summary += noAmount;
        summary += AlignMoneyText(RecordAmountText(record), 0);
        break;
    case RecordKind::Accrual:
        summary += support::DateToText(record.day);
        summary += AlignMoneyText(RecordAmountText(record), 2);
        summary += u'%';
        summary += AlignAmount(QString(), 1);
        break;
    case RecordKind::Payout:
        // The amount paid out stands in the withdrawal column with the interest mark; the line is as
        // long as an accrual's.
        summary += support::DateToText(record.day);
        summary += AlignAmount(QString(), 1);
        summary += AlignMoneyText(RecordAmountText(record), 2);
        summary += u'%';
        break;
    }
    summary += AlignMoneyText(RecordBalanceText(record), 0);
    return summary;
}

} // namespace

namespace {

// No text: 28 spaces. Otherwise two spaces for every character of the money text short of 14,
// then the text (which never starts with a space). Up to k of the leading spaces are dropped.
QString Align(const QString &money, bool none, int k) {
    const qsizetype pad = none ? 28 : (money.size() < 14 ? 2 * (14 - money.size()) : 0);
    const qsizetype spaces = pad - std::clamp<qsizetype>(k, 0, pad);
    QString s(spaces + money.size(), Qt::Uninitialized);
    std::fill_n(s.data(), spaces, QChar(u' '));
    std::copy_n(money.constData(), money.size(), s.data() + spaces);
    return s;
}

} // namespace

QString AlignAmount(const QString &numberText, int k) {
    if (numberText.isNull())
        return Align(QString(), true, k);
    // The texts come from NumberText, which always reads back: no message to give.
    double value = 0;
    support::ReadFloat(numberText, value, nullptr);
    return Align(support::MoneyText(value), false, k);
}

QString AlignMoney(double value, int k) {
    return Align(support::MoneyText(value), false, k);
}

QString AlignMoneyText(const QString &money, int k) {
    return Align(money, false, k);
}

QString RecordAmountText(const DepositRecord &record) {
    switch (record.kind) {
    case RecordKind::Deposit:
    case RecordKind::Withdrawal:
        return support::MoneyTextOfNumberText(record.amount);
    case RecordKind::Accrual:
    case RecordKind::Payout:
        break;
    }
    // The capitalised amount was read from its text (AccrualAmountText): its money text is that of
    // the text.
    return support::MoneyText(record.amount);
}

QString RecordBalanceText(const DepositRecord &record) {
    return support::MoneyTextOfNumberText(record.balance);
}

QString SummaryLine(const DepositPlan &plan, const DepositRun &run, int i) {
    if (i < 0 || size_t(i) >= run.records.size())
        return QString();
    return Summary(plan, run.records[size_t(i)]);
}

void AppendExplanationLine(QString &out, const ExplanationLine &line) {
    LineWriter().write(out, line);
}

QString ExplanationText(const DepositRun &run, int i) {
    if (i < 0 || size_t(i) >= run.records.size())
        return QString();
    const DepositRecord &r = run.records[size_t(i)];
    QString text(QLatin1String(""));
    LineWriter writer;
    for (quint32 k = r.linesBegin; k < r.linesEnd; ++k)
        writer.write(text, run.lines[k]);
    return text;
}

CalculationResult RenderResult(const DepositPlan &plan, DepositRun run) {
    CalculationResult result;
    result.noDeposits = run.noDeposits;
    result.todayCount = run.todayCount;
    result.records.reserve(run.records.size());
    for (const DepositRecord &r : run.records)
        result.records.push_back(CalcRecord{r.day, r.kind, Summary(plan, r)});
    result.run = std::make_shared<const DepositRun>(std::move(run));
    return result;
}

QStringList DiagnosticMessages(const DepositPlan &plan, const DepositRun &run) {
    return DiagnosticMessages(plan.diagnostics, run.diagnosticOrder);
}

QString OverflowMessage(DayNumber day) {
    return QStringLiteral("Вычисление остановлено: на %1 суммы стали слишком большими для вычисления.")
        .arg(support::DateToText(day));
}

QString CalculationResult::explanation(int i) const {
    if (i < 0 || size_t(i) >= records.size())
        return QString();
    if (!run)
        return QString(QLatin1String(""));
    return ExplanationText(*run, i);
}

CalculationResult CalculateDeposit(const CalculationRequest &request) {
    const DepositPlan plan = ReadDepositPlan(request);
    DepositRun run = ComputeDeposit(plan);
    QStringList messages = DiagnosticMessages(plan, run);
    CalculationResult result = RenderResult(plan, std::move(run));
    result.messages = std::move(messages);
    return result;
}

namespace {

ReportView Build(std::shared_ptr<const CalculationResult> result, int visibleRows) {
    ReportView view;
    if (result->noDeposits)
        return view; // four empty panels; the list stays empty and the explanation keeps its text

    view.changed = true;
    const int n = result->count();
    view.items.reserve(n);
    for (const CalcRecord &record : result->records)
        view.items.append(record.summary);
    const int t = result->todayCount;
    view.explanations = RecordExplanations(std::move(result));

    view.status[1] = QStringLiteral("Общее количество записей: ") + QString::number(n);
    view.status[2] = QStringLiteral("Из них на сегодня: ") + QString::number(t);
    view.status[3] = QStringLiteral("На будущий период: ") + QString::number(n - t);

    if (t > 0 && n >= t)
        view.selected = t - 1;
    const int rows = visibleRows > 0 ? visibleRows : 0;
    view.topIndex = std::max(0, t - rows / 2);

    // Selecting a record.
    view.status[0] = CurrentRecordStatus(view.selected);
    return view;
}

} // namespace

ReportView BuildReport(const CalculationResult &result, int visibleRows) {
    return Build(std::make_shared<const CalculationResult>(result), visibleRows);
}

ReportView BuildReport(CalculationResult &&result, int visibleRows) {
    return Build(std::make_shared<const CalculationResult>(std::move(result)), visibleRows);
}

ReportView BuildReport(std::shared_ptr<const CalculationResult> result, int visibleRows) {
    return Build(std::move(result), visibleRows);
}

QString CurrentRecordStatus(int selectedIndex) {
    return QStringLiteral("Текущая запись: ") + QString::number(qint64(selectedIndex) + 1);
}

} // namespace deposit
