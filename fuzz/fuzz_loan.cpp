// The loan window's computations from any seven edit texts, settings and replayed lists.
//
// Input: byte 0 picks the decimal separator (bits 0-1), the replay switch (bit 2) and how the
// rest is decoded (bits 3-4). The rest is text, one item per line:
//   lines 1-7   rate, payments per year, number of payments, start date, months, amount, payment
//   lines 8-12  RateList, ProlongList, AccrualDateList, ExcludedDateList, OptionFlags
//   then        income lines ("Приход"), a line "|", expense lines ("Расход")
// Every execution runs the two "=" buttons (payment from loan, loan from payment), the term
// label and the schedule with its grid, and checks the schedule's rows against each other.
#include "fuzz_util.h"

#include "calculators/loan.h"
#include "deposit/validation.h"
#include "support/convert.h"

#include <cmath>

using namespace calculators;

namespace {

bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

void CheckSchedule(const ScheduleInput &input, const ScheduleResult &result) {
    QString firstMessage;
    const auto report = [&firstMessage](const QString &m) {
        if (firstMessage.isEmpty())
            firstMessage = m;
    };
    const bool validLists =
        !input.replay || (deposit::ValidateEntryDates(input.income, QStringLiteral("Приход"), false, report) &&
                          deposit::ValidateEntryDates(input.expense, QStringLiteral("Расход"), false, report));
    if (!validLists) {
        FUZZ_CHECK(result.status == ScheduleResult::Status::InvalidDates);
        FUZZ_CHECK_EQ_TEXT(result.message, firstMessage);
        FUZZ_CHECK(result.rows.isEmpty());
        return;
    }
    if (support::TextToInt(input.texts.payments) == 0) {
        FUZZ_CHECK(result.status == ScheduleResult::Status::NoPayments);
        FUZZ_CHECK(result.rows.isEmpty() && !result.message.isEmpty());
        return;
    }
    FUZZ_CHECK(result.ok());

    // Each row pays its principal off the debt that the row before it left.
    double debt = input.replay && !input.income.isEmpty() ? deposit::EntryLineAmount(input.income.at(0))
                                                          : support::TextToFloat(input.texts.amount);
    deposit::DayNumber previous = std::numeric_limits<deposit::DayNumber>::min();
    for (const PaymentRow &r : result.rows) {
        FUZZ_CHECK(r.day >= previous);
        FUZZ_CHECK(r.day == 0 || (r.day >= deposit::FirstDayNumber && r.day <= deposit::LastDayNumber));
        previous = r.day;
        FUZZ_CHECK(Same(r.principal, r.payment - r.interest));
        FUZZ_CHECK(Same(r.debt, debt - r.principal));
        debt = r.debt;
    }
    const QList<QStringList> grid = ScheduleGrid(result.rows);
    FUZZ_CHECK(grid.size() == result.rows.size() + 2);
    for (const QStringList &row : grid)
        FUZZ_CHECK(row.size() == ScheduleColumns);
    FUZZ_CHECK(grid.first() == ScheduleHeadings());
    FUZZ_CHECK(grid.last().first() == QStringLiteral("Итого:") && grid.last().last().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 16 * 1024)
        return 0;
    fuzz::Reader in(data, size);
    const std::uint8_t mode = in.byte();
    support::SetDecimalSeparatorOverride(fuzz::SeparatorFromByte(mode));
    const QStringList lines =
        support::SplitListText(fuzz::TextFromBytes(in.rest(), in.restSize(), mode >> 3));

    ScheduleInput input;
    LoanTexts &t = input.texts;
    t.rate = lines.value(0);
    t.perYear = lines.value(1);
    t.payments = lines.value(2);
    t.start = lines.value(3);
    t.months = lines.value(4);
    t.amount = lines.value(5);
    t.payment = lines.value(6);
    input.settings.RateList = lines.value(7);
    input.settings.ProlongList = lines.value(8);
    input.settings.AccrualDateList = lines.value(9);
    input.settings.ExcludedDateList = lines.value(10);
    input.settings.OptionFlags = lines.value(11);
    input.replay = mode & 4;
    bool expense = false;
    for (const QString &line : lines.mid(12)) {
        if (line == QStringLiteral("|"))
            expense = true;
        else
            (expense ? input.expense : input.income).append(line);
    }

    // A term of thousands of years makes a hundred thousand rows, seconds with the sanitizers: a
    // term beyond 100 years is cut to a small range, unless the start is so close to 9999 that the
    // end is held at the calendar's end anyway (any months value, 2^63 - 1 included, runs then).
    const qint64 months = support::TextToInt(t.months);
    {
        const deposit::DayNumber start = input.replay ? deposit::EntryLineDate(input.income.value(0))
                                                      : deposit::EntryLineDate(t.start);
        int y = 0, m = 0, d = 0;
        support::DecodeDayNumber(start, y, m, d);
        if (months > 1200 && (9999 - qint64(y)) * 12 > 1200)
            t.months = QString::number(months % 1201);
    }

    // The two "=" buttons, in both orders, as the window keeps K between them.
    LoanModel model;
    QString label;
    const QString payment = model.PaymentFromLoan(t, &label);
    FUZZ_CHECK(model.perYear() != 0 || label == QStringLiteral("= ?"));
    if (model.perYear() != 0)
        FUZZ_CHECK(model.K() == static_cast<double>(static_cast<long double>(model.rate()) / model.perYear() / 100 + 1));
    const QString loan = model.LoanFromPayment(t, &label);
    FUZZ_CHECK(!payment.isEmpty() && !loan.isEmpty());
    FUZZ_CHECK(model.K() != 0);
    (void)model.Sigma();

    (void)TermEndLabel(t.start, t.months);
    (void)TermMonths(model.payments(), model.perYear());
    (void)IsWholeMonthsPerPayment(model.perYear());

    CheckSchedule(input, ComputeSchedule(input));
    return 0;
}
