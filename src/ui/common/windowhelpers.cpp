// Helpers of the windows built in code: lines of multi-line boxes, fitting texts, centring,
// and the sentence rows with edits in their gaps.
#include "ui/common/windowhelpers.h"

#include "support/convert.h"
#include "ui/common/messagebox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

namespace ui {

QFont NarrowFontToFit(const QFont &base, const std::function<int(const QFontMetrics &)> &measure,
                      int maxWidth) {
    if (measure(QFontMetrics(base)) <= maxWidth)
        return base;
    QFont f = base;
    for (int stretch = 98; stretch >= 70; stretch -= 2) {
        f.setStretch(stretch);
        if (measure(QFontMetrics(f)) <= maxWidth)
            return f;
    }
    const qreal points = f.pointSizeF();
    const int pixels = f.pixelSize();
    for (int step = 1; step <= 12; ++step) {
        if (points > 0) {
            if (points - 0.5 * step < 5)
                break;
            f.setPointSizeF(points - 0.5 * step);
        } else {
            if (pixels - step < 7)
                break;
            f.setPixelSize(pixels - step);
        }
        if (measure(QFontMetrics(f)) <= maxWidth)
            break;
    }
    return f;
}

int WidestText(const QFontMetrics &fm, const QStringList &texts) {
    int w = 0;
    for (const QString &t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

QStringList MemoLines(const QPlainTextEdit *memo) {
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

// The box's text of the lines: a last empty line stays a line.
QString MemoText(const QStringList &lines) {
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    return text;
}

// From this many lines on, the box's document is built on another thread.
constexpr qsizetype kBackgroundLines = 2000;

// A document that only holds the text until a box takes it: nothing in it is laid out or drawn
// on the thread that builds it, and it is handed to the box's thread when done.
QTextDocument *PlainDocument(const QString &text, QThread *boxThread) {
    auto *doc = new QTextDocument;
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(text);
    doc->moveToThread(boxThread);
    return doc;
}

} // namespace

void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines) {
    memo->setPlainText(MemoText(lines));
}

MemoLineCache::~MemoLineCache() {
    if (pending_.valid())
        delete pending_.get();
}

void MemoLineCache::watch(QPlainTextEdit *memo) {
    memo_ = memo;
    // The box's own signal: it stays connected when the box is given another document.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this] {
        if (!setting_)
            valid_ = false;
    });
}

void MemoLineCache::set(const QStringList &lines) {
    settle();
    // The characters the document stores as something else, or reads back as something else.
    const auto plain = [](const QString &line) {
        return std::none_of(line.cbegin(), line.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return u == u'\r' || u == u'\n' || u == 0x00A0 || u == 0x2028 || u == 0x2029 || u == 0xFDD0 ||
                   u == 0xFDD1;
        });
    };
    const bool plainLines = std::all_of(lines.cbegin(), lines.cend(), plain);
    if (plainLines && lines.size() >= kBackgroundLines) {
        pending_ = std::async(std::launch::async, PlainDocument, MemoText(lines), memo_->thread());
    } else {
        setting_ = true;
        SetMemoLines(memo_, lines);
        setting_ = false;
    }
    valid_ = plainLines;
    lines_ = valid_ ? lines : QStringList();
}

void MemoLineCache::settle() {
    if (!pending_.valid())
        return;
    QTextDocument *doc = pending_.get();
    QTextDocument *old = memo_->document();
    // What the box set on its own document carries over.
    doc->setDefaultFont(old->defaultFont());
    doc->setDocumentMargin(old->documentMargin());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setIndentWidth(old->indentWidth());
    doc->setMaximumBlockCount(old->maximumBlockCount());
    doc->setUseDesignMetrics(old->useDesignMetrics());
    doc->setDefaultCursorMoveStyle(old->defaultCursorMoveStyle());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    doc->setModified(false);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    doc->setParent(memo_);
    // The box deletes the document it made itself; one given earlier is deleted here.
    const bool given = old->parent() == memo_;
    setting_ = true;
    memo_->setDocument(doc);
    setting_ = false;
    if (given)
        delete old;
}

QStringList MemoLineCache::lines() const {
    return valid_ ? lines_ : MemoLines(memo_);
}

void SelectMemoLine(QPlainTextEdit *memo, int line) {
    const QTextBlock block = memo->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
    memo->setFocus(Qt::OtherFocusReason);
}

deposit::ValidationReporter EntryLineReporter(QPlainTextEdit *memo, const QStringList &lines) {
    // The check reports the bad lines in order; the next one after the last reported is meant.
    auto next = std::make_shared<int>(0);
    return [memo, lines, next](const QString &message) {
        while (*next < lines.size() && support::IsDateText(lines.at(*next).left(10)))
            ++*next;
        if (*next < lines.size())
            SelectMemoLine(memo, (*next)++);
        ShowError(QString(), message);
    };
}

int FitFontToWidth(QWidget *widget, const QStringList &texts, int maxWidth) {
    const QFont f = NarrowFontToFit(
        widget->font(), [&](const QFontMetrics &fm) { return WidestText(fm, texts); }, maxWidth);
    if (!(f == widget->font()))
        widget->setFont(f);
    return WidestText(QFontMetrics(f), texts);
}

void CenterOnScreen(QWidget *w) {
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void MarkFieldInvalid(QWidget *field, const QString &reason) {
    const char *const marked = "zinsoraInvalidMark";
    const char *const ownTip = "zinsoraOwnToolTip";
    const bool was = field->property(marked).toBool();
    if (reason.isEmpty()) {
        if (!was)
            return;
        field->setProperty(marked, false);
        field->setStyleSheet(QString());
        field->setToolTip(field->property(ownTip).toString());
        return;
    }
    if (!was) {
        field->setProperty(ownTip, field->toolTip());
        field->setProperty(marked, true);
        field->setStyleSheet(QStringLiteral("border: 2px solid #c00000;"));
    }
    field->setToolTip(reason);
}

bool IsFieldMarkedInvalid(const QWidget *field) {
    return field->property("zinsoraInvalidMark").toBool();
}

// ---- SentenceRow ----

QString AmountsKeptWhole(const QString &text) {
    static const QRegularExpression space(QStringLiteral("(\\d) (?=\\d|₽)"));
    return QString(text).replace(space, QStringLiteral("\\1\u00A0"));
}

QString GroupedDigits(const QString &text) {
    qsizetype begin = 0;
    while (begin < text.size() && !text[begin].isDigit())
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && text[end].isDigit())
        ++end;
    if (end - begin <= 3)
        return text;
    QString out = text.left(begin);
    out.reserve(text.size() + (end - begin) / 3);
    for (qsizetype i = begin; i < end; ++i) {
        if (i > begin && (end - i) % 3 == 0)
            out += QChar(0x00A0);
        out += text[i];
    }
    return out + text.mid(end);
}

QString WindowPlaceText(const QWidget *window) {
    return QString::fromLatin1(window->saveGeometry().toBase64());
}

bool RestoreWindowPlace(QWidget *window, const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QStringList parts = trimmed.split(u',');
    if (parts.size() == 2 || parts.size() == 4) {
        // The older form: the frame's corner, then the size.
        bool okX = false, okY = false;
        const int x = parts.at(0).trimmed().toInt(&okX);
        const int y = parts.at(1).trimmed().toInt(&okY);
        if (!okX || !okY)
            return false;
        if (parts.size() == 4) {
            bool okW = false, okH = false;
            const int w = parts.at(2).trimmed().toInt(&okW);
            const int h = parts.at(3).trimmed().toInt(&okH);
            if (okW && okH && w > 0 && h > 0 && w <= 100000 && h <= 100000)
                window->resize(QSize(w, h).expandedTo(window->minimumSizeHint()));
        }
        // The title bar must land on a screen that exists now (a monitor may have gone since).
        const QPoint grip(x + 40, y + 10);
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().contains(grip)) {
                window->move(x, y);
                return true;
            }
        }
        return false;
    }
    const QByteArray geometry =
        QByteArray::fromBase64(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The toolkit moves a place on a screen that has gone onto one that is there.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

SentenceRow::SentenceRow(const QString &name, const QString &text, const QStringList &parts, QWidget *parent)
    : QWidget(parent), m_text(text) {
    setObjectName(name);
    setAccessibleName(text.simplified());
    for (int i = 0; i < parts.size(); ++i) {
        auto *l = new QLabel(parts.at(i), this);
        l->setObjectName(name + QStringLiteral("_") + QString::number(i + 1));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_parts << l;
    }
}

} // namespace ui
