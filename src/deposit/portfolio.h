// All of a person's deposits together ("Мои вклады"). Since 2023 the tax on deposit interest is the
// person's: one tax-free amount a year over every deposit in every bank, and the 13 % and 15 %
// bands on the total. The deposit insurance counts per bank over all of the person's deposits there.
// Each member is an ordinary calculation file, computed by the engine as the single-deposit report
// computes it; the portfolio adds up their yearly summaries, taxes the sum by the year's law,
// follows each bank's balance day by day and lists what is coming.
#pragma once

#include "deposit/calculation.h"
#include "deposit/engine.h"
#include "deposit/portfoliofile.h"
#include "deposit/yearly.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace deposit {

// One deposit of the portfolio, read and computed.
struct PortfolioDeposit {
    QString bank;
    QString file;         // the path as the portfolio file writes it
    QString fileName;     // the calculation file it names
    int line = 0;         // its line in the portfolio file (0: not from a file)
    QString error;        // why it was not computed; empty when it was
    QStringList warnings; // what reading and computing it noticed (told, not fatal)
    Calculation calculation;
    std::shared_ptr<const DepositRun> run;
    DepositSummary summary; // its own report's years, without the tax
    DayNumber firstDay = 0, lastDay = 0;
    qint64 finalBalance = 0;                // kopecks, on the last day of its term
    std::vector<ParsedEntry> prolongations; // the prolongations it read: the day and the new rate

    bool computed() const { return error.isEmpty() && run && !run->records.empty(); }
    // "строка 3 (Сбер; вклады/сбер.zsr): файл не найден"
    QString errorText() const;
};

// One deposit's part of a year's interest (capitalised and paid out).
struct PortfolioShare {
    size_t deposit = 0; // index into PortfolioReport::deposits
    qint64 interest = 0;
    double percent = 0; // of the year's interest
};

// One calendar year over every deposit. Kopecks.
struct PortfolioYear {
    int year = 0;
    qint64 interest = 0; // capitalised
    qint64 paidOut = 0;
    qint64 deposits = 0, withdrawals = 0;
    // The sum of the deposits' balances at the end of the year; a deposit whose term ended during
    // the year counts its final balance in that year and is paid back after it.
    qint64 closing = 0;
    YearTax tax;          // the person's tax on the year's whole interest
    qint64 afterTax = 0;  // interest + paidOut - tax
    DayNumber taxDue = 0; // 1 December of the next year
    std::vector<PortfolioShare> shares;

    qint64 allInterest() const { return interest + paidOut; }
};

// One bank's deposits against the insurance limit: the sum of their balances day by day.
struct BankInsurance {
    QString bank;
    qint64 limit = 0;                  // kopecks
    std::optional<DayNumber> overFrom; // the first day the sum is above the limit
    qint64 overFromExcess = 0;         // the excess on that day
    qint64 maxOver = 0;                // the largest excess, and its first day
    DayNumber maxOverDay = 0;
    std::vector<size_t> deposits; // indices into PortfolioReport::deposits
    // The bank's balance as steps: from each day on (until the next) the sum is `balance`.
    struct Step {
        DayNumber day = 0;
        qint64 balance = 0;
    };
    std::vector<Step> steps;

    // The insurance message ("С dd.mm.yyyy в банке X вклады превышают
    // страховую сумму на N ₽"); empty while the sum stays within the limit.
    QString message() const;
    // The sum of the balances at the end of the day.
    qint64 balanceOn(DayNumber day) const;
};

enum class CalendarKind : quint8 { Payout, Prolongation, Withdrawal, Emptied, TermEnd };

struct CalendarEvent {
    DayNumber day = 0;
    size_t deposit = 0; // index into PortfolioReport::deposits
    CalendarKind kind = CalendarKind::Payout;
    qint64 amount = 0; // paid out, withdrawn, the balance prolonged or paid back at the term's end
    double rate = 0;   // a prolongation's new rate
};
// "Выплата процентов", ...; and the JSON kind: "payout", "prolongation", "withdrawal", "emptied",
// "term_end".
QString CalendarKindName(CalendarKind kind);
QString CalendarKindKey(CalendarKind kind);

struct PortfolioTotals {
    qint64 deposits = 0, withdrawals = 0, interest = 0, paidOut = 0, tax = 0, afterTax = 0;
    std::optional<double> effectiveRate, effectiveRateAfterTax; // percent per year
};

struct PortfolioRequest {
    QString fileName; // the portfolio file: relative member paths are read from its folder
    PortfolioFile file;
    TaxSettings tax; // the person's tax (always applied) and the insurance limit
    double now = 0;  // today, days since 30.12.1899: the calendar starts there
};

// The report of a portfolio: made once, drawn by the text, JSON and PDF of the command line and
// by the window, so that all say the same.
struct PortfolioReport {
    QString fileName;
    std::vector<PortfolioDeposit> deposits; // one per member line, in file order
    std::vector<PortfolioYear> years;       // every year from the first record's to the last's
    std::vector<BankInsurance> banks;       // in the order the banks first appear
    std::vector<CalendarEvent> calendar;    // from today on, in date order
    PortfolioTotals totals;
    TaxSettings tax;
    DayNumber today = 0;

    // The members that could not be read or computed, one text each.
    QStringList problems() const;
    bool anyComputed() const;
};

// Reads every member's calculation file, computes it and puts the portfolio together. A member
// that cannot be read or computed keeps its error and the others are still added up.
PortfolioReport ComputePortfolio(const PortfolioRequest &request);
// Puts the portfolio together from deposits already computed (their run and summary set).
void AssemblePortfolio(PortfolioReport &report);

} // namespace deposit
