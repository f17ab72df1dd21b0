// window_rect: where a page's controls are, for scripts that drive them with real X input.
// Prints "x y width height" of each visible window of a window class (and, when given, a text)
// inside the first visible top-level window whose title holds a given text, in that top-level
// window's client coordinates, one line each in the order the windows are enumerated. The
// controls' sizes follow the prefix's fonts, so scripts find their windows rather than assume
// where they are.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] = "usage: window_rect TITLE CLASS [TEXT]\n"
                      "  TITLE  part of the title of the top-level window to look in\n"
                      "  CLASS  window class of the windows to report (any case)\n"
                      "  TEXT   their window text, exactly (default: any)\n"
                      "Exit codes: 0 windows reported, 1 none found, 2 usage.\n";

std::string WindowText(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct TopLevelSearch {
    const char* title;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<TopLevelSearch*>(context);
    if (!IsWindowVisible(window) || WindowText(window).find(search->title) == std::string::npos) return TRUE;
    search->found = window;
    return FALSE;
}

struct ChildSearch {
    HWND topLevel;
    const char* className;
    const char* text;
    int reported = 0;
};

BOOL CALLBACK ReportChild(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ChildSearch*>(context);
    char className[256] = "";
    GetClassNameA(window, className, sizeof className);
    if (!IsWindowVisible(window) || _stricmp(className, search->className) != 0) return TRUE;
    if (search->text && WindowText(window) != search->text) return TRUE;
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, search->topLevel, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ++search->reported;
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Lines end in "\n" alone: they are read on the Unix side of Wine.
    _setmode(_fileno(stdout), _O_BINARY);
    TopLevelSearch topLevel{argv[1]};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&topLevel));
    if (!topLevel.found) return 1;
    ChildSearch children{topLevel.found, argv[2], argc == 4 ? argv[3] : nullptr};
    EnumChildWindows(topLevel.found, ReportChild, reinterpret_cast<LPARAM>(&children));
    return children.reported > 0 ? 0 : 1;
}
