// A program for focus_desktop's tests: prints the name of the desktop it runs on and then its
// arguments, one a line; with "--activate" first it shows a window and brings it to the
// foreground, as a neighbouring test program would, and prints "foreground" when it got it.
// Ends with 42; with "--linger" first it never ends, and with "--start-lingering" first it
// starts a lingering probe, prints "started PID" and lingers itself.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t name[256] = L"";
    DWORD length = 0;
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, &length);
    std::wprintf(L"%ls\n", name);
    for (int i = 1; i < argc; ++i) std::wprintf(L"%ls\n", argv[i]);
    if (argc > 1 && std::wcscmp(argv[1], L"--activate") == 0) {
        HWND window = CreateWindowExW(0, L"STATIC", L"neighbour", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                      100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(window);
        SetFocus(window);
        if (GetForegroundWindow() == window) std::wprintf(L"foreground\n");
        DestroyWindow(window);
    }
    if (argc > 1 && std::wcscmp(argv[1], L"--start-lingering") == 0) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --linger";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process))
            std::wprintf(L"started %lu\n", process.dwProcessId);
    }
    std::fflush(stdout);
    if (argc > 1 &&
        (std::wcscmp(argv[1], L"--linger") == 0 || std::wcscmp(argv[1], L"--start-lingering") == 0))
        Sleep(INFINITE);
    return 42;
}
