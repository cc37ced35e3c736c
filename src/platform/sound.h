// System event sounds for the message windows.
#pragma once

#include <QString>

namespace platform {

enum class EventSound { Warning, Error, Information, Question };
// Plays asynchronously; silent when nothing can play, and always silent in test mode
// (platform/testmode.h). Where the Windows media file of the sound exists (found on the drives C to Z
// as "?:\WINDOWS\Media\<name>") that file is played, otherwise the desktop's event sound
// ("dialog-warning", "dialog-error", "dialog-information", "dialog-question").
// Returns a handle for StopSound (0 = none).
int PlayEventSound(EventSound sound);
void StopSound(int handle);
// The Windows media file name of a sound, by the system's major version (below 6: the XP names).
QString EventSoundFileName(EventSound sound, int systemMajorVersion);

} // namespace platform
