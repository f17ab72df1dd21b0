// Where the library's runtime state ends: a TLS callback for threads that end while it is
// loaded, and the last step of its unload, after every static destructor and after the
// unwinder has forgotten the library's frames.
#include <cstdlib>
#include "library_runtime.h"

namespace __gnu_cxx {
void __freeres();  // the C++ runtime's own: frees the exception runtime's emergency pool
}

namespace {

void NTAPI ThreadEnd(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_DETACH) return;
    library_runtime::EndThreadKeys();
    library_runtime::EndThreadLocals();
}

void ReleaseAtUnload() {
    library_runtime::ReleaseKeys();
    library_runtime::ReleaseThreadLocals();
    __gnu_cxx::__freeres();
    library_runtime::ReleaseRuntimeSemaphores();
}

// The C initialisers run before the C++ static constructors, whose unwinder registration
// and destructors are queued later with atexit and so run earlier at unload.
void QueueReleaseAtUnload() { atexit(ReleaseAtUnload); }

__attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK g_threadEnd = ThreadEnd;
__attribute__((section(".CRT$XCB"), used)) void (*const g_queueRelease)() = QueueReleaseAtUnload;

}  // namespace
