// The words of a PDF file with their places on the pages (Poppler), for the statement check.
#pragma once

#include "deposit/statementpdf.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace platform {

// Called after each page with the pages read and the number of pages.
using PdfProgress = std::function<void(int done, int pages)>;

// Reads every word of every page. False with a Russian reason when the file is no PDF or is broken,
// is locked with a password, holds no text at all (a scan), or when *cancel is set.
bool ReadPdfTextBoxes(const QByteArray &bytes, std::vector<deposit::StatementTextBox> &boxes, QString *error,
                      const std::atomic_bool *cancel = nullptr, const PdfProgress &progress = {});

// The reason given for a PDF without a text layer.
QString ScannedPdfReason();

} // namespace platform
