// The moments of one Search start in this thread, as a stage clock: the form's dialog begun and
// initialised and its WM_INITIALUPDATE fetched (hooks on the thread's messages), the commands
// 104 and 2002 sent to the agent and answered (TRESSEL.OCX's import of SendMessageTimeoutA
// timed while the clock lives), and the query line's text set after the 2002 answer.
#pragma once

#include <windows.h>

namespace bench {

enum class SearchMoment {
    FormBegun,        // WM_NCCREATE of the form's dialog
    FormInitialised,  // its WM_INITDIALOG handled
    InitialUpdate,    // its WM_INITIALUPDATE fetched
    AreasAsked,       // 104 sent
    AreasAnswered,
    QueryAsked,  // 2002 sent
    QueryAnswered,
    QueryShown,  // the query line's WM_SETTEXT after the 2002 answer
    Count
};

class SearchStageClock {
public:
    // The module must stay loaded while the clock lives.
    explicit SearchStageClock(HMODULE tressel);
    ~SearchStageClock();
    SearchStageClock(const SearchStageClock&) = delete;
    SearchStageClock& operator=(const SearchStageClock&) = delete;

    // False when the hooks or the import could not be put in place.
    bool ready() const;
    // Forgets the moments of the last start.
    void Reset();
    // Zero for a moment not seen since the last reset.
    LARGE_INTEGER At(SearchMoment moment) const { return moments_[static_cast<int>(moment)]; }
    bool SawAll() const;

private:
    static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OnReturn(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OnFetch(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT WINAPI TimedSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                    UINT timeoutMs, PDWORD_PTR result);
    void Mark(SearchMoment moment);  // the first time only

    HMODULE tressel_;
    void** importSlot_ = nullptr;
    void* originalSend_ = nullptr;
    HHOOK call_ = nullptr, return_ = nullptr, fetch_ = nullptr;
    HWND form_ = nullptr;
    LARGE_INTEGER moments_[static_cast<int>(SearchMoment::Count)] = {};
};

}  // namespace bench
