// The calculation year by year: what came in, what went out and what the interest added in each
// calendar year, the tax on that interest and the effective annual rate of the whole calculation.
// Made from the typed records of a run; the sums are kept in whole kopecks, so that every year
// closes exactly: closing = opening + deposits - withdrawals + interest.
#pragma once

#include "deposit/engine.h"
#include "deposit/keyrates.h"
#include "support/ratesolver.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace deposit {

// The tax on deposit interest (the Tax Code, articles 214.2 and 224). Each year from 2023, the
// person's interest above the tax-free amount is taxed: 1,000,000 roubles times the highest key rate
// in force on the 1st of any month of the year. The taxed interest is taxed at 13 % up to the
// threshold (5,000,000 roubles for 2021-2024, 2,400,000 roubles from 2025), shared with the person's
// other income of the same group, and at 15 % above it; the tax is whole roubles, halves up.
// Interest of 2021 and 2022 is not taxed. The interest counts whether capitalised or paid out.
struct TaxSettings {
    // Whether the window's summary takes the tax off (off unless the user turns it on); the
    // command line decides by its own option.
    bool apply = false;
    double ratePercent = 13; // the flat rate (when not byLaw)
    // The key rate by date: the shipped history with the user's lines set over it.
    KeyRateHistory keyRates = ShippedKeyRates();
    // By law: 13 % and 15 % above the threshold. Otherwise one flat rate on the whole of it.
    bool byLaw = true;
    // The deposit insurance limit, kopecks ("СтраховаяСумма" in roubles).
    qint64 insuranceLimit = 140000000;
    // The person's other income of the year that shares the threshold, kopecks (up to 2024 the
    // income taxed at 13 %, from 2025 the income of the group that shares 2,400,000 roubles).
    qint64 otherIncome = 0;

    static constexpr int FirstTaxedYear = 2021; // the rule does not reach years before it
};

// The law of one year: whether its interest is taxed, and the threshold of the 15 % rate.
struct TaxLawOfYear {
    bool exempt = false;   // the year's interest is not taxed
    qint64 threshold = 0;  // kopecks
    int lowerPercent = 13; // up to the threshold
    int higherPercent = 15;
};
// nullopt for a year before the rule.
std::optional<TaxLawOfYear> TaxLawFor(int year);

// How the tax of one year was found.
enum class TaxBasis : quint8 {
    None,       // the tax was not asked for
    BeforeRule, // a year before the rule: not taxed
    Exempt,     // the law exempts the year
    Table,      // the key rates of the year
    LastKnown,  // a year after the last known change: its rate
    NoRate      // no key rate in force in the year: not taxed
};

struct YearTax {
    TaxBasis basis = TaxBasis::None;
    double keyRate = 0;         // percent, for Table and LastKnown: the highest of the year
    DayNumber keyRateDay = 0;   // the 1st of the month on which it was in force (the first such)
    DayNumber keyRateSince = 0; // the day from which that rate applied
    qint64 interest = 0;        // the year's interest, kopecks
    qint64 allowance = 0;       // the tax-free amount, kopecks
    qint64 taxed = 0;           // the taxed interest, kopecks
    bool byLaw = true;          // two rates; otherwise one flat rate
    qint64 threshold = 0;       // kopecks, by law
    qint64 otherIncome = 0;     // kopecks, by law
    qint64 lowerBase = 0;       // the taxed interest at the lower (or the flat) rate
    qint64 higherBase = 0;      // the taxed interest at 15 %
    double lowerPercent = 13;   // or the flat rate
    double higherPercent = 15;
    qint64 lowerTax = 0, higherTax = 0; // the two parts before rounding, to the kopeck
    qint64 unrounded = 0;               // the tax before rounding, to the kopeck
    bool rounded = false;               // the tax was not whole roubles before rounding
    qint64 taxKopecks = 0;              // always whole roubles
};

// The tax on one year's interest (in kopecks).
YearTax TaxForYear(int year, qint64 interestKopecks, const TaxSettings &settings);
// Rounds kopecks to whole roubles as the tax is rounded: under 50 kopecks down, 50 and more up.
qint64 RoundTaxToRoubles(qint64 kopecks);
// How the year's tax was reached, one line: the tax-free amount with its key rate and date, the
// taxed interest, the parts at 13 % and 15 % and the rounding. Empty for a year without the rule.
QString TaxExplanation(int year, const YearTax &tax);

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

// The summary of a run; with tax settings, the tax of every year. Without effectiveRate the
// effective rates are left out (a caller that only adds up the years).
DepositSummary SummarizeYears(const DepositRun &run, const TaxSettings *tax = nullptr,
                              bool effectiveRate = true);

// The effective annual rate (percent) of a run's records: deposits paid in, withdrawals and payouts
// of interest received, and the last balance on the last record's day.
std::optional<double> EffectiveRateOfRun(const DepositRun &run);
// The effective annual rate (percent, to ten decimals) of dated flows in any order: what the holder
// pays in negative, what comes back positive. Nothing when no rate solves them.
std::optional<double> EffectiveRatePercent(std::vector<support::DatedFlow> flows);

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
// How the amounts of a table are written: as kopecks (support::KopecksText: the window's table, the
// text table and the CSV) or with their thousands grouped (support::GroupedKopecksText: the printed
// report).
enum class AmountForm : quint8 { Plain, Grouped };
// The text of a cell: rows 0 .. years - 1 are the years, row `years` the totals ("Итого"); a null
// QString beyond them.
QString YearCellText(const DepositSummary &summary, size_t row, YearColumn column,
                     AmountForm form = AmountForm::Plain);

// The summary as an aligned text table with Russian headings, the totals line, the effective rate
// and the notes on the tax.
QString YearTableText(const DepositSummary &summary);
// The notes on the tax of the years ("2026: ключевая ставка не задана, взята ставка 2025 года").
QStringList TaxNotes(const DepositSummary &summary);

// The CSV rows: a heading row, then one row per year and the totals.
std::vector<QStringList> YearCsvRows(const DepositSummary &summary, AmountForm form = AmountForm::Plain);
// The records as CSV rows: a heading row, then one row per record.
std::vector<QStringList> RecordCsvRows(const DepositRun &run, AmountForm form = AmountForm::Plain);

} // namespace deposit
