// Helpers of the windows built in code: the lines of multi-line boxes, fitting texts into a width,
// centring a window, and the sentence rows with edits in their gaps.
#pragma once

#include "deposit/validation.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <future>

class QLabel;
class QPlainTextEdit;
class QTextDocument;

namespace ui {

// The lines of a multi-line box as the program reads them: split at line breaks, one final
// empty line (the caret's line after a last line break) not counted. An empty box has no lines.
QStringList MemoLines(const QPlainTextEdit *memo);
void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines);
// The lines of a box as MemoLines reads them, kept from the moment the program put them there
// until the box changes: reading 20,000 lines back out of the document costs about as much as
// computing them. Lines with characters the document turns into others (a no-break space, a
// paragraph separator...) are not kept, so what is given is always what MemoLines would read.
//
// A long list is put into a document on another thread while the window goes on (reading the
// lines, computing them); settle() gives that document to the box, and must come before anything
// looks at the box or lets the user see it.
class MemoLineCache {
public:
    MemoLineCache() = default;
    MemoLineCache(const MemoLineCache &) = delete;
    MemoLineCache &operator=(const MemoLineCache &) = delete;
    ~MemoLineCache();

    // Follows the box's changes; the cache lives as long as the box.
    void watch(QPlainTextEdit *memo);
    // SetMemoLines, keeping the lines (a long list is put in the box by settle()).
    void set(const QStringList &lines);
    // The box now holds what set() gave it.
    void settle();
    QStringList lines() const;

private:
    QPlainTextEdit *memo_ = nullptr;
    QStringList lines_;
    bool valid_ = false;
    bool setting_ = false;
    std::future<QTextDocument *> pending_;
};
// Puts the cursor on a line of the box (0-based) and selects the line, so that the user sees the
// line a message is about.
void SelectMemoLine(QPlainTextEdit *memo, int line);
// The reporter of the entry-date check of a box's lines: before each message it selects the line
// the message is about, then shows the message.
deposit::ValidationReporter EntryLineReporter(QPlainTextEdit *memo, const QStringList &lines);

// Fits texts into a width: when the widest of the texts is wider than maxWidth in the widget's
// font, the font is narrowed (horizontal stretch, then size) until it fits. Returns the widest
// text's width in the font finally set.
int FitFontToWidth(QWidget *widget, const QStringList &texts, int maxWidth);
// The font narrowed the same way until measure (the width of what is drawn in it) fits maxWidth.
QFont NarrowFontToFit(const QFont &base, const std::function<int(const QFontMetrics &)> &measure,
                      int maxWidth);
// The width of the widest of the texts.
int WidestText(const QFontMetrics &fm, const QStringList &texts);
// An amount as the windows' tables show it: the digits of the first number in the text grouped by
// three with no-break spaces ("125041,76" -> "125 041,76", "+ проценты 1234,5" -> "+ проценты
// 1 234,5"); the decimal separator and the rest stay as they are. Copied and exported texts keep
// the plain form.
QString GroupedDigits(const QString &text);
// A text for a wrapping label whose amounts are written with spaces between the thousands
// ("1 000 000 ₽"): those spaces, and the one before "₽", become no-break spaces, so that an amount
// is never broken between lines.
QString AmountsKeptWhole(const QString &text);

// Moves a window to the middle of its screen's free area.
void CenterOnScreen(QWidget *window);
// Marks a field that cannot be read while the user types: a red frame and the reason as its
// tooltip (the field's own tooltip comes back when the mark goes). An empty reason removes the mark.
void MarkFieldInvalid(QWidget *field, const QString &reason);
bool IsFieldMarkedInvalid(const QWidget *field);

// A top-level window's place, size and state as one text for the settings file (the toolkit's
// saved geometry, which keeps the frame apart from the client area, so the window reopens exactly
// where it was), and back. RestoreWindowPlace also reads the older "x,y" and "x,y,width,height"
// (the frame's corner); false when the text holds no place or a place on no screen there is now.
QString WindowPlaceText(const QWidget *window);
bool RestoreWindowPlace(QWidget *window, const QString &text);

// A sentence with edits in its gaps ("Начислять каждые [ ] месяцев. ..."), built as a row of
// labels. The container bears the sentence as it reads with blanks in place of the edits.
class SentenceRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    SentenceRow(const QString &name, const QString &text, const QStringList &parts, QWidget *parent);
    QString text() const { return m_text; }
    QLabel *part(int i) const { return m_parts.value(i); }
    int partCount() const { return int(m_parts.size()); }

private:
    QString m_text;
    QList<QLabel *> m_parts;
};

} // namespace ui
