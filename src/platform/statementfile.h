// A bank statement file of any format the check reads: CSV, TSV or plain text, PDF with a text
// layer, Excel workbook. The format comes from the file's content, not its name. Every format
// becomes one table of fields, read by the one statement reader (deposit/statement.h) with the
// columns its headings name or those the user picks.
#pragma once

#include "deposit/statement.h"

#include <QString>

#include <atomic>
#include <functional>

namespace platform {

struct StatementSource {
    deposit::StatementTable table;
    // What the file was read as: "UTF-8", "Windows-1251", "PDF, 3 стр.", "Excel, лист «Выписка»".
    QString format;
};

// Reads the file into its table; false with a Russian reason ("файл не найден", "в PDF-файле нет
// текста: ...") when it cannot. A PDF is read page by page: progress(done, pages) after each,
// and a set *cancel stops it.
bool ReadStatementSource(const QString &fileName, StatementSource &source, QString *error,
                         const std::atomic_bool *cancel = nullptr,
                         const std::function<void(int, int)> &progress = {});

// The statement of a table read from a file: its rows with the given columns, or with those its
// headings name.
deposit::Statement ReadStatementFromSource(const StatementSource &source,
                                           const deposit::StatementColumns *columns = nullptr);

// Both steps at once.
bool ReadAnyStatementFile(const QString &fileName, deposit::Statement &statement, QString *error);

} // namespace platform
