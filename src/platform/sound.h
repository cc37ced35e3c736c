// System event sounds for the message windows.
#pragma once

namespace platform {

enum class EventSound { Warning, Error, Information, Question };
// Plays asynchronously; silent when nothing can play. Returns a handle for StopSound (0 = none).
int PlayEventSound(EventSound sound);
void StopSound(int handle);

} // namespace platform
