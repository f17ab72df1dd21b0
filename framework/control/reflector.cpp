#include "framework/control/reflector.h"

#include "framework/win/app.h"

namespace {

const char kReflectorClass[] = "AfxOleReflector";

void RegisterReflectorClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kReflectorClass;
    AfxRegisterClass(&windowClass);
}

}  // namespace

BOOL CReflectorWnd::Create(const CRect& rect, HWND parent) {
    RegisterReflectorClass();
    HWND hwnd = ::CreateWindowExA(0, kReflectorClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  rect.left, rect.top, rect.Width(), rect.Height(), parent, nullptr,
                                  AfxGetInstanceHandle(), nullptr);
    return SubclassCreatedWindow(hwnd);
}

bool CReflectorWnd::IsReflected(UINT message) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL: return true;
    default: return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

LRESULT CReflectorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hwndControl && ::IsWindow(m_hwndControl)) {
        if (IsReflected(message)) return ::SendMessageA(m_hwndControl, OCM__BASE + message, wParam, lParam);
        if (message == WM_SETFOCUS) {
            ::SetFocus(m_hwndControl);
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
