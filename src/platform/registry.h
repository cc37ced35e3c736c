// Per-user persistent values under "Software\<key>": the registry on Windows, the user's
// configuration folder elsewhere (QSettings' native format).
#pragma once

#include <QString>

namespace platform {

qint32 RegReadInteger(const QString &key, const QString &name, qint32 def);
QString RegReadString(const QString &key, const QString &name, const QString &def);
void RegWriteInteger(const QString &key, const QString &name, qint32 value);
void RegWriteString(const QString &key, const QString &name, const QString &value);

} // namespace platform
