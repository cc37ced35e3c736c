// Reading a statement file of any format.
#include "platform/statementfile.h"

#include "deposit/statementformats.h"
#include "deposit/statementpdf.h"
#include "platform/pdftext.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// A statement of many years is a few megabytes; anything far larger is not one.
constexpr qint64 kMaxStatementBytes = 64 * 1024 * 1024;

} // namespace

// Reads the file, detects its format from the bytes and builds a table of cells, with
// source.format holding a readable description. On failure error receives the Russian reason.
// source is reset only after the file has been read, so a failure in the checks before that leaves
// it untouched.
bool ReadStatementSource(const QString &fileName, StatementSource &source, QString *error,
                         const std::atomic_bool *cancel, const std::function<void(int, int)> &progress) {
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo info(fileName);
    if (!info.exists())
        return fail(QStringLiteral("файл не найден"));
    if (!info.isFile())
        return fail(QStringLiteral("это не файл"));
    // The size is checked before opening, so a huge file is refused without being read; the read
    // below is also capped one byte past the limit.
    if (info.size() > kMaxStatementBytes)
        return fail(QStringLiteral("файл слишком большой для выписки"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("не удалось прочитать файл"));
    const QByteArray bytes = file.read(kMaxStatementBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("не удалось прочитать файл"));

    // Reset so that no table or format from an earlier call survives into this one.
    source = StatementSource();
    switch (deposit::DetectStatementFormat(bytes)) {
    case deposit::StatementFormat::Pdf: {
        std::vector<deposit::StatementTextBox> boxes;
        int pages = 0;
        // Remembers the page count for the format text while passing progress on; for example, a
        // 3-page PDF ends up as "PDF, 3 стр.".
        const auto count = [&](int done, int all) {
            pages = all;
            if (progress)
                progress(done, all);
        };
        // ReadPdfTextBoxes has already written its reason into error.
        if (!ReadPdfTextBoxes(bytes, boxes, error, cancel, count))
            return false;
        source.table = deposit::StatementTableFromTextBoxes(std::move(boxes));
        source.format = QStringLiteral("PDF, %1 стр.").arg(pages);
        return true;
    }
    case deposit::StatementFormat::Workbook: {
        QString sheet;
        if (!deposit::StatementTableFromWorkbook(bytes, source.table, &sheet, error))
            return false;
        source.format = QStringLiteral("Excel, лист «%1»").arg(sheet);
        return true;
    }
    // Text leaves the switch and reaches the text reader below, and so would any format the switch
    // does not name; StatementTableFromTextBytes sets source.format itself.
    case deposit::StatementFormat::Text:
        break;
    }
    source.table = deposit::StatementTableFromTextBytes(bytes, &source.format);
    return true;
}

deposit::Statement ReadStatementFromSource(const StatementSource &source,
                                           const deposit::StatementColumns *columns) {
    deposit::Statement statement = deposit::ReadStatementTable(source.table, columns);
    // The statement's encoding field carries the format description, for example "PDF, 3 стр.".
    statement.encoding = source.format;
    return statement;
}

// Reads with no cancel flag, no progress and the default columns; statement is assigned only on
// success.
bool ReadAnyStatementFile(const QString &fileName, deposit::Statement &statement, QString *error) {
    StatementSource source;
    if (!ReadStatementSource(fileName, source, error))
        return false;
    statement = ReadStatementFromSource(source);
    return true;
}

} // namespace platform
