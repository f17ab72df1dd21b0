#include "scale_pagehost.h"

#include <chrono>

#include "tests/unload/process_resources.h"
#include "tools/pagehost/page_handover.h"

namespace scale_bench {
namespace {

constexpr char kHoldForAnHour[] = "3600000";
constexpr DWORD kEndTimeoutMs = 60000;

struct WindowCount {
    DWORD processId;
    HostSample* sample;
};

void CountWindow(HWND window, HostSample& sample) {
    ++sample.windows;
    char className[32] = "", text[16] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, text, sizeof text);
    if (lstrcmpA(className, "CUSTOM_BUTTON") == 0 && lstrcmpA(text, "Image") == 0) ++sample.linkButtons;
    if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) ++sample.unpainted;
}

BOOL CALLBACK CountChild(HWND window, LPARAM count) {
    CountWindow(window, *reinterpret_cast<WindowCount*>(count)->sample);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    auto* c = reinterpret_cast<WindowCount*>(count);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != c->processId) return TRUE;
    ++c->sample->topLevelWindows;
    CountWindow(window, *c->sample);
    EnumChildWindows(window, CountChild, count);  // every descendant
    return TRUE;
}

// Committed private memory, region by region: Wine reports no memory counters of another process.
long long PrivateBytes(HANDLE process) {
    long long committed = 0;
    MEMORY_BASIC_INFORMATION region = {};
    for (const BYTE* at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return committed;
}

}  // namespace

PagehostRun::PagehostRun(const std::string& binFolder, const std::string& firstPage) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 16)) return;
    report_.reset(readEnd);
    KernelHandle childEnd(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string command =
        "\"" + binFolder + "\\pagehost.exe\" --hold " + kHoldForAnHour + " \"" + firstPage + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started))
        return;
    CloseHandle(started.hThread);
    process_.reset(started.hProcess);
    processId_ = started.dwProcessId;
    childEnd.reset();  // the pipe ends with the process
    reader_ = std::thread([this] { ReadReport(); });
}

PagehostRun::~PagehostRun() {
    if (process_) {
        if (HWND page = FindWindowA(kPageWindowClass, nullptr)) PostMessageA(page, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.get(), kEndTimeoutMs) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
    }
    if (reader_.joinable()) reader_.join();
}

// Lines are stamped as they arrive: pagehost flushes each line as it writes it.
void PagehostRun::ReadReport() {
    std::string pending;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(report_.get(), buffer, sizeof buffer, &got, nullptr) && got) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        pending.append(buffer, got);
        std::lock_guard<std::mutex> hold(mutex_);
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines_.push_back({now, pending.substr(0, end)});
        arrived_.notify_all();
    }
    std::lock_guard<std::mutex> hold(mutex_);
    ended_ = true;
    arrived_.notify_all();
}

// Woken by each arrival rather than polling, so that the bench's waits add no work for the
// window server that pagehost's windows need.
int PagehostRun::WaitForLine(const std::string& prefix, size_t from, DWORD timeoutMs) {
    std::unique_lock<std::mutex> hold(mutex_);
    int found = -1;
    arrived_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        for (; from < lines_.size(); ++from)
            if (lines_[from].text.compare(0, prefix.size(), prefix) == 0) {
                found = int(from);
                return true;
            }
        return ended_;
    });
    return found;
}

bool PagehostRun::HandOver(const std::string& page) { return HandPageOver(page) != nullptr; }

size_t PagehostRun::LineCount() {
    std::lock_guard<std::mutex> hold(mutex_);
    return lines_.size();
}

std::vector<ReportLine> PagehostRun::Lines(size_t from, size_t to) {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::vector<ReportLine>(lines_.begin() + from, lines_.begin() + to);
}

HostSample PagehostRun::Sample() const {
    HostSample sample;
    sample.privateBytes = PrivateBytes(process_.get());
    WindowCount count{processId_, &sample};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    sample.gdiObjects = unload_test::GdiObjectsOf(process_.get());
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (HWND page = FindWindowA(kPageWindowClass, nullptr))
        if (GetGUIThreadInfo(GetWindowThreadProcessId(page, nullptr), &thread) && thread.hwndFocus) {
            char className[32] = "", text[32] = "";
            GetClassNameA(thread.hwndFocus, className, sizeof className);
            GetWindowTextA(thread.hwndFocus, text, sizeof text);
            sample.focus = std::string(className) + " \"" + text + "\"";
        }
    return sample;
}

}  // namespace scale_bench
