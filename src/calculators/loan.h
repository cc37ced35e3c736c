// Loan annuity: the window's values of the rate coefficient K, the payment П for a loan С (and С
// for a payment П) over n equal payments (the arithmetic is annuity.h's), and the dated payment
// schedule computed with the deposit's interest rules. Everything works on the plan read from the texts typed
// into the loan window (calculators/loanplan.h), so the window and the command line compute exactly the same
// values and cell texts.
#pragma once

#include "calculators/annuity.h"
#include "calculators/loanplan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace calculators {

using deposit::DayNumber;

// The calculation values kept between the window's handler calls. All start at 0; K keeps its
// last value while the payments per year read as 0.
class LoanModel {
public:
    // Read: takes rate, m, n, С and П from the plan, refreshes K when m != 0, and returns the
    // text of the label after the coefficient formula ("= 1,01", or "= ?" when m is 0). The
    // unreadable texts among those five come in ModelDiagnostics' order.
    QString Read(const LoanPlan &plan);
    // Σ K^i for i = 0 … n−1 (1 for n <= 1).
    double Sigma() const;
    // "=" beside the loan: Read, then С = Σ × П ÷ K^n. Returns the new loan amount text; *coefficientText
    // receives Read's text.
    QString LoanFromPayment(const LoanPlan &plan, QString *coefficientText = nullptr);
    // "=" beside the payment: Read, then П = K^n × С ÷ Σ. Returns the new payment text.
    QString PaymentFromLoan(const LoanPlan &plan, QString *coefficientText = nullptr);

    double rate() const { return rate_; }
    qint32 perYear() const { return perYear_; }
    qint32 payments() const { return payments_; }
    double amount() const { return amount_; }
    double payment() const { return payment_; }
    double K() const { return K_; }

private:
    double rate_ = 0;
    qint32 perYear_ = 0;
    qint32 payments_ = 0;
    double amount_ = 0;
    double payment_ = 0;
    double K_ = 0;
};

// The unreadable texts LoanModel::Read comes to: rate, m, n, С, П.
DiagnosticOrder ModelDiagnostics(const LoanPlan &plan);

// Months for AddMonths taken from a typed number: beyond this range every date leaves the
// calendar (and AddMonths bounds it), so larger values are clamped to it.
int ClampMonths(qint64 months);
// The months between payments: the term divided by the number of payments (not 0), cut toward zero
// and clamped.
int PaymentInterval(qint64 termMonths, qint64 payments);
// The day a term of `months` months from `start` ends on (held at the calendar's ends).
DayNumber TermEnd(DayNumber start, qint64 months);

// Whether typed payments per year m fill the term from n (the term becomes n × 12 ÷ m months).
bool IsWholeMonthsPerPayment(qint32 perYear);
// The term in months for n payments of m per year: n × 12 ÷ m, the whole quotient.
qint64 TermMonths(qint32 payments, qint32 perYear);
// "до dd.mm.yyyy" for the start and the term; empty when the start text is not a valid date.
QString TermEndLabel(const LoanPlan &plan);
// The unreadable texts TermEndLabel comes to: the parts of the start date, then the term when the
// start is a date.
DiagnosticOrder TermEndDiagnostics(const LoanPlan &plan);

// One payment of the schedule (PaymentTable row).
struct PaymentRow {
    DayNumber day = 0;
    double payment = 0;   // К оплате
    double principal = 0; // Основной долг
    double interest = 0;  // Проценты
    double debt = 0;      // Остаток долга
    // The last payment of a loan with the computed payment: it pays what is left of the debt with
    // its interest, whether more or less than П.
    bool closing = false;
};

struct ScheduleResult {
    enum class Status {
        Ok,
        InvalidDates,     // a replayed list failed the date check; message says which line
        NoPayments,       // the number of payments is 0: no schedule
        ExtraOutsideLoan, // an early repayment is dated outside the loan or cannot be made
        BadFirstPayment,  // the first payment day is no date or out of its bounds; message says why
    };
    Status status = Status::Ok;
    QString message;
    QList<PaymentRow> rows;
    // The plan's unreadable texts in the order the computation came to them.
    DiagnosticOrder diagnosticOrder;
    bool ok() const { return status == Status::Ok; }
};

// What is wrong with the plan's first payment day, as a phrase after a colon ("первый платеж
// ... должен быть позже выдачи займа ..."); empty when there is none or it is right: a date after
// the start and at most two months after it. A replay has no first payment day of its own.
QString FirstPaymentProblem(const LoanPlan &plan);

// The days of the scheduled payments without replay, for a loan from `start` paid every
// `interval` months: the first payment day, the day of the month the payments keep to, and the
// schedule's last day (the term's end; with a first payment day of its own the day of the n-th
// payment counted from it).
struct PaymentDays {
    DayNumber first = 0;
    int dayOfMonth = 1;
    DayNumber end = 0;
};
PaymentDays SchedulePaymentDays(const LoanPlan &plan, DayNumber start, int interval);
// The last day a payment falls on among the days of `days` (every `interval` months from the first
// up to the end), the days of `excluded` left out; 0 when there is none.
DayNumber LastPaymentDay(const PaymentDays &days, int interval, const deposit::PlanList &excluded);

// The computation of "Вычислить": the payment rows of the schedule (rate, payments, start, months,
// amount and payment of the plan, and with replay its lists).
ScheduleResult ComputeSchedule(const LoanPlan &plan);

// How amounts of money are written: as the fields, the grid and the command line show them
// ("91666,67"), or with the thousands apart by no-break spaces ("91 666,67"), as the printed page.
enum class MoneyDigits { Plain, Grouped };
// An amount with two decimals in that form; one beyond whole kopecks is written plain.
QString MoneyCellText(double value, MoneyDigits digits);

// The grid headings "Дата", "К оплате", "Основной долг", "Проценты", "Остаток долга".
QStringList ScheduleHeadings();
inline constexpr int ScheduleColumns = 5;
// The grid as shown: the heading row, one row per payment (date, then money texts) and the
// totals row ("Итого:", the column sums, an empty last cell).
QList<QStringList> ScheduleGrid(const QList<PaymentRow> &rows, MoneyDigits digits = MoneyDigits::Plain);
// What marks the row of the payment that closes the loan (PaymentRow::closing).
QString ClosingPaymentNote();
// The message for a schedule asked for with 0 payments.
QString NoPaymentsMessage();

} // namespace calculators
