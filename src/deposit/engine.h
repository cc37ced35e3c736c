// The interest accrual engine: walks the calendar day by day and produces the records.
#pragma once

#include "deposit/entrylines.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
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

// The result. The explanations of all records are ranges of one shared log (the text that was
// being built, as it grew), so memory stays linear; explanation(i) gives the exact text of record i.
class CalculationResult {
public:
    bool noDeposits = true;
    std::vector<CalcRecord> records;
    int todayCount = 0;

    QString explanation(int i) const; // null QString for an index outside the list
    int count() const { return int(records.size()); }

    // The log shared by copies of this result and, per record, its [begin, end) range in it.
    std::shared_ptr<const QString> log;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
};

CalculationResult CalculateDeposit(const CalculationRequest &request);

// Column text of one amount in a summary line (no text: pass a null QString).
QString AlignAmount(const QString &numberText, int k);

// The accrued amount text of the cutting rule: NumberText with every digit after the second
// decimal dropped; an exponent form gives "0".
QString CutAmountText(double interest);

} // namespace deposit
