// The unwinder's lock (its list of registered frames) is compiled into the runtime with an
// inline CreateSemaphoreW and is never closed. The library's calls of CreateSemaphoreW come
// here instead of the import: each semaphore is kept and closed at unload, when the unwinder
// has forgotten the library. Library code that needs a semaphore calls CreateSemaphoreExW,
// or its semaphore is closed a second time at unload.
#include "library_runtime.h"

namespace {

// The unwinder makes one; a few spare.
constexpr LONG kMaxSemaphores = 8;
HANDLE g_semaphores[kMaxSemaphores];
volatile LONG g_count = 0;

HANDLE WINAPI CreateRuntimeSemaphore(LPSECURITY_ATTRIBUTES security, LONG initial, LONG maximum,
                                     LPCWSTR name) {
    const LONG index = InterlockedIncrement(&g_count) - 1;
    if (index >= kMaxSemaphores) {
        InterlockedDecrement(&g_count);
        SetLastError(ERROR_TOO_MANY_SEMAPHORES);
        return nullptr;
    }
    g_semaphores[index] = CreateSemaphoreExW(security, initial, maximum, name, 0, SEMAPHORE_ALL_ACCESS);
    return g_semaphores[index];
}

}  // namespace

namespace library_runtime {

void ReleaseRuntimeSemaphores() {
    for (LONG i = 0; i < g_count; ++i)
        if (g_semaphores[i]) CloseHandle(g_semaphores[i]);
    g_count = 0;
}

}  // namespace library_runtime

// The import's own name, so that the linker takes this one instead of kernel32's.
extern "C" {
__attribute__((used)) decltype(&CreateSemaphoreW)
    g_createSemaphoreImport asm("__imp__CreateSemaphoreW@16") = CreateRuntimeSemaphore;
}
