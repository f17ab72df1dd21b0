// The compiler runtime's shared state in a library that a host loads and unloads again and
// again: thread primitives without kernel objects, thread-local variables on one TLS slot of the
// library's own, and the unwinder's lock semaphores, each released when the library unloads.
// The parts below are called by the module's end (module_end.cpp), not by library code.
#pragma once
#include <windows.h>

namespace library_runtime {

// A thread of the process ends while the library stays loaded: its keys' destructors run and
// its thread-local variables are freed.
void EndThreadKeys();
void EndThreadLocals();

// The library unloads (after its static destructors and the unwinder's deregistration): the
// keys' destructors run for the unloading thread and the keys are freed; every thread's
// thread-local variables and the slot are freed; the unwinder's semaphores are closed.
void ReleaseKeys();
void ReleaseThreadLocals();
void ReleaseRuntimeSemaphores();

}  // namespace library_runtime
