// The calculation file "*.zsr": seven key lines and the sections [Приход] and [Расход].
#pragma once

#include "deposit/entrylines.h"
#include "support/codepage.h"
#include "support/listfile.h"
#include "support/textlist.h"

#include <QString>
#include <QStringList>

namespace deposit {

struct CalculationFile {
    QString interval = QStringLiteral("1"); // "Начислять каждые N месяцев"
    QString period = QStringLiteral("24");  // the term in years
    CalcSettings settings;
    QStringList deposits;     // "Приход" lines as typed
    QStringList withdrawals;  // "Расход" lines as typed
    bool payout = false;      // "Payout=1": the interest is paid out (the line is written only then)
    QString rateText() const; // field 1 of RateList (the rate field)
    // How the file was stored: it is written back the same way.
    support::TextEncoding encoding = support::TextEncoding::Cp1251;
    // What reading it noticed: section headers it did not know (their lines count as deposits).
    QStringList warnings;
};

// The message for a section header other than "[Приход]" and "[Расход]" (lineNumber from 1).
QString UnknownSectionMessage(const QString &header, int lineNumber);

// Reading as Open does: a missing or unreadable file reads as the empty calculation; error (when
// given) says why nothing was read (ListFileError::None when the file was read). The file may be
// Windows-1251, as the program writes it, or UTF-8, as text editors on Linux save it; it is written
// back in the encoding it was read in. Section headers are known whatever their letter case and
// the spaces around them.
CalculationFile ParseCalculationLines(const QStringList &lines);
CalculationFile ReadCalculationFile(const QString &fileName, support::ListFileError *error = nullptr);
QStringList CalculationLines(const CalculationFile &file);
bool WriteCalculationFile(const CalculationFile &file, const QString &fileName);
QString CalcFileFilter(); // "%s (*.zsr)|*.zsr|Все файлы (*.*)|*.*"

} // namespace deposit
