/*
 * Carries a page's path from a new process to a page window that is already open. The sender
 * collects the candidate windows by class name and offers each the path in turn until one accepts;
 * the receiver uses PageOfRequest to check and unpack the message.
 */
#include "tools/pagehost/page_handover.h"

#include <vector>

namespace {

// Long enough for a window busy starting its plug-ins; a hung window is passed over.
const UINT kHandOverTimeoutMs = 10000;

BOOL CALLBACK CollectPageWindow(HWND window, LPARAM found) {
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Windows of this process are left out, so a start cannot hand the page to itself.
    if (lstrcmpA(className, kPageWindowClass) == 0 && process != GetCurrentProcessId())
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

}  // namespace

HWND HandPageOver(const std::string& fullPath) {
    std::vector<HWND> windows;
    EnumWindows(CollectPageWindow, reinterpret_cast<LPARAM>(&windows));
    // The extra byte sends the terminator, which PageOfRequest insists on.
    COPYDATASTRUCT request{kOpenPageData, DWORD(fullPath.size() + 1), const_cast<char*>(fullPath.c_str())};
    for (HWND window : windows) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // The window that takes the page may come to the front.
        AllowSetForegroundWindow(process);
        // The call's own result only says that the window answered in time; taken holds its
        // answer.
        DWORD_PTR taken = FALSE;
        if (SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request), SMTO_ABORTIFHUNG,
                                kHandOverTimeoutMs, &taken) &&
            taken)
            return window;
    }
    return nullptr;
}

bool PageOfRequest(const COPYDATASTRUCT& request, std::string* path) {
    if (request.dwData != kOpenPageData || !request.lpData || request.cbData == 0) return false;
    const char* bytes = static_cast<const char*>(request.lpData);
    // Checked before the data is read as a C string, which would otherwise run past the block.
    if (bytes[request.cbData - 1] != '\0') return false;
    *path = bytes;
    return !path->empty();
}
