// What a process holds, as a tool that watches it would count: kernel handles, heap bytes in
// use, the next free TLS slot, GDI objects and top-level windows. Each measure is taken on its
// own and compared by the caller.
#pragma once
#include <windows.h>

#include <cstddef>

namespace unload_test {

// Handles of this process in the system's handle table (Wine answers 0 to
// GetProcessHandleCount, so the table is counted instead).
size_t OpenHandles();
// Bytes in busy blocks of every heap of the process.
size_t HeapBytesInUse();
// The slot that TlsAlloc would give now: it moves up while slots stay taken.
DWORD NextTlsSlot();
// GDI objects of this process: the used entries of the GDI handle table that its PEB names
// (Wine's GetGuiResources is a stub; the table is the process's own, stock objects included).
size_t GdiObjects();
// The same count for another process, read through its memory: the handle needs
// PROCESS_QUERY_INFORMATION and PROCESS_VM_READ. 0 when the table cannot be read.
size_t GdiObjectsOf(HANDLE process);
// Top-level windows of this process's threads, owned popups such as tooltips among them.
size_t TopLevelWindows();

struct Resources {
    size_t handles;
    size_t heapBytes;
    DWORD nextTlsSlot;
};
Resources Measure();

// What a control's windows take from the window manager and GDI: compared before and after the
// controls come and go.
struct GuiResources {
    size_t windows;
    size_t gdiObjects;
};
GuiResources MeasureGui();

}  // namespace unload_test
