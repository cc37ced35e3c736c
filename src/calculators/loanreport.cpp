#include "calculators/loanreport.h"

#include "support/convert.h"

#include <algorithm>
#include <cstdlib>

namespace calculators {

namespace {

QString DayText(DayNumber day) {
    return day == 0 ? QStringLiteral("—") : support::DateToText(double(day));
}

QString ExtraRowKind(const LoanRow &row) {
    return row.extra ? QStringLiteral("досрочное погашение") : row.closing ? ClosingPaymentNote() : QString();
}

bool HasMarkedRows(const LoanReport &report) {
    return report.grid.size() == report.result.rows.size() + 2 &&
           std::any_of(report.result.rows.begin(), report.result.rows.end(),
                       [](const LoanRow &r) { return r.extra || r.closing; });
}

QString InsuranceText(const LoanInsurance &insurance) {
    if (insurance.percentOfDebt)
        return QStringLiteral("%1% остатка долга").arg(support::PercentText(insurance.value, 4));
    return MoneyCellText(insurance.value, MoneyDigits::Grouped) + QStringLiteral(" руб.");
}

} // namespace

LoanReport MakeLoanReport(const LoanRequest &request, const LoanTexts &texts, const LoanResult &result) {
    LoanReport report;
    const LoanPlan &plan = request.plan;
    report.replay = plan.replay;
    report.kind = plan.replay ? LoanKind::Annuity : request.kind;
    report.texts = texts;
    report.termEnd = TermEndLabel(plan);
    report.amount = plan.amount;
    report.payment = plan.payment;
    if (!plan.replay && plan.firstPaymentTyped)
        report.firstPaymentDay = plan.firstPayment;
    report.fee = request.fee;
    report.insurance = request.insurance;
    if (!plan.replay)
        report.extras = request.extras;
    report.scheduled = result.ok();
    report.result = result;
    report.grid =
        report.scheduled ? ScheduleGrid(PaymentRows(result.rows)) : QList<QStringList>{ScheduleHeadings()};
    return report;
}

QStringList ExtraEffectTexts() {
    return {QStringLiteral("сократить срок"), QStringLiteral("уменьшить платеж")};
}

QStringList ExtraRepeatTexts() {
    return {QStringLiteral("разово"), QStringLiteral("ежемесячно")};
}

LoanReportTable LoanInputTable(const LoanReport &report) {
    const auto money = [](double value) { return MoneyCellText(value, MoneyDigits::Grouped); };
    const LoanTexts &t = report.texts;
    LoanReportTable table{{QStringLiteral("Исходные данные"), QString()}, {}};
    std::vector<QStringList> &rows = table.rows;
    rows.push_back({QStringLiteral("Процентная ставка, % годовых"), t.rate});
    rows.push_back({QStringLiteral("Платежей в год"), t.perYear});
    rows.push_back({QStringLiteral("Количество платежей, n"), t.payments});
    rows.push_back({QStringLiteral("Срок займа"),
                    QStringLiteral("с %1 на %2 мес. %3").arg(t.start, t.months, report.termEnd).trimmed()});
    rows.push_back({QStringLiteral("Сумма взятого займа, С, руб."), money(report.amount)});
    if (report.firstPaymentDay)
        rows.push_back(
            {QStringLiteral("Первый платеж"), support::DateToText(double(*report.firstPaymentDay))});
    if (report.differentiated()) {
        // A differentiated loan's payments fall from the first to the last: there is no one П.
        const LoanTotals &totals = report.result.totals;
        const bool any = totals.payments > 0;
        rows.push_back({QStringLiteral("Первый платеж, руб."), any ? money(totals.firstPayment) : QString()});
        rows.push_back(
            {QStringLiteral("Последний платеж, руб."), any ? money(totals.lastPayment) : QString()});
    } else {
        rows.push_back({QStringLiteral("Сумма платежа, П, руб."), money(report.payment)});
    }
    if (report.fee > 0)
        rows.push_back({QStringLiteral("Комиссия, руб."), money(report.fee)});
    if (report.insurance.any())
        rows.push_back({QStringLiteral("Страхование в год"), InsuranceText(report.insurance)});
    if (report.replay)
        rows.push_back({QStringLiteral("Расчет"), QStringLiteral("с учетом данных \"Приход\" и \"Расход\"")});
    else
        rows.push_back({QStringLiteral("Платежи"), report.kind == LoanKind::Differentiated
                                                       ? QStringLiteral("дифференцированные")
                                                       : QStringLiteral("аннуитетные")});
    return table;
}

LoanReportTable LoanExtrasTable(const LoanReport &report) {
    LoanReportTable table{{QStringLiteral("Дата"), QStringLiteral("Сумма, руб."),
                           QStringLiteral("Что сделать"), QStringLiteral("Повтор")},
                          {}};
    for (const ExtraPayment &e : report.extras)
        table.rows.push_back({support::DateToText(double(e.day)),
                              MoneyCellText(e.amount, MoneyDigits::Grouped),
                              ExtraEffectTexts().at(e.effect == ExtraEffect::LowerPayment ? 1 : 0),
                              ExtraRepeatTexts().at(e.monthly ? 1 : 0)});
    return table;
}

std::vector<QStringList> LoanTotalsRows(const LoanResult &result, MoneyDigits digits) {
    const LoanTotals &t = result.totals;
    const LoanTotals &w = result.withoutExtras;
    const bool both = result.hasExtras;
    const auto row = [both](const QString &name, const QString &value, const QString &without) {
        return both ? QStringList{name, value, without} : QStringList{name, value};
    };
    const auto money = [&row, digits](const QString &name, double value, double without) {
        return row(name, MoneyCellText(value, digits), MoneyCellText(without, digits));
    };
    std::vector<QStringList> rows;
    if (both)
        rows.push_back({QString(), QStringLiteral("С досрочными погашениями"),
                        QStringLiteral("Без досрочных погашений")});
    rows.push_back(money(QStringLiteral("Выплачено всего, руб."), t.paid, w.paid));
    rows.push_back(money(QStringLiteral("Основной долг, руб."), t.principal, w.principal));
    rows.push_back(money(QStringLiteral("Переплата (проценты), руб."), t.interest, w.interest));
    if (t.fee > 0 || t.insurance > 0) {
        rows.push_back(money(QStringLiteral("Комиссия, руб."), t.fee, w.fee));
        rows.push_back(money(QStringLiteral("Страхование, руб."), t.insurance, w.insurance));
        rows.push_back(money(QStringLiteral("Проценты, комиссия и страхование, руб."), t.cost(), w.cost()));
    }
    rows.push_back(
        row(QStringLiteral("Платежей по графику"), QString::number(t.payments), QString::number(w.payments)));
    if (both)
        rows.push_back(
            row(QStringLiteral("Досрочных погашений"), QString::number(t.extras), QString::number(w.extras)));
    rows.push_back(money(QStringLiteral("Первый платеж по графику, руб."), t.firstPayment, w.firstPayment));
    rows.push_back(money(QStringLiteral("Последний платеж по графику, руб."), t.lastPayment, w.lastPayment));
    rows.push_back(row(QStringLiteral("Дата последнего платежа"), DayText(t.lastDay), DayText(w.lastDay)));
    if (t.debtLeft > 0 || (both && w.debtLeft > 0))
        rows.push_back(
            money(QStringLiteral("Остаток долга после последнего платежа, руб."), t.debtLeft, w.debtLeft));
    rows.push_back(row(QStringLiteral("Эффективная ставка, % годовых"), support::RateText(t.effectiveRate),
                       support::RateText(w.effectiveRate)));
    // The full cost with three decimals, as banks state it.
    rows.push_back(row(QStringLiteral("Полная стоимость кредита, % годовых"),
                       support::RateText(t.fullCost, 3), support::RateText(w.fullCost, 3)));
    if (both) {
        // The payment after the last early repayment (the one that changes it, if any).
        for (auto r = result.rows.crbegin(); r != result.rows.crend(); ++r) {
            if (!r->extra)
                continue;
            if (r->paymentAfter)
                rows.push_back({QStringLiteral("Платеж после досрочных погашений, руб."),
                                MoneyCellText(*r->paymentAfter, digits), QString()});
            break;
        }
        rows.push_back({QStringLiteral("Экономия на процентах, руб."),
                        MoneyCellText(result.interestSaved(), digits), QString()});
        const int saved = result.paymentsSaved();
        rows.push_back(
            {saved < 0 ? QStringLiteral("Платежей больше на") : QStringLiteral("Платежей меньше на"),
             QString::number(std::abs(saved)), QString()});
    }
    return rows;
}

QString LoanDebtNote(const LoanResult &result) {
    const double left = result.totals.debtLeft;
    if (!(left > 0) || result.rows.isEmpty())
        return QString();
    return QStringLiteral("Платеж П не погашает заем: после последнего платежа остается долг %1 руб.")
        .arg(support::MoneyText(left));
}

LoanReportTable LoanScheduleTable(const LoanReport &report, MoneyDigits digits) {
    if (!report.scheduled)
        return {ScheduleHeadings(), {}};
    const QList<QStringList> grid =
        digits == MoneyDigits::Plain ? report.grid : ScheduleGrid(PaymentRows(report.result.rows), digits);
    LoanReportTable table{grid.first(), std::vector<QStringList>(grid.begin() + 1, grid.end())};
    if (HasMarkedRows(report)) {
        table.headings << QStringLiteral("Примечание");
        for (qsizetype i = 0; i < report.result.rows.size(); ++i)
            table.rows[size_t(i)] << ExtraRowKind(report.result.rows.at(i));
        table.rows.back() << QString();
    }
    return table;
}

std::vector<QStringList> LoanScheduleCsvRows(const LoanReport &report) {
    std::vector<QStringList> rows(report.grid.begin(), report.grid.end());
    if (HasMarkedRows(report)) {
        rows.front() << QStringLiteral("Вид платежа");
        for (qsizetype i = 0; i < report.result.rows.size(); ++i) {
            const QString kind = ExtraRowKind(report.result.rows.at(i));
            rows[size_t(i) + 1] << (kind.isEmpty() ? QStringLiteral("по графику") : kind.toLower());
        }
        rows.back() << QString();
    }
    return rows;
}

} // namespace calculators
