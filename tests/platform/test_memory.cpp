// The heap setting the program makes at start: large blocks come from the heap, not from fresh
// mappings that every calculation would fault in again.
#include "platform/memory.h"

#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TEST(Memory, LargeBlocksComeFromTheHeap) {
#if defined(__GLIBC__)
    platform::KeepHeapBetweenCalculations();
    const size_t mappedBefore = mallinfo2().hblks;
    void *block = std::malloc(8 * 1024 * 1024); // a run's records and texts are of this order
    ASSERT_NE(block, nullptr);
    static_cast<volatile char *>(block)[0] = 1;
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
    std::free(block);
#else
    GTEST_SKIP() << "not glibc";
#endif
}
