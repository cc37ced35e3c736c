// The kinds of a deposit's records and their names: one table for every text that depends on the
// kind only.
#pragma once

namespace deposit {

// Payout: an accrual whose interest is paid out instead of capitalised (the balance stays).
enum class RecordKind { Deposit, Withdrawal, Accrual, Payout };

struct RecordKindInfo {
    RecordKind kind;
    const char16_t *name; // the tables' and reports' name: "Приход", "Начисление процентов"
    const char16_t *jsonName;  // the "kind" of the JSON outputs: "deposit", "accrual"
    const char16_t *chartName; // the balance chart's tooltip: "Пополнение", "Снятие"
};

const RecordKindInfo &KindInfo(RecordKind kind);

} // namespace deposit
