#include "plugin/view_window_class.h"

#include "framework/win/app.h"

const char kViewWindowClassName[] = "ActiveXViev";

namespace {

// The background of every view window; it lives as long as the module may register the class.
HBRUSH WhiteBrush() {
    static const HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
    return brush;
}

}  // namespace

void RegisterViewWindowClass() {
    WNDCLASSA windowClass = {};
    // The class's own procedure sees only a window's first messages: the container view takes
    // each window over right after its creation and keeps this one as its default processing.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = WhiteBrush();
    windowClass.lpszClassName = kViewWindowClassName;
    AfxRegisterClass(&windowClass);
}
