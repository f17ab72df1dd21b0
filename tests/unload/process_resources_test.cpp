// The measures that the unload tests compare move when the process takes a resource.
#include <gtest/gtest.h>

#include "framework/core/handles.h"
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

TEST(ProcessResources, AFontAndABrushAreTwoGdiObjectsMore) {
    const size_t before = unload_test::GdiObjects();
    HFONT font =
        CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const size_t during = unload_test::GdiObjects();
    DeleteObject(font);
    DeleteObject(brush);
    EXPECT_GT(before, 0u) << "the stock objects";
    EXPECT_EQ(during, before + 2);
    EXPECT_EQ(unload_test::GdiObjects(), before);
}

TEST(ProcessResources, AProcessHandleReadsTheSameGdiTableThroughTheProcessMemory) {
    KernelHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId()));
    ASSERT_TRUE(process);
    const size_t before = unload_test::GdiObjectsOf(process.get());
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    const size_t during = unload_test::GdiObjectsOf(process.get());
    const size_t direct = unload_test::GdiObjects();
    DeleteObject(brush);
    EXPECT_EQ(before, unload_test::GdiObjects()) << "the table as the process itself reads it";
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(during, direct);
    EXPECT_EQ(unload_test::GdiObjectsOf(process.get()), before);
}

TEST(ProcessResources, APopupMadeForAChildIsOneTopLevelWindowMoreUntilItsOwnerEnds) {
    // The thread's first window brings the system's own windows of the thread along.
    HWND anchor =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    const size_t before = unload_test::TopLevelWindows();
    HWND top =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top) << "a popup made for a child is owned by its top window";
    EXPECT_EQ(unload_test::TopLevelWindows(), before + 2);
    DestroyWindow(child);
    EXPECT_EQ(unload_test::TopLevelWindows(), before + 2) << "the child's end leaves the popup";
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup)) << "the owner's end takes its popups";
    EXPECT_EQ(unload_test::TopLevelWindows(), before);
    DestroyWindow(anchor);
}

}  // namespace
