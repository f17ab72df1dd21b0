// A library built as the deliverables are, that uses the runtime's per-thread and per-module
// state on threads of its own.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>
#include "tests/unload/runtime_probe.h"

namespace {

thread_local int t_tally = 0;
thread_local int t_value = kProbeThreadLocalInitial;

std::string Message(const char* what, int round) {
    return std::string(what) + " " + std::to_string(GetCurrentThreadId()) + "/" + std::to_string(round);
}

int CatchHere(int rounds) {
    t_tally = 0;
    for (int round = 0; round < rounds; ++round) {
        try {
            throw std::runtime_error(Message("outer", round));
        } catch (const std::runtime_error& outer) {
            try {
                throw std::logic_error(Message("inner", round));
            } catch (const std::logic_error& inner) {
                if (inner.what() == Message("inner", round) && outer.what() == Message("outer", round))
                    ++t_tally;
            }
        }
    }
    return t_tally;
}

// One thread's start: released by the shared event, it runs the work and keeps its answer.
template <typename Work>
struct ThreadStart {
    HANDLE go;
    Work* work;
    int answer;

    static DWORD WINAPI Run(void* parameter) {
        ThreadStart& start = *static_cast<ThreadStart*>(parameter);
        WaitForSingleObject(start.go, INFINITE);
        start.answer = (*start.work)();
        return 0;
    }
};

// Threads started together on a manual-reset event; answers each one's result.
template <typename Work>
std::vector<int> OnThreads(int threads, Work work) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<ThreadStart<Work>> starts(threads, ThreadStart<Work>{go, &work, -1});
    std::vector<HANDLE> handles;
    for (ThreadStart<Work>& start : starts)
        handles.push_back(CreateThread(nullptr, 0, ThreadStart<Work>::Run, &start, 0, nullptr));
    SetEvent(go);
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, INFINITE);
    for (HANDLE handle : handles) CloseHandle(handle);
    CloseHandle(go);
    std::vector<int> answers;
    for (const ThreadStart<Work>& start : starts) answers.push_back(start.answer);
    return answers;
}

struct Constructed {
    static LONG count;
    Constructed() {
        InterlockedIncrement(&count);
        Sleep(20);  // long enough for every thread to arrive while construction runs
    }
};
LONG Constructed::count = 0;

}  // namespace

extern "C" __declspec(dllexport) int ProbeCatchHere(int rounds) { return CatchHere(rounds); }

extern "C" __declspec(dllexport) int ProbeCatchOnThreads(int threads, int rounds) {
    int complete = 0;
    for (int tally : OnThreads(threads, [rounds] { return CatchHere(rounds); }))
        if (tally == rounds) ++complete;
    return complete;
}

extern "C" __declspec(dllexport) int ProbeThreadLocalOnNewThread() {
    t_value = kProbeThreadLocalInitial + 1;
    return OnThreads(1, [] { return t_value; }).front();
}

extern "C" __declspec(dllexport) int ProbeStaticConstructions(int threads) {
    OnThreads(threads, [] {
        static Constructed shared;
        return 0;
    });
    return Constructed::count;
}
