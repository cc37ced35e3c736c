// Per-user persistent values under "Software\<key>": the registry on Windows, the user's
// configuration folder elsewhere (QSettings' native format: on Linux the file
// $XDG_CONFIG_HOME/Zinsora/registry.conf). The key may contain "\" for sub-keys.
// Every call opens and closes the store; failures give the default and are otherwise silent.
// A value keeps its type: reading an integer that was written as a string (or the other way
// round) gives the default.
#pragma once

#include <QString>

namespace platform {

qint32 RegReadInteger(const QString &key, const QString &name, qint32 def);
QString RegReadString(const QString &key, const QString &name, const QString &def);
void RegWriteInteger(const QString &key, const QString &name, qint32 value);
void RegWriteString(const QString &key, const QString &name, const QString &value);

} // namespace platform
