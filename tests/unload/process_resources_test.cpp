// The measures that the unload tests compare move when the process takes a resource.
#include <gtest/gtest.h>

#include "tests/unload/process_resources.h"

namespace {

TEST(ProcessResources, AnOpenEventIsOneHandleMore) {
    const size_t before = unload_test::OpenHandles();
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const size_t during = unload_test::OpenHandles();
    CloseHandle(event);
    EXPECT_GT(before, 0u);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(unload_test::OpenHandles(), before);
}

TEST(ProcessResources, ATakenTlsSlotMovesTheNextOneUp) {
    const DWORD before = unload_test::NextTlsSlot();
    const DWORD taken = TlsAlloc();
    EXPECT_EQ(taken, before);
    EXPECT_NE(unload_test::NextTlsSlot(), before);
    TlsFree(taken);
    EXPECT_EQ(unload_test::NextTlsSlot(), before);
}

TEST(ProcessResources, AHeapBlockInUseCountsItsBytes) {
    const size_t before = unload_test::HeapBytesInUse();
    void* block = HeapAlloc(GetProcessHeap(), 0, 20000);
    const size_t during = unload_test::HeapBytesInUse();
    HeapFree(GetProcessHeap(), 0, block);
    EXPECT_GE(during, before + 20000);
    EXPECT_LT(unload_test::HeapBytesInUse(), during);
}

}  // namespace
