// Rebuilding a statement's table from the words of its PDF.
//
// Lines: the words of a page sorted by their middle height; a word whose middle lies within 40 % of
// the line's height from the line's middle belongs to it. Cells: the words of a line, left to
// right, as long as the gap between two of them stays under 0.8 of the line's height (a space, the
// space between thousands); a wider gap starts the next cell. Columns: the cells of the heading
// line, with the words of the lines right under it that continue the headings ("Дата" over
// "операции"); a cell goes to the heading it overlaps most, or, overlapping none, to the heading
// whose share of the line holds its middle.
#include "deposit/statementpdf.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace deposit {

namespace {

constexpr double kSameLine = 0.4; // of the line's height, between the middles of its words
constexpr double kCellGap = 0.8;  // of the line's height, between two words of one cell
constexpr double kWrapGap = 0.9;  // of the line's height, between a row's line and its continuation
constexpr double kMaxCoordinate = 1e6;
constexpr size_t kMaxBoxes = 4'000'000;
constexpr size_t kMaxColumns = 64; // a line of more cells is no line of headings

struct Cell {
    double left = 0, right = 0;
    QString text;
};

struct Line {
    int page = 0;
    double top = 0, bottom = 0;
    std::vector<Cell> cells;
    double height() const { return bottom - top; }
};

struct Heading {
    std::vector<Cell> cells; // one a column, left to right
    StatementColumns columns;
};

bool Usable(const StatementTextBox &b) {
    const auto fine = [](double v) { return std::isfinite(v) && std::abs(v) < kMaxCoordinate; };
    return b.page >= 0 && fine(b.x) && fine(b.y) && fine(b.width) && fine(b.height) && b.width >= 0 &&
           b.height > 0 && !b.text.trimmed().isEmpty();
}

double Middle(const StatementTextBox &b) {
    return b.y + b.height / 2;
}

// Cuts a line's words (left to right) into cells.
std::vector<Cell> CellsOf(const std::vector<const StatementTextBox *> &words, double height) {
    std::vector<Cell> cells;
    for (const StatementTextBox *w : words) {
        const double right = w->x + w->width;
        if (!cells.empty() && w->x - cells.back().right <= kCellGap * height) {
            cells.back().text += u' ' + w->text.trimmed();
            cells.back().right = std::max(cells.back().right, right);
        } else {
            cells.push_back({w->x, right, w->text.trimmed()});
        }
    }
    return cells;
}

// The lines of every page, top to bottom.
std::vector<Line> LinesOf(std::vector<StatementTextBox> &boxes) {
    std::stable_sort(boxes.begin(), boxes.end(), [](const StatementTextBox &a, const StatementTextBox &b) {
        return a.page != b.page ? a.page < b.page : Middle(a) < Middle(b);
    });
    std::vector<Line> lines;
    std::vector<const StatementTextBox *> words;
    double middle = 0, height = 0;
    auto close = [&] {
        if (words.empty())
            return;
        std::stable_sort(words.begin(), words.end(),
                         [](const StatementTextBox *a, const StatementTextBox *b) { return a->x < b->x; });
        Line line;
        line.page = words.front()->page;
        line.top = words.front()->y;
        line.bottom = line.top;
        for (const StatementTextBox *w : words) {
            line.top = std::min(line.top, w->y);
            line.bottom = std::max(line.bottom, w->y + w->height);
        }
        line.cells = CellsOf(words, line.height());
        lines.push_back(std::move(line));
        words.clear();
    };
    for (const StatementTextBox &b : boxes) {
        const bool same = !words.empty() && b.page == words.front()->page &&
                          std::abs(Middle(b) - middle) <= kSameLine * std::max(height, b.height);
        if (!same) {
            close();
            middle = Middle(b);
            height = b.height;
        }
        words.push_back(&b);
    }
    close();
    return lines;
}

QStringList TextsOf(const std::vector<Cell> &cells) {
    QStringList texts;
    for (const Cell &c : cells)
        texts << c.text;
    return texts;
}

bool IsDateOrAmount(const QString &text) {
    DayNumber day = 0;
    qint64 kopecks = 0;
    return ReadStatementDate(text, day) || ReadStatementAmount(text, kopecks);
}

// Whether a cell holds a value: a date among its words, or an amount after its last letter
// ("Сумма вклада: 100 000,00").
bool HoldsValue(const QString &text) {
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        if (IsDateOrAmount(word))
            return true;
    qsizetype tail = text.size();
    while (tail > 0 && !text.at(tail - 1).isLetter())
        --tail;
    QString rest = text.mid(tail).trimmed();
    while (!rest.isEmpty() && !rest.at(0).isDigit() && rest.at(0) != u'-' && rest.at(0) != u'+' &&
           rest.at(0) != u'\u2212')
        rest.remove(0, 1);
    return !rest.isEmpty() && IsDateOrAmount(rest);
}

// A line of headings: they name a date and an amount, and no cell holds a value.
bool IsHeadingLine(const Line &line) {
    if (line.cells.size() > kMaxColumns || !FindStatementColumns(TextsOf(line.cells)).usable())
        return false;
    return std::none_of(line.cells.begin(), line.cells.end(),
                        [](const Cell &c) { return HoldsValue(c.text); });
}

double Overlap(const Cell &a, const Cell &b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}

// The column of a cell under the headings.
int ColumnOf(const Cell &cell, const std::vector<Cell> &headings) {
    int best = -1;
    double most = 0;
    for (int i = 0; i < int(headings.size()); ++i) {
        const double o = Overlap(cell, headings[size_t(i)]);
        if (o > most) {
            most = o;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    const double middle = (cell.left + cell.right) / 2;
    for (int i = 0; i + 1 < int(headings.size()); ++i)
        if (middle < (headings[size_t(i)].right + headings[size_t(i) + 1].left) / 2)
            return i;
    return int(headings.size()) - 1;
}

// A line's cells put into the columns of the headings.
QStringList FieldsOf(const Line &line, const std::vector<Cell> &headings) {
    QStringList fields(qsizetype(headings.size()));
    for (const Cell &c : line.cells) {
        QString &field = fields[ColumnOf(c, headings)];
        field += (field.isEmpty() ? QString() : QStringLiteral(" ")) + c.text;
    }
    return fields;
}

bool HasDateIn(const Line &line, const Heading &heading) {
    DayNumber day = 0;
    return ReadStatementDate(FieldsOf(line, heading.cells).value(heading.columns.date), day);
}

// Whether a line lies right under the one before it, as the lines of one cell do.
bool RightUnder(const Line &line, const Line &above) {
    return line.page == above.page && line.top - above.bottom <= kWrapGap * above.height();
}

// The lines right under the headings, before the first row, that continue them.
size_t TakeHeadingLines(const std::vector<Line> &lines, size_t first, Heading &heading) {
    size_t i = first + 1;
    for (; i < lines.size() && RightUnder(lines[i], lines[i - 1]); ++i) {
        if (HasDateIn(lines[i], heading) || std::any_of(lines[i].cells.begin(), lines[i].cells.end(),
                                                        [](const Cell &c) { return IsDateOrAmount(c.text); }))
            break;
        for (const Cell &c : lines[i].cells) {
            Cell &h = heading.cells[size_t(ColumnOf(c, heading.cells))];
            h.text += u' ' + c.text;
            h.left = std::min(h.left, c.left);
            h.right = std::max(h.right, c.right);
        }
    }
    return i;
}

// "Страница 2 из 5", "стр. 2", "- 2 -", "2/5": a page number alone on its line.
bool IsPageNumber(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:стр(?:аница)?\\.?\\s*)?[-–—\\s]*\\d{1,5}(?:\\s*(?:из|/)\\s*\\d{1,5})?[-–—\\s]*$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text.trimmed()).hasMatch();
}

QString LineText(const Line &line) {
    return TextsOf(line.cells).join(u' ');
}

// The text of a line with its digits taken out: a page's running head or foot is the same on
// every page but for its page number and date.
QString Shape(const Line &line) {
    QString s = LineText(line).toLower();
    s.remove(QRegularExpression(QStringLiteral("\\d")));
    return s.simplified();
}

// The shapes that appear on two pages or more.
QSet<QString> RepeatedShapes(const std::vector<Line> &lines) {
    QHash<QString, int> firstPage;
    QSet<QString> repeated;
    for (const Line &l : lines) {
        const QString s = Shape(l);
        const auto it = firstPage.constFind(s);
        if (it == firstPage.cend())
            firstPage.insert(s, l.page);
        else if (*it != l.page)
            repeated.insert(s);
    }
    return repeated;
}

// Whether a line without a date continues the row above: right under it, nothing in the money
// columns, and in the date column nothing or a time.
bool Continues(const Line &line, const Line &above, const QStringList &fields, const Heading &heading) {
    if (!RightUnder(line, above))
        return false;
    const StatementColumns &c = heading.columns;
    for (const int money : {c.amount, c.incoming, c.outgoing, c.balance})
        if (!fields.value(money).isEmpty())
            return false;
    static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}(?::\\d{2})?$"));
    const QString date = fields.value(c.date).trimmed();
    return date.isEmpty() || time.match(date).hasMatch();
}

void AddRow(StatementTable &table, QStringList fields) {
    table.rows.push_back(std::move(fields));
    table.lines.push_back(int(table.rows.size()));
}

// Without headings every line is a row of its cells, and the columns are guessed from the rows.
StatementTable TableWithoutHeadings(const std::vector<Line> &lines) {
    StatementTable table;
    const QSet<QString> repeated = RepeatedShapes(lines);
    for (const Line &l : lines)
        if (!IsPageNumber(LineText(l)) && !repeated.contains(Shape(l)))
            AddRow(table, TextsOf(l.cells));
    FindStatementHeadings(table);
    return table;
}

// The rows after the first headings.
void AddTableRows(StatementTable &table, const std::vector<Line> &lines, size_t from,
                  const Heading &heading) {
    const QSet<QString> repeated = RepeatedShapes(lines);
    const Line *last = nullptr; // the last line of the last row kept
    for (size_t i = from; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const QStringList fields = FieldsOf(line, heading.cells);
        DayNumber day = 0;
        if (ReadStatementDate(fields.value(heading.columns.date), day)) {
            AddRow(table, fields);
            last = &line;
            continue;
        }
        if (IsPageNumber(LineText(line)))
            continue;
        if (IsHeadingLine(line)) {
            // The headings again on a later page, with their own continued lines.
            Heading again{line.cells, heading.columns};
            i = TakeHeadingLines(lines, i, again) - 1;
            last = nullptr;
            continue;
        }
        if (last && Continues(line, *last, fields, heading)) {
            QStringList &row = table.rows.back();
            for (int c = 0; c < int(fields.size()); ++c)
                if (!fields.at(c).isEmpty())
                    row[c] = row.at(c).isEmpty() ? fields.at(c) : row.at(c) + u' ' + fields.at(c);
            last = &line;
            continue;
        }
        last = nullptr;
        if (!repeated.contains(Shape(line)))
            AddRow(table, fields); // a total, a balance, a note: listed, never read as a row
    }
}

} // namespace

StatementTable StatementTableFromTextBoxes(std::vector<StatementTextBox> boxes) {
    boxes.erase(
        std::remove_if(boxes.begin(), boxes.end(), [](const StatementTextBox &b) { return !Usable(b); }),
        boxes.end());
    if (boxes.size() > kMaxBoxes)
        boxes.resize(kMaxBoxes);
    const std::vector<Line> lines = LinesOf(boxes);
    const auto first = std::find_if(lines.begin(), lines.end(), IsHeadingLine);
    if (first == lines.end())
        return TableWithoutHeadings(lines);

    StatementTable table;
    Heading heading{first->cells, {}};
    heading.columns = FindStatementColumns(TextsOf(heading.cells));
    const size_t firstIndex = size_t(first - lines.begin());
    const size_t body = TakeHeadingLines(lines, firstIndex, heading);
    heading.columns = FindStatementColumns(TextsOf(heading.cells));
    if (!heading.columns.usable()) // the continued headings name other columns: the first line's
        heading.columns = FindStatementColumns(TextsOf(first->cells));
    // The bank's lines above the headings: the account, the owner, the period.
    for (size_t i = 0; i < firstIndex; ++i)
        if (!IsPageNumber(LineText(lines[i])))
            AddRow(table, FieldsOf(lines[i], heading.cells));
    table.headingRow = int(table.rows.size());
    AddRow(table, TextsOf(heading.cells));
    table.columns = heading.columns;
    AddTableRows(table, lines, body, heading);
    return table;
}

} // namespace deposit
