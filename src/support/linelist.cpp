// Line lists and their "key=value" lines.
#include "support/linelist.h"

namespace support {

QString ListText(const QStringList &list) {
    qsizetype total = 0;
    for (const QString &line : list)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString &line : list) {
        text.append(line);
        text.append(QLatin1String("\r\n"));
    }
    return text;
}

QStringList SplitListText(const QString &text) {
    QStringList list;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            list.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        list.append(text.mid(start));
    return list;
}

QString ListLine(const QStringList &list, int index) {
    if (index < 0 || index >= list.size())
        return QString();
    return list.at(index);
}

void SetListLine(QStringList &list, int index, const QString &text) {
    if (index < 0)
        return;
    while (list.size() <= index)
        list.append(QString());
    list[index] = text;
}

bool LineHasKey(const QString &line, const QString &key) {
    const qsizetype k = key.size();
    if (line.size() <= k || line.at(k) != u'=')
        return false;
    for (qsizetype i = 0; i < k; ++i) {
        if (line.at(i) != key.at(i) && line.at(i).toLower() != key.at(i).toLower())
            return false;
    }
    return true;
}

QString ListValue(const QStringList &list, const QString &key, const QString &def) {
    for (const QString &line : list) {
        if (LineHasKey(line, key))
            return line.mid(key.size() + 1);
    }
    return def;
}

} // namespace support
