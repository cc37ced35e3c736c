// The names of the record kinds.
#include "deposit/recordkind.h"

#include <array>
#include <cstddef>

namespace deposit {

namespace {

constexpr std::array<RecordKindInfo, 4> kKinds = {{
    {RecordKind::Deposit, u"Приход", u"deposit", u"Пополнение"},
    {RecordKind::Withdrawal, u"Расход", u"withdrawal", u"Снятие"},
    {RecordKind::Accrual, u"Начисление процентов", u"accrual", u"Начисление процентов"},
    {RecordKind::Payout, u"Выплата процентов", u"payout", u"Выплата процентов"},
}};

static_assert([] {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (std::size_t(kKinds[i].kind) != i)
            return false;
    return true;
}());

} // namespace

const RecordKindInfo &KindInfo(RecordKind kind) {
    const std::size_t i = std::size_t(kind);
    return kKinds[i < kKinds.size() ? i : std::size_t(RecordKind::Accrual)];
}

} // namespace deposit
