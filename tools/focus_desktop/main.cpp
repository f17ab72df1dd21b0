// focus_desktop: runs a test program on the desktop "Focus" and ends with its exit code.
//
//   focus_desktop PROGRAM [ARGUMENT...]
//
// Test programs run side by side in one Wine prefix. On one desktop they share its foreground
// window and keyboard focus, so a case that checks where the focus went could lose it to a
// neighbour showing a window at that moment. The programs with such cases run on a desktop of
// their own, "Focus", one at a time (ctest's lock "desktop_focus"); the processes they start (the
// agent, a page host) inherit it. Every other program stays on the prefix's default desktop.
// One desktop, used by one program at a time: desktops made by many programs at once are what
// brings Wine's server down.
//
// FOCUS_DESKTOP_LIMIT, when set, is the number of seconds the program may take. Past them it is
// ended together with every process it started, and this ends with 1: Wine's processes outlive
// ctest ending this one at its timeout, and a hung case's page host or probe would stay on the
// desktop, in the way of the cases after it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One argument as the program's command line parser reads it back unchanged.
std::wstring Quoted(const wchar_t* argument) {
    std::wstring text(argument);
    if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring::npos) return text;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');  // before the closing quote
    return quoted + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: focus_desktop PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    std::wstring commandLine = Quoted(argv[1]);
    for (int i = 2; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);

    const wchar_t* limitText = _wgetenv(L"FOCUS_DESKTOP_LIMIT");
    const DWORD limitSeconds = limitText ? DWORD(std::wcstoul(limitText, nullptr, 10)) : 0;

    // The processes that the program starts are in its job too.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    wchar_t desktop[] = L"Focus";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "focus_desktop: %ls could not be started (error %lu)\n", argv[1],
                     GetLastError());
        return 2;
    }
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, limitSeconds ? limitSeconds * 1000 : INFINITE) ==
        WAIT_TIMEOUT) {
        std::fprintf(stderr, "focus_desktop: %ls did not end within %lu s: ended with what it started\n",
                     argv[1], limitSeconds);
        if (job) TerminateJobObject(job, 1);
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
        return 1;
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
