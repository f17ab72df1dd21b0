#include "search_stage_clock.h"

#include "agentlink/agent_commands.h"
#include "controlkit/form_control.h"
#include "search_host.h"

namespace bench {

namespace {

SearchStageClock* g_clock = nullptr;  // hooks carry no context: one clock at a time

// The slot of the module's import table that holds the function's address, or null.
void** ImportSlot(HMODULE module, const char* library, const char* function) {
    void* target = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(library), function));
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!target || !imports.VirtualAddress) return nullptr;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry)
        for (auto* slot = reinterpret_cast<void**>(base + entry->FirstThunk); *slot; ++slot)
            if (*slot == target) return slot;
    return nullptr;
}

void Store(void** slot, void* value) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

bool IsDialog(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0;
}

}  // namespace

SearchStageClock::SearchStageClock(HMODULE tressel) : tressel_(tressel) {
    g_clock = this;
    importSlot_ = ImportSlot(tressel_, "user32.dll", "SendMessageTimeoutA");
    if (importSlot_) {
        originalSend_ = *importSlot_;
        Store(importSlot_, reinterpret_cast<void*>(&TimedSend));
    }
    const DWORD thread = GetCurrentThreadId();
    call_ = SetWindowsHookExA(WH_CALLWNDPROC, OnCall, nullptr, thread);
    return_ = SetWindowsHookExA(WH_CALLWNDPROCRET, OnReturn, nullptr, thread);
    fetch_ = SetWindowsHookExA(WH_GETMESSAGE, OnFetch, nullptr, thread);
}

SearchStageClock::~SearchStageClock() {
    for (HHOOK hook : {call_, return_, fetch_})
        if (hook) UnhookWindowsHookEx(hook);
    if (importSlot_) Store(importSlot_, originalSend_);
    g_clock = nullptr;
}

bool SearchStageClock::ready() const { return importSlot_ && call_ && return_ && fetch_; }

void SearchStageClock::Reset() {
    form_ = nullptr;
    for (LARGE_INTEGER& moment : moments_) moment.QuadPart = 0;
}

bool SearchStageClock::SawAll() const {
    for (const LARGE_INTEGER& moment : moments_)
        if (moment.QuadPart == 0) return false;
    return true;
}

void SearchStageClock::Mark(SearchMoment moment) {
    LARGE_INTEGER& at = moments_[static_cast<int>(moment)];
    if (at.QuadPart == 0) QueryPerformanceCounter(&at);
}

LRESULT CALLBACK SearchStageClock::OnCall(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    SearchStageClock& clock = *g_clock;
    if (call->message == WM_NCCREATE && !clock.form_ && IsDialog(call->hwnd)) {
        clock.form_ = call->hwnd;
        clock.Mark(SearchMoment::FormBegun);
    } else if (call->message == WM_SETTEXT && clock.At(SearchMoment::QueryAnswered).QuadPart &&
               GetDlgCtrlID(call->hwnd) == search_test::kQueryId) {
        clock.Mark(SearchMoment::QueryShown);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SearchStageClock::OnReturn(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_INITDIALOG && call->hwnd == g_clock->form_)
        g_clock->Mark(SearchMoment::FormInitialised);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SearchStageClock::OnFetch(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (wParam == PM_REMOVE && message->message == WM_INITIALUPDATE && message->hwnd == g_clock->form_)
        g_clock->Mark(SearchMoment::InitialUpdate);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT WINAPI SearchStageClock::TimedSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT flags, UINT timeoutMs, PDWORD_PTR result) {
    SearchStageClock& clock = *g_clock;
    const bool areas = message == WM_COMMAND && wParam == ID_AGENT_GETAREAS;
    const bool query = message == WM_COMMAND && wParam == ID_AGENT_GETQUERY;
    if (areas) clock.Mark(SearchMoment::AreasAsked);
    if (query) clock.Mark(SearchMoment::QueryAsked);
    const LRESULT answer = reinterpret_cast<decltype(&SendMessageTimeoutA)>(clock.originalSend_)(
        window, message, wParam, lParam, flags, timeoutMs, result);
    if (areas) clock.Mark(SearchMoment::AreasAnswered);
    if (query) clock.Mark(SearchMoment::QueryAnswered);
    return answer;
}

}  // namespace bench
