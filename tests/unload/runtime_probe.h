// The exports of "unload_runtime_probe.dll", a library built as the deliverables are, whose
// functions use what the compiler runtime keeps per thread and per module: exceptions,
// thread-local variables and function-local statics. Each answers what it observed.
#pragma once

// Throws and catches `rounds` exceptions on the calling thread, each caught with a nested one;
// answers the thread's own tally of catches that carried the message they were thrown with.
using ProbeCatchHereProc = int (*)(int rounds);
// The same on `threads` new threads released at once; answers how many of them counted all
// of their rounds.
using ProbeCatchOnThreadsProc = int (*)(int threads, int rounds);
// The caller's thread-local value is changed; answers the value a new thread sees first.
using ProbeThreadLocalOnNewThreadProc = int (*)();
// `threads` threads released at once reach one function-local static; answers how many times
// it was constructed.
using ProbeStaticConstructionsProc = int (*)(int threads);

constexpr int kProbeThreadLocalInitial = 42;
