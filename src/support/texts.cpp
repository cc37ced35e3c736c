// Small operations on texts.
#include "support/texts.h"

#include <QStringView>

#include <algorithm>

namespace support {

bool TextIsOneOf(const QString &text, const QStringList &list) {
    return list.contains(text, Qt::CaseSensitive);
}

// Searches from the 1-based start (values below 1 count as 1) and answers the 1-based position of
// the first match. It gives 0 when sub is empty, start lies past the end or nothing matches: in
// "abcb", "b" from 3 gives 4.
int PosFrom(const QString &sub, int start, const QString &text) {
    if (start < 1)
        start = 1;
    if (sub.isEmpty() || start > text.size())
        return 0;
    const qsizetype found = text.indexOf(sub, start - 1, Qt::CaseSensitive);
    return found < 0 ? 0 : static_cast<int>(found) + 1;
}

// A position below 1 reads the first character; a position past the end, or any position in an
// empty text, gives def.
QChar CharAtOr(const QString &text, int pos, QChar def) {
    if (pos < 1)
        pos = 1;
    return pos <= text.size() ? text.at(pos - 1) : def;
}

// k counts the separators still to pass: when it falls to 1 the field starts after that separator,
// and the next one ends the loop. In "a;bc;d", n = 2 gives "bc"; n below 1 reads the first field,
// and a text with fewer fields gives an empty one.
QString ExtractField(const QString &text, int n, QChar sep) {
    int k = n < 1 ? 1 : n;
    qsizetype start = 0; // 0-based
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size() && k > 0; ++i) {
        if (text.at(i) == sep) {
            --k;
            if (k == 1)
                start = i + 1;
        } else if (k == 1) {
            ++count;
        }
    }
    return text.mid(start, count);
}

SplitText SplitAtRange(const QString &text, int from, int to) {
    const qsizetype len = text.size();
    qsizetype a = from < 1 ? 1 : from;
    // A to below 1, or past the end, means up to the last character: "Hello" from 2 to 3 splits
    // into "H", "el", "lo".
    qsizetype b = (to < 1 || to > len) ? len : to;
    // The three parts always join back to the text: a range that starts beyond its end is empty.
    a = std::min(a, len + 1);
    b = std::max(b, a - 1);
    SplitText s;
    s.before = text.left(a - 1);
    s.range = text.mid(a - 1, b - a + 1);
    s.after = text.mid(b);
    return s;
}

QString LowerCaseRange(const QString &text, int from, int to) {
    const SplitText s = SplitAtRange(text, from, to);
    return s.before + s.range.toLower() + s.after;
}

// Scans left to right and jumps past each match, so matches never overlap: "aaa" with find "aa"
// keeps the last "a". An empty find returns the text as it is.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement) {
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (QStringView(text).mid(i).startsWith(find, Qt::CaseSensitive)) {
            out.append(replacement);
            i += find.size();
        } else {
            out.append(text.at(i));
            ++i;
        }
    }
    return out;
}

QString ReverseText(const QString &text) {
    // Characters outside the basic plane stay whole (their two code units keep their order).
    QString out;
    out.reserve(text.size());
    qsizetype i = text.size();
    while (i > 0) {
        if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate()) {
            out.append(text.at(i - 2));
            out.append(text.at(i - 1));
            i -= 2;
        } else {
            out.append(text.at(i - 1));
            --i;
        }
    }
    return out;
}

QString CountWithNoun(qint64 n, const QString &one, const QString &few, const QString &many) {
    return QString::number(n) + u' ' + NounForCount(n, one, few, many);
}

// Later checks win over earlier ones, so the teens take the many form: 21 gives one, 23 few, 12
// and 112 many.
QString NounForCount(qint64 n, const QString &one, const QString &few, const QString &many) {
    const qint64 r10 = n % 10;
    const qint64 r100 = n % 100;
    const QString *form = &many;
    if (r10 == 1)
        form = &one;
    if (r10 >= 2 && r10 <= 4)
        form = &few;
    if (r100 >= 11 && r100 <= 14)
        form = &many;
    return *form;
}

int MaxOfInts(std::initializer_list<int> values) {
    if (values.size() == 0)
        return 0;
    return std::max(values);
}

} // namespace support
