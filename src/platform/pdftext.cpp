// Reading the words of a PDF with Poppler.
#include "platform/pdftext.h"

#include <poppler-qt6.h>

#include <QVariant>

namespace platform {

namespace {

// Poppler's own complaints about a damaged file would go to the log: the reason is returned.
void QuietPoppler(const QString &, const QVariant &) {}

// Poppler's text extraction calls this with the closure built in ReadPdfTextBoxes; the void
// pointer is the caller's cancel flag, so a null flag never cancels and a set flag cuts the page's
// word list short.
bool Cancelled(const QVariant &closure) {
    const auto *cancel = static_cast<const std::atomic_bool *>(closure.value<void *>());
    return cancel && cancel->load();
}

} // namespace

QString ScannedPdfReason() {
    return QStringLiteral("в PDF-файле нет текста: похоже, это скан. ") +
           QStringLiteral("Нужна выписка с текстовым слоем");
}

// Collects words page by page, each with its page index (from 0) and bounding box; boxes is
// cleared first, so after a failure it may hold the words of earlier pages.
bool ReadPdfTextBoxes(const QByteArray &bytes, std::vector<deposit::StatementTextBox> &boxes, QString *error,
                      const std::atomic_bool *cancel, const PdfProgress &progress) {
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    boxes.clear();
    // Installed before loading, because a damaged file is reported while it loads; the reason
    // returned through error replaces Poppler's messages.
    Poppler::setDebugErrorFunction(QuietPoppler, QVariant());
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return fail(QStringLiteral("PDF-файл поврежден или это не PDF"));
    if (document->isLocked())
        return fail(QStringLiteral("PDF-файл защищен паролем: ") +
                    QStringLiteral("откройте его и сохраните выписку без пароля"));
    const int pages = document->numPages();
    if (pages <= 0)
        return fail(QStringLiteral("в PDF-файле нет страниц"));
    // The flag travels as a void pointer inside a QVariant because that is what the callback
    // receives; const is cast away only for storage, and Cancelled reads it back as const.
    const QVariant closure = QVariant::fromValue(static_cast<void *>(const_cast<std::atomic_bool *>(cancel)));
    for (int p = 0; p < pages; ++p) {
        // Checked before each page, so a cancel between pages stops before the next page is
        // loaded.
        if (cancel && cancel->load())
            return fail(QStringLiteral("чтение прервано"));
        const std::unique_ptr<Poppler::Page> page = document->page(p);
        if (!page)
            return fail(QStringLiteral("PDF-файл поврежден: не читается страница %1").arg(p + 1));
        for (const std::unique_ptr<Poppler::TextBox> &word :
             page->textList(Poppler::Page::Rotate0, Cancelled, closure)) {
            const QRectF r = word->boundingBox();
            boxes.push_back({p, r.x(), r.y(), r.width(), r.height(), word->text()});
        }
        // Example: a 3-page file reports (1,3), then (2,3), then (3,3).
        if (progress)
            progress(p + 1, pages);
    }
    // Checked again after the loop because a cancel during the last page only shortens its word
    // list; without this check a cut-off result would count as success.
    if (cancel && cancel->load())
        return fail(QStringLiteral("чтение прервано"));
    // A PDF whose pages yield no words at all is taken for a scan.
    if (boxes.empty())
        return fail(ScannedPdfReason());
    return true;
}

} // namespace platform
