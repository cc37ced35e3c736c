// The interest accrual engine: walks the calendar day by day and produces the records.
#pragma once

#include "deposit/entrylines.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace deposit {

enum class RecordKind { Deposit, Withdrawal, Accrual };

struct CalculationRequest {
    EntryList deposits;      // Memo1 ("Приход")
    EntryList withdrawals;   // Memo2 ("Расход")
    QString intervalText;    // Edit1, read with TextToInt
    QString yearsText;       // Edit2, read with TextToInt
    QString rateText;        // Edit3, read with TextToFloat
    CalcSettings settings;
    double now = 0;          // current local date-time (days since 30.12.1899)
};

struct CalcRecord {
    DayNumber day = 0;
    RecordKind kind = RecordKind::Deposit;
    QString summary;
};

// The result. Explanations are kept as ranges of one shared log, so memory stays linear;
// explanation(i) rebuilds the exact text of record i.
class CalculationResult {
public:
    bool noDeposits = true;
    std::vector<CalcRecord> records;
    int todayCount = 0;

    QString explanation(int i) const;
    int count() const { return int(records.size()); }

    // Engine internals (the log and the per-record ranges).
    struct Span;
    std::shared_ptr<const void> log;
    std::vector<std::pair<int, int>> spans;
};

CalculationResult CalculateDeposit(const CalculationRequest &request);

// Column text of one amount in a summary line (no text: pass a null QString).
QString AlignAmount(const QString &numberText, int k);

} // namespace deposit
