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
};

struct ScheduleResult {
    enum class Status {
        Ok,
        InvalidDates,     // a replayed list failed the date check; message says which line
        NoPayments,       // the number of payments is 0: no schedule
        ExtraOutsideLoan, // an early repayment is dated outside the loan or cannot be made
    };
    Status status = Status::Ok;
    QString message;
    QList<PaymentRow> rows;
    // The plan's unreadable texts in the order the computation came to them.
    DiagnosticOrder diagnosticOrder;
    bool ok() const { return status == Status::Ok; }
};

// The computation of "Вычислить": the payment rows of the schedule (rate, payments, start, months,
// amount and payment of the plan, and with replay its lists).
ScheduleResult ComputeSchedule(const LoanPlan &plan);

// The grid headings "Дата", "К оплате", "Основной долг", "Проценты", "Остаток долга".
QStringList ScheduleHeadings();
inline constexpr int ScheduleColumns = 5;
// The grid as shown: the heading row, one row per payment (date, then money texts) and the
// totals row ("Итого:", the column sums, an empty last cell).
QList<QStringList> ScheduleGrid(const QList<PaymentRow> &rows);
// The message for a schedule asked for with 0 payments.
QString NoPaymentsMessage();

} // namespace calculators
