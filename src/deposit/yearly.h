// The calculation year by year: what came in, what went out and what the interest added in each
// calendar year, the tax on that interest and the effective annual rate of the whole calculation.
// Made from the typed records of a run; the sums are kept in whole kopecks, so that every year
// closes exactly: closing = opening + deposits - withdrawals + interest.
#pragma once

#include "deposit/engine.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace deposit {

// The tax on deposit interest: each year, the interest above 1,000,000 roubles times the highest
// key rate of the year is taxed. The table holds that highest key rate (percent) per year; a year
// without its own value takes the last one before it. A year with no value (nullopt) is exempt.
// The interest counts whether it was capitalised or paid out.
struct TaxSettings {
    // Whether the window's summary takes the tax off (off unless the user turns it on); the
    // command line decides by its own option.
    bool apply = false;
    double ratePercent = 13; // the flat rate (when not byLaw)
    std::map<int, std::optional<double>> keyRates = {
        {2021, std::nullopt}, {2022, std::nullopt}, {2023, 15.0}, {2024, 21.0}, {2025, 21.0}};
    // By law: 13 % of the taxed interest of a year up to 2,400,000 roubles and 15 % of the part
    // above it (from 2025; 13 % before). Otherwise one flat rate on the whole of it.
    bool byLaw = true;
    // The deposit insurance limit, kopecks ("СтраховаяСумма" in roubles).
    qint64 insuranceLimit = 140000000;

    static constexpr int FirstTaxedYear = 2021;              // the rule does not reach years before it
    static constexpr int FirstHigherRateYear = 2025;         // the 15 % above the threshold
    static constexpr qint64 HigherRateThreshold = 240000000; // kopecks: 2,400,000 roubles
};

// How the tax of one year was found.
enum class TaxBasis : quint8 {
    None,       // the tax was not asked for
    BeforeRule, // a year before the rule: not taxed
    Exempt,     // the table exempts the year
    Table,      // the year's own key rate
    LastKnown,  // no value for the year: the last known one
    NoRate      // no value for the year nor before it: not taxed
};

struct YearTax {
    TaxBasis basis = TaxBasis::None;
    double keyRate = 0;    // percent, for Table and LastKnown
    int sourceYear = 0;    // the year of the table the key rate (or the exemption) comes from
    qint64 allowance = 0;  // the untaxed interest, kopecks
    qint64 taxKopecks = 0; // always whole roubles
};

// The tax on one year's interest (in kopecks).
YearTax TaxForYear(int year, qint64 interestKopecks, const TaxSettings &settings);
// Rounds kopecks to whole roubles as the tax is rounded: under 50 kopecks down, 50 and more up.
qint64 RoundTaxToRoubles(qint64 kopecks);

struct YearSummary {
    int year = 0;
    // Kopecks. interest is the capitalised interest (closing = opening + deposits - withdrawals +
    // interest), paidOut the interest paid out; afterTax = interest + paidOut - tax.
    qint64 opening = 0, deposits = 0, withdrawals = 0, interest = 0, tax = 0, closing = 0;
    qint64 paidOut = 0, afterTax = 0;
    YearTax taxDetail;
};

// The first record whose balance is above the deposit insurance limit.
struct InsuranceExcess {
    DayNumber day = 0;
    qint64 excess = 0; // kopecks above the limit on that day
};

struct DepositSummary {
    std::vector<YearSummary> years; // every calendar year from the first record's to the last's
    qint64 deposits = 0, withdrawals = 0, interest = 0, tax = 0; // totals, kopecks
    qint64 paidOut = 0, afterTax = 0;
    bool hasPayouts = false;                     // the run pays its interest out
    bool taxed = false;                          // made with tax settings
    std::optional<double> effectiveRate;         // percent per year
    std::optional<double> effectiveRateAfterTax; // with tax settings: each year's tax paid on its
                                                 // last day (or the last record's day)
    // Set by the caller that knows the insurance limit (FirstInsuranceExcess).
    std::optional<InsuranceExcess> insurance;
    qint64 insuranceLimit = 0;
    // The amounts were beyond whole kopecks in 64 bits: the figures are the nearest ones.
    bool approximate = false;
};

// The summary of a run; with tax settings, the tax of every year.
DepositSummary SummarizeYears(const DepositRun &run, const TaxSettings *tax = nullptr);

// The effective annual rate (percent) of a run's records: deposits paid in, withdrawals and payouts
// of interest received, and the last balance on the last record's day.
std::optional<double> EffectiveRateOfRun(const DepositRun &run);

std::optional<InsuranceExcess> FirstInsuranceExcess(const DepositRun &run, qint64 limitKopecks);
// "С 15.03.2027 остаток превышает страховую сумму 1 400 000 ₽ на 12 345,67
// ₽"
QString InsuranceExcessText(const InsuranceExcess &excess, qint64 limitKopecks);

// The columns of the yearly summary, defined once for the window's table, the text table, the CSV
// and the printed report.
enum class YearColumn : quint8 {
    Year,
    Opening,
    Deposits,
    Withdrawals,
    Interest,
    PaidOut,
    Tax,
    AfterTax,
    Closing
};
// The window's headings are the longer ones ("Остаток на начало"); the text table and the CSV keep
// the short ones of every earlier version ("На начало").
enum class YearHeadingForm : quint8 { Window, Text };
// The columns a summary shows, in order: "Выплачено процентов" only when it pays its interest
// out, "Проценты после налога" only with the tax.
std::vector<YearColumn> YearColumns(const DepositSummary &summary);
QString YearHeading(YearColumn column, YearHeadingForm form);
// The text of a cell: rows 0 .. years - 1 are the years, row `years` the totals ("Итого"), with the
// amounts as kopecks (support::KopecksText); a null QString beyond them.
QString YearCellText(const DepositSummary &summary, size_t row, YearColumn column);

// The summary as an aligned text table with Russian headings, the totals line, the effective rate
// and the notes on the tax.
QString YearTableText(const DepositSummary &summary);
// The notes on the tax of the years ("2026: ключевая ставка не задана, взята ставка 2025 года").
QStringList TaxNotes(const DepositSummary &summary);

// The CSV rows: a heading row, then one row per year and the totals.
std::vector<QStringList> YearCsvRows(const DepositSummary &summary);
// The records as CSV rows: a heading row, then one row per record.
std::vector<QStringList> RecordCsvRows(const DepositRun &run);

} // namespace deposit
