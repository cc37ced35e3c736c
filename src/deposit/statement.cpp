// Reading a bank statement.
//
// The text is cut into records and fields by a small RFC 4180 reader: a field that starts with a
// double quote runs to the closing quote, a doubled quote inside it stands for one, and separators
// and line breaks inside it belong to the field. The separator is the one of ";", tab and "," that
// splits the first lines into the same number of fields most often (a decimal comma in the amounts
// splits them unevenly). Text whose first line is a date, spaces and an amount is read as plain
// pasted lines "dd.mm.yyyy amount", each an interest credit.
//
// Money out that speaks of interest is the interest paid out. A bank that credits the interest to
// the deposit and transfers it out at once prints both rows: the transfer of a credit's amount on
// its day or within kPayoutTransferDays after it is paired with that credit, the oldest credit
// first, so that the two rows make one payout.
#include "deposit/statement.h"

#include "deposit/statementformats.h"
#include "support/dates.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numeric>

namespace deposit {

namespace {

constexpr int kHeadingSearchRows = 30; // the bank's own lines before the headings
constexpr int kSeparatorSampleRows = 20;
constexpr qint64 kMaxKopecks = 100'000'000'000'000'000LL; // 10^15 roubles

struct Record {
    QStringList fields;
    int line = 0;
    QString raw;
};

// Splits the text into records. Empty lines give no record.
std::vector<Record> SplitRecords(const QString &text, QChar separator) {
    std::vector<Record> records;
    Record current;
    QString field;
    int line = 1;
    bool inQuotes = false, quotedField = false, any = false;
    qsizetype rawStart = 0;
    const qsizetype n = text.size();
    auto endField = [&] {
        current.fields << field;
        field.clear();
        quotedField = false;
    };
    auto endRecord = [&](qsizetype end) {
        endField();
        const bool empty = current.fields.size() == 1 && current.fields.first().trimmed().isEmpty() && !any;
        if (!empty) {
            current.raw = text.mid(rawStart, end - rawStart);
            records.push_back(std::move(current));
        }
        current = Record();
        any = false;
    };
    current.line = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.trimmed().isEmpty() && !quotedField) {
            field.clear();
            inQuotes = true;
            quotedField = true;
            any = true;
        } else if (c == separator) {
            endField();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            endRecord(i);
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            current.line = line;
            rawStart = i + 1;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !current.fields.isEmpty() || any)
        endRecord(n);
    return records;
}

// How many fields the separator gives each of the first lines (quotes respected).
QChar FindSeparator(const QString &text) {
    static constexpr char16_t candidates[] = {u';', u'\t', u','};
    QChar best = u';';
    int bestScore = -1;
    for (const char16_t sep : candidates) {
        std::vector<Record> records = SplitRecords(text.left(64 * 1024), QChar(sep));
        if (records.size() > kSeparatorSampleRows)
            records.resize(kSeparatorSampleRows);
        // The most frequent field count above 1, and how many lines have it.
        std::vector<int> counts;
        for (const Record &r : records)
            counts.push_back(int(r.fields.size()));
        int score = 0;
        for (const int c : counts) {
            if (c < 2)
                continue;
            score = std::max(score, int(std::count(counts.begin(), counts.end(), c)));
        }
        if (score > bestScore) {
            bestScore = score;
            best = QChar(sep);
        }
    }
    return best;
}

const QRegularExpression &PlainLinePattern() {
    // A date, spaces (not a tab) and an amount that may hold spaces between thousands.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}|\\d{4}-\\d{1,2}-\\d{1,2})[ \\x{00A0}]+([^\\t;]*?)\\s*$"));
    return pattern;
}

bool IsPlainLine(const QString &line) {
    const QRegularExpressionMatch m = PlainLinePattern().match(line);
    if (!m.hasMatch())
        return false;
    DayNumber day = 0;
    qint64 kopecks = 0;
    return ReadStatementDate(m.captured(1), day) && ReadStatementAmount(m.captured(2), kopecks);
}

QString Folded(const QString &text) {
    return text.trimmed().toLower().replace(u'ё', u'е');
}

bool StartsWithAny(const QString &heading, std::initializer_list<const char16_t *> words) {
    for (const char16_t *w : words)
        if (heading.startsWith(QString::fromUtf16(w)))
            return true;
    return false;
}

QString Quoted(const QString &text) {
    return u'"' + text + u'"';
}

bool ContainsAny(const QString &text, std::initializer_list<const char16_t *> words) {
    for (const char16_t *w : words)
        if (text.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

// Pairs each payout with the oldest unpaired credit of its amount that it may transfer.
void PairPayouts(std::vector<StatementRow> &rows) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // By day; on one day the credits before the transfers, whichever the bank printed first.
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        const StatementRow &x = rows[a], &y = rows[b];
        if (x.day != y.day)
            return x.day < y.day;
        return x.kind == StatementRowKind::Interest && y.kind != StatementRowKind::Interest;
    });
    std::map<qint64, std::deque<size_t>> waiting; // unpaired credits by amount, oldest first
    for (const size_t i : order) {
        StatementRow &r = rows[i];
        if (r.kind == StatementRowKind::Interest) {
            waiting[r.kopecks].push_back(i);
            continue;
        }
        if (r.kind != StatementRowKind::Payout)
            continue;
        const auto it = waiting.find(r.kopecks);
        if (it == waiting.end())
            continue;
        std::deque<size_t> &credits = it->second;
        // A credit too old for this transfer is too old for every later one.
        while (!credits.empty() && rows[credits.front()].day < r.day - kPayoutTransferDays)
            credits.pop_front();
        if (credits.empty())
            continue;
        const size_t credit = credits.front();
        credits.pop_front();
        r.pair = int(credit);
        rows[credit].pair = int(i);
    }
}

} // namespace

int Statement::count(StatementRowKind kind) const {
    return int(
        std::count_if(rows.begin(), rows.end(), [kind](const StatementRow &r) { return r.kind == kind; }));
}

bool ReadStatementDate(QStringView text, DayNumber &day) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})|(\\d{4})-(\\d{1,2})-(\\d{1,2}))"
                       "(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text.toString());
    if (!m.hasMatch())
        return false;
    int y = 0, mo = 0, d = 0;
    if (m.hasCaptured(1)) {
        d = m.capturedView(1).toInt();
        mo = m.capturedView(2).toInt();
        y = m.capturedView(3).toInt();
        if (m.capturedView(3).size() == 2)
            y += 2000;
    } else {
        y = m.capturedView(4).toInt();
        mo = m.capturedView(5).toInt();
        d = m.capturedView(6).toInt();
    }
    if (y < 1 || !support::IsValidDate(y, mo, d))
        return false;
    day = support::EncodeDayNumber(y, mo, d);
    return true;
}

bool ReadStatementAmount(QStringView text, qint64 &kopecks) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        // Spaces of every kind between thousands, and the apostrophe some banks use.
        if (c.isSpace() || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009' || c == u'\'')
            continue;
        s += c == u'\u2212' || c == u'\u2013' ? QChar(u'-') : c;
    }
    // The currency after the number.
    static const QRegularExpression currency(QStringLiteral("(₽|руб\\.?|р\\.|rub|rur)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    s.remove(currency);
    if (s.isEmpty())
        return false;
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    // Both a point and a comma: the last one is the decimal separator, the other groups thousands.
    const qsizetype point = s.lastIndexOf(u'.'), comma = s.lastIndexOf(u',');
    if (point >= 0 && comma >= 0)
        s.remove(point < comma ? u'.' : u',');
    static const QRegularExpression number(QStringLiteral("^(\\d{1,16})(?:[.,](\\d{0,2}))?$"));
    const QRegularExpressionMatch m = number.match(s);
    if (!m.hasMatch())
        return false;
    const qint64 whole = m.capturedView(1).toLongLong();
    QString cents = m.captured(2);
    while (cents.size() < 2)
        cents += u'0';
    const qint64 value = whole * 100 + cents.toLongLong();
    if (value >= kMaxKopecks)
        return false;
    kopecks = negative ? -value : value;
    return true;
}

bool IsInterestDescription(const QString &description) {
    const QString d = Folded(description);
    return d.contains(QStringLiteral("процент")) || d.contains(QStringLiteral("капитализац")) ||
           d.contains(u'%');
}

bool IsInterestPayoutDescription(const QString &description) {
    const QString d = Folded(description);
    if (!d.contains(QStringLiteral("процент")) && !d.contains(u'%'))
        return false;
    return !ContainsAny(d, {u"налог", u"ндфл", u"удержан", u"комисс", u"штраф", u"возврат", u"сторн"});
}

StatementColumns FindStatementColumns(const QStringList &headings) {
    StatementColumns c;
    for (int i = 0; i < int(headings.size()); ++i) {
        const QString h = Folded(headings.at(i));
        if (h.isEmpty())
            continue;
        // "Остаток", "Сумма остатка", "Баланс после операции": the balance, never the amount.
        if (ContainsAny(h, {u"остат", u"баланс", u"сальдо"})) {
            if (c.balance < 0)
                c.balance = i;
        } else if (h.startsWith(QStringLiteral("дата"))) {
            // "Дата операции" is preferred to "Дата проводки" or "Дата валютирования".
            if (c.date < 0 || h == QStringLiteral("дата операции"))
                c.date = i;
        } else if (h.startsWith(QStringLiteral("сумма"))) {
            if (c.amount < 0)
                c.amount = i;
        } else if (StartsWithAny(h, {u"приход", u"зачислен", u"поступлен"})) {
            if (c.incoming < 0)
                c.incoming = i;
        } else if (StartsWithAny(h, {u"расход", u"списан"})) {
            if (c.outgoing < 0)
                c.outgoing = i;
        } else if (StartsWithAny(h, {u"описание", u"назначение", u"операция", u"содержание"})) {
            if (c.description < 0)
                c.description = i;
        }
    }
    // Separate incoming and outgoing columns are read as such even beside a "Сумма" column.
    if (c.incoming >= 0 || c.outgoing >= 0)
        c.amount = -1;
    return c;
}

void FindStatementHeadings(StatementTable &table) {
    table.headingRow = -1;
    table.columns = StatementColumns();
    const int search = std::min<int>(int(table.rows.size()), kHeadingSearchRows);
    for (int i = 0; i < search; ++i) {
        const StatementColumns c = FindStatementColumns(table.rows[size_t(i)]);
        if (c.usable()) {
            table.headingRow = i;
            table.columns = c;
            return;
        }
    }
    // No headings: one of the first rows made of a date and an amount gives those columns (and a
    // description after them, when there is one).
    for (int i = 0; i < search; ++i) {
        const QStringList &row = table.rows[size_t(i)];
        DayNumber day = 0;
        qint64 kopecks = 0;
        if (row.size() >= 2 && ReadStatementDate(row.at(0), day) && ReadStatementAmount(row.at(1), kopecks)) {
            table.columns.date = 0;
            table.columns.amount = 1;
            if (row.size() >= 3)
                table.columns.description = 2;
            break;
        }
    }
}

StatementTable SplitStatementText(const QString &text) {
    StatementTable table;
    QString body = text;
    if (body.startsWith(u'\uFEFF'))
        body.remove(0, 1);

    // Plain pasted lines: the first non-empty line is "date amount".
    const QStringList lines = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (IsPlainLine(line))
            table.layout = StatementLayout::PlainLines;
        break;
    }
    if (table.layout == StatementLayout::PlainLines) {
        for (int i = 0; i < int(lines.size()); ++i) {
            const QString &line = lines.at(i);
            if (line.trimmed().isEmpty())
                continue;
            const QRegularExpressionMatch m = PlainLinePattern().match(line);
            table.rows.push_back(m.hasMatch() ? QStringList{m.captured(1), m.captured(2)}
                                              : QStringList{line.trimmed()});
            table.lines.push_back(i + 1);
        }
        table.columns.date = 0;
        table.columns.amount = 1;
        return table;
    }

    table.separator = FindSeparator(body);
    for (Record &r : SplitRecords(body, table.separator)) {
        table.rows.push_back(std::move(r.fields));
        table.lines.push_back(r.line);
    }
    FindStatementHeadings(table);
    return table;
}

Statement ReadStatementTable(StatementTable table, const StatementColumns *columns) {
    Statement s;
    s.table = std::move(table);
    const StatementTable &t = s.table;
    s.columns = columns ? *columns : t.columns;
    const StatementColumns &c = s.columns;
    if (c.date < 0) {
        s.failure = QStringLiteral("не найден столбец с датой");
        return s;
    }
    if (!c.usable()) {
        s.failure = QStringLiteral("не найден столбец с суммой");
        return s;
    }
    const bool plain = t.layout == StatementLayout::PlainLines;
    const QString separatorText = plain ? QStringLiteral(" ") : QString(t.separator);
    auto field = [](const QStringList &row, int i) {
        return i >= 0 && i < row.size() ? row.at(i).trimmed() : QString();
    };
    for (size_t i = size_t(std::max(0, t.headingRow + 1)); i < t.rows.size(); ++i) {
        // A heading row the caller's columns skip past is not data either.
        if (columns && int(i) <= t.headingRow)
            continue;
        const QStringList &row = t.rows[i];
        const int line = t.lines[i];
        auto problem = [&](const QString &reason) {
            s.problems.push_back({line, row.join(separatorText), reason});
        };
        const QString dateText = field(row, c.date);
        StatementRow r;
        r.line = line;
        if (!ReadStatementDate(dateText, r.day)) {
            problem(dateText.isEmpty() ? QStringLiteral("нет даты")
                                       : QStringLiteral("не прочитана дата %1").arg(Quoted(dateText)));
            continue;
        }
        r.description = field(row, c.description);
        qint64 amount = 0;
        if (c.amount >= 0) {
            const QString a = field(row, c.amount);
            if (!ReadStatementAmount(a, amount)) {
                problem(a.isEmpty() ? QStringLiteral("нет суммы")
                                    : QStringLiteral("не прочитана сумма %1").arg(Quoted(a)));
                continue;
            }
        } else {
            const QString in = field(row, c.incoming), out = field(row, c.outgoing);
            qint64 inValue = 0, outValue = 0;
            if (!in.isEmpty() && !ReadStatementAmount(in, inValue)) {
                problem(QStringLiteral("не прочитана сумма %1").arg(Quoted(in)));
                continue;
            }
            if (!out.isEmpty() && !ReadStatementAmount(out, outValue)) {
                problem(QStringLiteral("не прочитана сумма %1").arg(Quoted(out)));
                continue;
            }
            if (inValue != 0 && outValue != 0) {
                problem(QStringLiteral("суммы и прихода, и расхода"));
                continue;
            }
            if (in.isEmpty() && out.isEmpty()) {
                problem(QStringLiteral("нет суммы"));
                continue;
            }
            amount = inValue != 0 ? std::abs(inValue) : -std::abs(outValue);
        }
        if (plain) {
            r.kind = StatementRowKind::Interest;
            if (amount < 0) {
                problem(QStringLiteral("отрицательное начисление процентов"));
                continue;
            }
        } else if (amount >= 0 && IsInterestDescription(r.description)) {
            r.kind = StatementRowKind::Interest;
        } else if (amount < 0 && IsInterestPayoutDescription(r.description)) {
            r.kind = StatementRowKind::Payout;
        } else {
            r.kind = amount >= 0 ? StatementRowKind::Deposit : StatementRowKind::Withdrawal;
        }
        r.kopecks = std::abs(amount);
        s.rows.push_back(std::move(r));
    }
    PairPayouts(s.rows);
    if (!s.rows.empty()) {
        const auto [lo, hi] =
            std::minmax_element(s.rows.begin(), s.rows.end(),
                                [](const StatementRow &a, const StatementRow &b) { return a.day < b.day; });
        s.firstDay = lo->day;
        s.lastDay = hi->day;
    }
    return s;
}

Statement ReadStatementText(const QString &text, const StatementColumns *columns) {
    return ReadStatementTable(SplitStatementText(text), columns);
}

Statement ReadStatementBytes(const QByteArray &bytes, const StatementColumns *columns) {
    QString encoding;
    Statement s = ReadStatementTable(StatementTableFromTextBytes(bytes, &encoding), columns);
    s.encoding = encoding;
    return s;
}

} // namespace deposit
