/*
 * Holds one process-wide atomic flag, off until SetTestMode sets it; TestMode reads it from any
 * thread.
 */
#include "platform/testmode.h"

#include <atomic>

namespace platform::testing {

namespace {

std::atomic<bool> &Flag() {
    static std::atomic<bool> on{false};
    return on;
}

} // namespace

void SetTestMode(bool on) {
    Flag().store(on);
}

bool TestMode() {
    return Flag().load();
}

} // namespace platform::testing
