// Test programs turn this on in their main() before anything else runs: then no real process is
// ever started and no sound is ever played, whatever a test installs or removes.
#pragma once

namespace platform::testing {

void SetTestMode(bool on);
bool TestMode();

} // namespace platform::testing
