// The generated set of deposit calculations and loans that the golden files record, and the text
// dump of their outputs. The generator is a fixed-seed LCG, so the set is the same everywhere.
#pragma once

#include "calculators/loan.h"
#include "common/lenient.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "support/convert.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace golden {

class Rng {
public:
    explicit Rng(quint64 seed) : s_(seed) {}
    quint32 next() {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(s_ >> 33);
    }
    int in(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
    bool chance(int percent) { return in(0, 99) < percent; }
    QString pick(const QStringList &list) { return list.at(in(0, int(list.size()) - 1)); }

private:
    quint64 s_;
};

inline QString Escape(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\\')
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

inline QString Date(deposit::DayNumber d) {
    return support::DateToText(d);
}

inline QString Line(deposit::DayNumber d, const QString &amount) {
    return amount.isEmpty() ? Date(d) : Date(d) + u' ' + amount;
}

struct DepositCase {
    QString name;
    deposit::CalculationRequest request;
};

// A dated list of the settings: lines joined by "|", sometimes with an empty field in the middle.
inline QString Joined(const QStringList &lines) {
    return lines.join(u'|');
}

inline std::vector<DepositCase> DepositCases() {
    std::vector<DepositCase> cases;
    const QStringList amounts = {"10000", "1000,50",        "2500.75", "1 000,50 руб.", "0",
                                 "-500",  "123456789012,5", "abc",     "1e400",         "",
                                 "5e-3",  "98765,4321",     "300",     "7000000",       "0,01",
                                 "1-2",   "1,2,3"};
    const QStringList intervals = {
        "1", "1", "1", "3", "6", "12", "12", "0", "-1", "2", "abc", "5-", "99999999999999999999"};
    const QStringList years = {"1", "1", "2", "2", "3", "0", "-1", "abc", "1", "1-1"};
    const QStringList rates = {"6", "11,25", "7.5", "0", "-3", "12", "abc", "4,75", "9", "1,2,3"};
    const QStringList rateValues = {"5", "8,5", "10", "0", "3.25", "x", "1e999"};
    const QStringList flagChars = {"0", "1", "1", "0", "2", "x"};

    // The worked examples first.
    {
        DepositCase c;
        c.name = "worked example 11111";
        c.request.calculation.deposits = QStringList{"22.12.2002 10000"};
        c.request.calculation.interval = "1";
        c.request.calculation.years = "1";
        c.request.calculation.rate = "6";
        c.request.calculation.flags = deposit::OptionFlags(QStringLiteral("11111"));
        c.request.now = 45000;
        cases.push_back(c);
        c.name = "worked example split 1 January";
        c.request.calculation.deposits = QStringList{"01.01.2020 1000"};
        c.request.calculation.interval = "12";
        c.request.calculation.rate = "10";
        c.request.calculation.flags = deposit::OptionFlags(QStringLiteral("00002"));
        cases.push_back(c);
    }

    Rng rng(20261215);
    for (int n = 0; n < 150; ++n) {
        DepositCase c;
        c.name = QStringLiteral("generated %1").arg(n);
        deposit::Calculation &r = c.request.calculation;
        deposit::CalcSettings settings;
        const int y0 = rng.in(1998, 2030);
        deposit::DayNumber d = support::EncodeDayNumber(y0, rng.in(1, 12), rng.in(1, 28));
        if (rng.chance(15))
            d = support::EncodeDayNumber(y0, rng.pick({"1", "12", "2", "3"}).toInt(),
                                         rng.chance(50) ? 1 : support::DaysInMonth(y0, 1));
        const deposit::DayNumber first = d;
        const int nd = rng.in(1, 4);
        for (int i = 0; i < nd; ++i) {
            r.deposits << Line(d, rng.chance(80) ? rng.pick({"10000", "1000,50", "300", "7000000"})
                                                 : rng.pick(amounts));
            d += rng.chance(20) ? 0 : rng.in(1, 400);
            if (rng.chance(5))
                d -= 500;
        }
        const int nw = rng.in(0, 3);
        deposit::DayNumber w = first + rng.in(-10, 300);
        for (int i = 0; i < nw; ++i) {
            r.withdrawals << Line(w,
                                  rng.chance(80) ? rng.pick({"500", "2000,25", "50000"}) : rng.pick(amounts));
            w += rng.chance(15) ? 0 : rng.in(1, 300);
        }
        r.interval = rng.pick(intervals);
        r.years = rng.pick(years);
        const QString rate = rng.pick(rates);
        const int interval =
            std::max(1, int(lenient::TextToInt(r.interval.size() > 3 || r.interval.contains(u'a') ||
                                                       r.interval.contains(u'-')
                                                   ? "1"
                                                   : r.interval)));
        int anchorDay = 0, yy = 0, mm = 0;
        support::DecodeDayNumber(first, yy, mm, anchorDay);
        auto scheduled = [&](int k) { return deposit::AddMonths(first, interval * k, anchorDay); };
        auto someDay = [&]() { return rng.chance(60) ? scheduled(rng.in(0, 6)) : first + rng.in(-5, 800); };

        QStringList rateLines{rate};
        if (rng.chance(40))
            for (int i = rng.in(1, 3); i > 0; --i)
                rateLines << Line(someDay(), rng.pick(rateValues));
        settings.RateList = Joined(rateLines);
        QStringList prolong, extra, excluded;
        if (rng.chance(30))
            for (int i = rng.in(1, 2); i > 0; --i)
                prolong << Line(rng.chance(50) ? scheduled(rng.in(1, 4)) : first + rng.in(1, 700),
                                rng.pick(rateValues));
        if (rng.chance(30))
            for (int i = rng.in(1, 3); i > 0; --i)
                extra << Line(someDay(), "");
        if (rng.chance(35))
            for (int i = rng.in(1, 3); i > 0; --i)
                excluded << Line(someDay(), rng.chance(80) ? "" : "5");
        // Settings lines are not checked before a calculation: some cannot be read.
        if (rng.chance(10))
            prolong << rng.pick({"1-5.02.2021 7", "15.1-2.2021 7", "15.02.20-21 7", "15.02.2021 1e999",
                                 "99999999999999999999.02.2021 5"});
        if (rng.chance(10))
            excluded.insert(0, rng.pick({"1-5.02.2021", "15.99999999999999999999.2021", "15.02.20-21 x"}));
        if (rng.chance(10))
            extra << rng.pick({"1-5.02.2021", "15.03.2021 1e999"});
        if (rng.chance(10) && !extra.isEmpty())
            extra.insert(0, QString()); // an empty first field ends the list at once
        if (rng.chance(10) && excluded.size() > 1)
            excluded.insert(1, QString());
        settings.ProlongList = Joined(prolong);
        settings.AccrualDateList = Joined(extra);
        settings.ExcludedDateList = Joined(excluded);
        QString flags;
        const int nf = rng.chance(20) ? rng.in(0, 4) : 5;
        for (int i = 0; i < nf; ++i)
            flags += i == 4 ? rng.pick({"1", "2", "2", "7", "x", "0"}) : rng.pick(flagChars);
        settings.OptionFlags = flags;
        deposit::SetSettingsTexts(r, settings); // the rate is the first field of its list
        c.request.now = first + rng.in(-100, 900);
        cases.push_back(c);
    }
    return cases;
}

// The pieces the formula dialog shows for a record: the terms of its last formula.
struct FormulaFields {
    QString days, yearLength, amount, rate;
};

class MessageCapture {
public:
    QStringList take() {
        QStringList m = messages;
        messages.clear();
        return m;
    }
    QStringList messages;

private:
    lenient::ScopedSink collect_{[this](const QString &m) { messages << m; }};
};

inline QString KindName(deposit::RecordKind kind) {
    switch (kind) {
    case deposit::RecordKind::Deposit:
        return QStringLiteral("deposit");
    case deposit::RecordKind::Withdrawal:
        return QStringLiteral("withdrawal");
    case deposit::RecordKind::Payout:
        return QStringLiteral("payout");
    case deposit::RecordKind::Accrual:
        break;
    }
    return QStringLiteral("accrual");
}

inline QString DumpDeposits(QChar separator) {
    const support::testing::ScopedDecimalSeparator pin(separator);
    MessageCapture capture;
    QString out;
    for (const DepositCase &c : DepositCases()) {
        const deposit::Calculation &r = c.request.calculation;
        const deposit::CalcSettings settings = deposit::SettingsTexts(r);
        out += QStringLiteral("=== ") + c.name + u'\n';
        out += QStringLiteral("in: ") + Escape(r.deposits.join(u'|')) + QStringLiteral(" / ") +
               Escape(r.withdrawals.join(u'|')) + QStringLiteral(" / ") + r.interval + QStringLiteral(" / ") +
               r.years + QStringLiteral(" / ") + r.rate + QStringLiteral(" / ") + settings.RateList +
               QStringLiteral(" / ") + settings.ProlongList + QStringLiteral(" / ") +
               settings.AccrualDateList + QStringLiteral(" / ") + settings.ExcludedDateList +
               QStringLiteral(" / ") + settings.OptionFlags + QStringLiteral(" / ") +
               Date(int(c.request.now)) + u'\n';
        const deposit::CalculationResult result = deposit::CalculateDeposit(c.request);
        lenient::Report(result.messages);
        for (const QString &m : capture.take())
            out += QStringLiteral("message: ") + Escape(m) + u'\n';
        const deposit::ReportView view = deposit::BuildReport(result, 10);
        for (int i = 0; i < result.count(); ++i) {
            const deposit::CalcRecord &rec = result.records[size_t(i)];
            const QString explanation = result.explanation(i);
            out += QStringLiteral("%1 %2 %3|%4\n").arg(i).arg(Date(rec.day), KindName(rec.kind), rec.summary);
            out += QStringLiteral("  ") + Escape(explanation) + u'\n';
            // What the formula dialog shows for the record: its last formula's terms.
            const std::optional<deposit::StretchTerms> t =
                result.run ? result.run->formulaTerms(i) : std::nullopt;
            const FormulaFields f =
                t ? FormulaFields{QString::number(t->days), QString::number(t->yearLength),
                                  support::FormattedNumber(t->balance), support::FormattedNumber(t->rate)}
                  : FormulaFields{};
            out += QStringLiteral("  formula: ") + f.days + u' ' + f.yearLength + u' ' + f.amount + u' ' +
                   f.rate + u'\n';
        }
        for (const QString &m : capture.take())
            out += QStringLiteral("message: ") + Escape(m) + u'\n';
        out += QStringLiteral("view: %1 %2 %3 %4\n")
                   .arg(view.changed)
                   .arg(view.selected)
                   .arg(view.topIndex)
                   .arg(view.items.size());
        for (const QString &s : view.status)
            out += QStringLiteral("status: ") + s + u'\n';
    }
    return out;
}

struct LoanCase {
    QString name;
    calculators::LoanTexts texts;
    bool computePayment = false;
    calculators::ScheduleInput input;
};

inline std::vector<LoanCase> LoanCases() {
    std::vector<LoanCase> cases;
    Rng rng(777);
    const QStringList rates = {"12", "11,25", "0", "7.5", "abc", "24", "3", "1e999"};
    const QStringList perYear = {"12", "12", "4", "1", "0", "2"};
    const QStringList payments = {"12", "24", "1", "6", "0", "36", "12"};
    const QStringList months = {"12", "24", "6", "36", "3", "12", "60", "99999999999999999999"};
    const QStringList amounts = {"100000", "50000,5", "1 000 000", "0", "-5", "250000"};
    const QStringList paymentTexts = {"8884,88", "1000", "0", "abc", "20000", "1e999"};
    const QStringList flagChars = {"0", "1", "1", "0"};
    for (int n = 0; n < 60; ++n) {
        LoanCase c;
        c.name = QStringLiteral("loan %1").arg(n);
        calculators::LoanTexts &t = c.texts;
        const int y0 = rng.in(1999, 2030);
        const deposit::DayNumber start =
            support::EncodeDayNumber(y0, rng.in(1, 12), rng.in(1, 31) > 28 ? 31 : rng.in(1, 28));
        t.rate = rng.pick(rates);
        t.perYear = rng.pick(perYear);
        t.payments = rng.pick(payments);
        t.start = Date(start);
        t.months = rng.pick(months);
        t.amount = rng.pick(amounts);
        c.computePayment = rng.chance(60);
        if (!c.computePayment)
            t.payment = rng.pick(paymentTexts);
        c.input.replay = rng.chance(30);
        if (c.input.replay) {
            c.input.deposit.deposits << Line(start, t.amount);
            if (rng.chance(50))
                c.input.deposit.deposits << Line(start + rng.in(10, 200), "5000");
            if (rng.chance(50))
                c.input.deposit.withdrawals << Line(start + rng.in(20, 100), "20000");
        }
        deposit::CalcSettings settings;
        QString flags;
        for (int i = 0; i < 4; ++i)
            flags += rng.pick(flagChars);
        flags += rng.pick({"1", "2"});
        settings.OptionFlags = flags;
        settings.RateList = t.rate;
        if (rng.chance(30))
            settings.ExcludedDateList = Line(deposit::AddMonths(start, rng.in(1, 3), 0), "");
        if (rng.chance(20))
            settings.RateList += u'|' + Line(start + rng.in(30, 300), "15");
        if (rng.chance(20))
            settings.ProlongList = Line(start + rng.in(30, 300), "9");
        if (rng.chance(20))
            settings.AccrualDateList = Line(start + rng.in(30, 300), "");
        deposit::SetSettingsTexts(c.input.deposit, settings);
        cases.push_back(c);
    }
    return cases;
}

inline QString DumpLoans(QChar separator) {
    const support::testing::ScopedDecimalSeparator pin(separator);
    MessageCapture capture;
    QString out;
    for (LoanCase c : LoanCases()) {
        calculators::LoanTexts &t = c.texts;
        const deposit::CalcSettings settings = deposit::SettingsTexts(c.input.deposit);
        out += QStringLiteral("=== ") + c.name + QStringLiteral(" sep ") + separator + u'\n';
        out += QStringLiteral("in: ") + t.rate + QStringLiteral(" / ") + t.perYear + QStringLiteral(" / ") +
               t.payments + QStringLiteral(" / ") + t.start + QStringLiteral(" / ") + t.months +
               QStringLiteral(" / ") + t.amount + QStringLiteral(" / ") + t.payment + QStringLiteral(" / ") +
               QString::number(c.input.replay) + QStringLiteral(" / ") +
               Escape(c.input.deposit.deposits.join(u'|')) + QStringLiteral(" / ") +
               Escape(c.input.deposit.withdrawals.join(u'|')) + QStringLiteral(" / ") + settings.RateList +
               QStringLiteral(" / ") + settings.ProlongList + QStringLiteral(" / ") +
               settings.AccrualDateList + QStringLiteral(" / ") + settings.ExcludedDateList +
               QStringLiteral(" / ") + settings.OptionFlags + u'\n';
        calculators::LoanModel model;
        QString label;
        const calculators::LoanPlan fields = calculators::ReadLoanPlan(t);
        lenient::ReportDiagnostics(fields.diagnostics, calculators::ModelDiagnostics(fields));
        if (c.computePayment)
            t.payment = model.PaymentFromLoan(fields, &label);
        else
            label = model.Read(fields);
        out += QStringLiteral("k: ") + label + QStringLiteral(" payment: ") + t.payment + u'\n';
        c.input.texts = t;
        // As the window: the payment "=" computed is the annuity whose last payment closes the loan.
        c.input.computedPayment = c.computePayment;
        const calculators::LoanPlan plan = calculators::ReadLoanPlan(c.input);
        const calculators::ScheduleResult result = calculators::ComputeSchedule(plan);
        lenient::ReportDiagnostics(plan.diagnostics, result.diagnosticOrder);
        out += QStringLiteral("status: %1 %2\n").arg(int(result.status)).arg(result.message);
        if (result.ok())
            for (const QStringList &row : calculators::ScheduleGrid(result.rows))
                out += row.join(u'\t') + u'\n';
        for (const QString &m : capture.take())
            out += QStringLiteral("message: ") + Escape(m) + u'\n';
    }
    return out;
}

} // namespace golden
