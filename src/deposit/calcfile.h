// The calculation file "*.zsr": seven key lines and the sections [Приход] and [Расход].
#pragma once

#include "deposit/calculation.h"
#include "support/codepage.h"
#include "support/listfile.h"
#include "support/textlist.h"

#include <QString>
#include <QStringList>

namespace deposit {

struct CalculationFile {
    Calculation calculation;
    // How the file was stored: it is written back the same way.
    support::TextEncoding encoding = support::TextEncoding::Cp1251;
    // The lines it was read from: written back as they stand while they read as the same
    // calculation (keys in another order or missing, unknown sections), so that a file opened and
    // saved unchanged keeps its bytes.
    QStringList lines;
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
// The lines the file is written in: those it was read from while they still read as its
// calculation, otherwise the seven key lines (and "Payout=1" when the interest is paid out) and the
// two sections.
QStringList CalculationLines(const CalculationFile &file);
QStringList CalculationLines(const Calculation &calculation);
bool WriteCalculationFile(const CalculationFile &file, const QString &fileName);
QString CalcFileFilter(); // "%s (*.zsr)|*.zsr|Все файлы (*.*)|*.*"

} // namespace deposit
