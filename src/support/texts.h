// Small operations on texts. Positions are 1-based and count characters (QChar), never bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace support {

bool TextIsOneOf(const QString &text, const QStringList &list);
int PosFrom(const QString &sub, int start, const QString &text);
QChar CharAtOr(const QString &text, int pos, QChar def);
QString ExtractField(const QString &text, int n, QChar sep);

struct SplitText {
    QString before, range, after;
};
SplitText SplitAtRange(const QString &text, int from, int to);
QString LowerCaseRange(const QString &text, int from, int to);
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);
QString ReverseText(const QString &text);
// "1 день", "2 дня", "5 дней": the number and the noun in the form Russian uses after it.
QString CountWithNoun(qint64 n, const QString &one, const QString &few, const QString &many);
// The noun alone in that form ("день", "дня", "дней" for 1, 2, 5).
QString NounForCount(qint64 n, const QString &one, const QString &few, const QString &many);
int MaxOfInts(std::initializer_list<int> values);

} // namespace support
