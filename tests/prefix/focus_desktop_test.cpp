// ctest runs the PE test programs whose cases need the foreground or the keyboard focus through
// focus_desktop, on the desktop "Focus" that they share one at a time: the program and what it
// starts are there, its arguments and exit code pass unchanged, and a window that a program on
// the default desktop brings to the foreground leaves this program's focus alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/core/handles.h"
#include "messages.h"

namespace {

std::wstring Sibling(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

std::string DesktopName() {
    char name[256] = "";
    DWORD length = 0;
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, &length);
    return name;
}

struct ProbeRun {
    DWORD exitCode = 0;
    std::vector<std::string> lines;  // the probe's desktop, then its arguments
};

// Longest a command here may take; one that takes longer is ended and the case fails.
const DWORD kCommandLimitMs = 30000;

// Moves what the pipe holds now into `output`, without waiting for more.
void TakeWhatThePipeHolds(HANDLE readEnd, std::string* output) {
    char buffer[512];
    DWORD available = 0, read = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available &&
           ReadFile(readEnd, buffer, available < sizeof buffer ? available : sizeof buffer, &read, nullptr) &&
           read)
        output->append(buffer, read);
}

// Runs the command line with its output read back through a pipe, on the given desktop or on
// this program's. The output is complete once the command has ended: the pipe's end is not
// awaited, as a program that Wine starts on the command's behalf (a desktop's explorer) keeps the
// standard handles it was given, and the pipe open, for as long as it runs.
ProbeRun RunAndRead(std::wstring commandLine, const wchar_t* desktop = nullptr) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherited, 0));
    KernelHandle reader(readEnd), writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring desktopName = desktop ? desktop : L"";
    if (desktop) startup.lpDesktop = desktopName.data();
    PROCESS_INFORMATION process = {};
    ProbeRun run;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "could not start the command, error " << GetLastError();
        return run;
    }
    KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writer.reset();
    std::string output;
    // Taken while the command runs, so that a full pipe never holds it up.
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        TakeWhatThePipeHolds(readEnd, &output);
        if (GetTickCount() - start < kCommandLimitMs) continue;
        ADD_FAILURE() << "the command did not end within " << kCommandLimitMs << " ms";
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, kCommandLimitMs);
        break;
    }
    TakeWhatThePipeHolds(readEnd, &output);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

bool TookTheForeground(const ProbeRun& run) { return !run.lines.empty() && run.lines.back() == "foreground"; }

TEST(FocusDesktop, TheTestProgramRunsOnTheFocusDesktop) { EXPECT_EQ(DesktopName(), "Focus"); }

TEST(FocusDesktop, TheProgramGetsItsArgumentsUnchangedAndItsExitCodeComesBack) {
    const ProbeRun run =
        RunAndRead(Quoted(Sibling(L"focus_desktop.exe")) + L" " + Quoted(Sibling(L"desktop_probe.exe")) +
                   LR"( plain "with space" "a \"quoted\" word" "ends in\\" "")");
    EXPECT_EQ(run.exitCode, 42u);
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_EQ(run.lines[0], "Focus");
    const std::vector<std::string> arguments(run.lines.begin() + 1, run.lines.end());
    EXPECT_EQ(arguments,
              (std::vector<std::string>{"plain", "with space", "a \"quoted\" word", "ends in\\", ""}));
}

TEST(FocusDesktop, AProgramThatItStartsSharesItsDesktop) {
    const ProbeRun run = RunAndRead(Quoted(Sibling(L"desktop_probe.exe")));
    EXPECT_EQ(run.exitCode, 42u);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], DesktopName());
}

// The environment variable set to a value for as long as this lives, then put back.
class EnvironmentValue {
public:
    EnvironmentValue(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t old[64];
        const DWORD length = GetEnvironmentVariableW(name, old, 64);
        had_ = length > 0 && length < 64;
        if (had_) old_ = old;
        SetEnvironmentVariableW(name, value);
    }
    ~EnvironmentValue() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

bool Ended(DWORD processId) {
    KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    return !process || WaitForSingleObject(process.get(), 10000) == WAIT_OBJECT_0;
}

TEST(FocusDesktop, AProgramPastItsLimitIsEndedWithTheProcessesItStarted) {
    ProbeRun run;
    {
        EnvironmentValue limit(L"FOCUS_DESKTOP_LIMIT", L"2");
        run = RunAndRead(Quoted(Sibling(L"focus_desktop.exe")) + L" " +
                         Quoted(Sibling(L"desktop_probe.exe")) + L" --start-lingering");
    }
    EXPECT_EQ(run.exitCode, 1u);
    // The lingering probes and focus_desktop write into the same pipe, in no fixed order.
    std::string started, ended;
    for (const std::string& line : run.lines) {
        if (line.rfind("started ", 0) == 0) started = line.substr(8);
        if (line.find(" did not end within 2 s: ended with what it started") != std::string::npos)
            ended = line;
    }
    EXPECT_NE(ended, "") << "focus_desktop says why it ended the program";
    ASSERT_NE(started, "") << "the probe started another";
    EXPECT_TRUE(Ended(DWORD(std::stoul(started)))) << "the probe that the program started";
}

// A top-level window that counts the times its program stopped being the foreground one.
int g_deactivations = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATEAPP && !wParam) ++g_deactivations;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The neighbour run directly shows that it does take the foreground of a desktop it shares.
TEST(FocusDesktop, ANeighboursActivationOnTheDefaultDesktopLeavesThisProgramInTheForeground) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FocusDesktopTestWindow";
    ASSERT_TRUE(RegisterClassW(&windowClass));
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);
    SetForegroundWindow(window);
    support::PumpMessages();
    ASSERT_EQ(GetForegroundWindow(), window);
    g_deactivations = 0;

    const ProbeRun apart = RunAndRead(Quoted(Sibling(L"desktop_probe.exe")) + L" --activate", L"Default");
    ASSERT_FALSE(apart.lines.empty());
    EXPECT_EQ(apart.lines[0], "Default");
    EXPECT_TRUE(TookTheForeground(apart)) << "the neighbour is in the foreground of the default desktop";
    support::PumpMessages();
    EXPECT_EQ(g_deactivations, 0);
    EXPECT_EQ(GetForegroundWindow(), window);

    const ProbeRun beside = RunAndRead(Quoted(Sibling(L"desktop_probe.exe")) + L" --activate");
    EXPECT_TRUE(TookTheForeground(beside)) << "a neighbour on the same desktop takes its foreground";
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

}  // namespace
