// The report of one computed deposit calculation.
#include "deposit/reportmodel.h"

#include "support/texts.h"

#include "support/convert.h"

namespace deposit {

namespace {

// The lines of a settings list as running text ("01.02.2024 12; 01.06.2024 10"), or "нет".
QString LinesText(const SettingsLines &lines) {
    QStringList shown;
    for (const SettingsLine &line : lines)
        if (!line.text.trimmed().isEmpty())
            shown << line.text.trimmed();
    return shown.isEmpty() ? QStringLiteral("нет") : shown.join(QStringLiteral("; "));
}

} // namespace

QString TaxNotCountedNote() {
    return QStringLiteral("Налог на проценты не учитывается");
}

QString ApproximateFiguresNote() {
    return QStringLiteral("Суммы слишком велики для точного счета в копейках: ") +
           QStringLiteral("показаны ближайшие значения");
}

QString DepositReport::rateLine() const {
    QString line = QStringLiteral("Эффективная ставка: ") + support::RateText(summary.effectiveRate);
    if (summary.effectiveRate)
        line += QStringLiteral(" % годовых");
    if (summary.taxed) {
        line += QStringLiteral(", после налога: ") + support::RateText(summary.effectiveRateAfterTax);
        if (summary.effectiveRateAfterTax)
            line += QStringLiteral(" % годовых");
    }
    return line;
}

QString DepositReport::payoutText() const {
    return payout ? QStringLiteral("выплачиваются в дни начисления")
                  : QStringLiteral("причисляются к вкладу");
}

QString DepositReport::taxRuleText() const {
    if (!taxApplied)
        return QStringLiteral("не учитывается");
    // The tax-free amount of a year: 1,000,000 roubles times the year's highest key rate.
    const QString base = QStringLiteral("с процентов сверх 1 000 000 ₽ × ") +
                         QStringLiteral("ключевая ставка за год");
    if (!tax.byLaw)
        return QStringLiteral("по ставке %1 % ").arg(support::PercentText(tax.ratePercent, 4)) + base;
    QString text = QStringLiteral("по закону (ст. 214.2 и 224 НК РФ): 13 %, ") +
                   QStringLiteral("сверх порога 15 %, ") + base;
    if (tax.otherIncome > 0)
        text += QStringLiteral("; другие доходы года: %1 ₽")
                    .arg(support::GroupedKopecksText(tax.otherIncome));
    return text;
}

QString DepositReport::switchesText() const {
    QStringList on;
    if (options.has(Option::MathRounding))
        on << QStringLiteral("Использовать математическое округление процентов");
    if (options.has(Option::Zeroing))
        on << QStringLiteral("Обнуление процентов при начислении");
    if (options.has(Option::EveryYearEnd)) {
        QString split =
            QStringLiteral("Начислять проценты каждое ") +
            (options.yearEndChoice() == 2 ? QStringLiteral("01 января") : QStringLiteral("31 декабря"));
        if (options.has(Option::RoundAtYearEnd))
            split += QStringLiteral(" с учетом округления");
        on << split;
    }
    return on.isEmpty() ? QStringLiteral("нет") : on.join(QStringLiteral("; "));
}

namespace {

// "1 год", "3 года", "24 года", "5 лет"; a term typed otherwise than as a whole number stays as
// typed, with "лет".
QString YearsText(const QString &typed) {
    bool whole = false;
    const qint64 n = typed.trimmed().toLongLong(&whole);
    if (!whole)
        return typed.trimmed() + QStringLiteral(" лет");
    return support::CountWithNoun(n, QStringLiteral("год"), QStringLiteral("года"), QStringLiteral("лет"));
}

} // namespace

std::vector<ReportInputLine> DepositReport::inputLines() const {
    return {
        {QStringLiteral("Ставка"), rate.trimmed() + QStringLiteral(" % годовых")},
        {QStringLiteral("Начислять каждые"), interval.trimmed() + QStringLiteral(" мес.")},
        {QStringLiteral("Вычислить на"), YearsText(years)},
        {QStringLiteral("Изменение процентов"), LinesText(rateChanges)},
        {QStringLiteral("Пролонгация"), LinesText(prolongations)},
        {QStringLiteral("Даты начисления процентов"), LinesText(accrualDates)},
        {QStringLiteral("НЕ начислять проценты (даты)"), LinesText(excludedDates)},
        {QStringLiteral("Настройки"), switchesText()},
        {QStringLiteral("Проценты"), payoutText()},
        {QStringLiteral("Налог на проценты"), taxRuleText()},
    };
}

QStringList DepositReport::notes() const {
    QStringList all = taxApplied ? taxNotes : QStringList{TaxNotCountedNote()};
    if (!accuracyNote.isEmpty())
        all << accuracyNote;
    return all;
}

std::vector<QStringList> DepositReport::yearRows(AmountForm form) const {
    std::vector<QStringList> rows = YearCsvRows(summary, form);
    // The tax column only while the tax is applied.
    const qsizetype taxColumn = rows.front().indexOf(YearHeading(YearColumn::Tax, YearHeadingForm::Text));
    if (!taxApplied && taxColumn > 0)
        for (QStringList &row : rows)
            if (row.size() > taxColumn)
                row.removeAt(taxColumn);
    return rows;
}

std::vector<QStringList> DepositReport::recordRows(AmountForm form) const {
    static const DepositRun noRun;
    return RecordCsvRows(run ? *run : noRun, form);
}

DepositReport MakeDepositReport(const Calculation &calculation, std::shared_ptr<const DepositRun> run,
                                const TaxSettings *tax, qint64 insuranceLimit) {
    DepositReport r;
    r.interval = calculation.interval;
    r.years = calculation.years;
    r.rate = calculation.rate;
    r.deposits = calculation.deposits;
    r.withdrawals = calculation.withdrawals;
    r.rateChanges = LinesInEffect(calculation.rateChanges, 1);
    r.prolongations = LinesInEffect(calculation.prolongations);
    r.accrualDates = LinesInEffect(calculation.accrualDates);
    r.excludedDates = LinesInEffect(calculation.excludedDates);
    r.options = calculation.options();
    r.payout = calculation.payout;
    r.taxApplied = tax != nullptr;
    if (tax)
        r.tax = *tax;
    r.run = std::move(run);
    if (r.run) {
        r.summary = SummarizeYears(*r.run, tax);
        r.summary.insuranceLimit = insuranceLimit;
        r.summary.insurance = FirstInsuranceExcess(*r.run, insuranceLimit);
    }
    if (r.taxApplied)
        r.taxNotes = TaxNotes(r.summary);
    if (r.summary.insurance)
        r.insuranceNote = InsuranceExcessText(*r.summary.insurance, insuranceLimit);
    if (r.summary.approximate)
        r.accuracyNote = ApproximateFiguresNote();
    return r;
}

} // namespace deposit
