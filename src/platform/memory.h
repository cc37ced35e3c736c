// How the program asks the C library to keep its heap.
#pragma once

namespace platform {

// A calculation allocates and frees a few large blocks (its records and texts) each time it runs.
// By default glibc maps such blocks afresh and returns freed heap to the system, so every run pays
// a page fault for each page again; keeping up to a few tens of megabytes makes the next run reuse
// them. Does nothing where the C library has no such settings.
void KeepHeapBetweenCalculations();

} // namespace platform
