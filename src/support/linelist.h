// Line lists (QStringList) and their "key=value" lines. Whole text = every line followed by CR LF;
// setting the whole text splits at CR LF, CR or LF (a final break adds no empty line).
#pragma once

#include <QString>
#include <QStringList>

namespace support {

QString ListText(const QStringList &list);
QStringList SplitListText(const QString &text);
QString ListLine(const QStringList &list, int index);
void SetListLine(QStringList &list, int index, const QString &text);
QString ListValue(const QStringList &list, const QString &key, const QString &def);
// True when the line is "key=..." with the key matched without regard to letter case
// (character by character, Cyrillic letters included).
bool LineHasKey(const QString &line, const QString &key);

} // namespace support
