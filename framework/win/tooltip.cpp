#include "framework/win/tooltip.h"

#include "framework/win/app.h"

namespace {

// A tool is a whole window (named by its handle, in its parent) or a rectangle of a window with
// an id of its own; the same description finds the tool again.
TOOLINFOA ToolFor(CWnd* wnd, LPCRECT rect, UINT_PTR id) {
    TOOLINFOA tool{};
    // The pre-6 size: the common controls of every version accept it.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    HWND window = wnd->GetSafeHwnd();
    if (rect || id) {
        tool.hwnd = window;
        tool.uId = id;
        if (rect) tool.rect = *rect;
    } else {
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = ::GetParent(window) ? ::GetParent(window) : window;
        tool.uId = reinterpret_cast<UINT_PTR>(window);
    }
    return tool;
}

}  // namespace

CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    if (!InitCommonControlsEx(&classes)) return FALSE;
    HWND hwnd = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->GetSafeHwnd() : nullptr,
                                  nullptr, AfxGetInstanceHandle(), nullptr);
    return SubclassCreatedWindow(hwnd);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR id) {
    TOOLINFOA tool = ToolFor(wnd, rect, id);
    tool.lpszText = const_cast<char*>(text ? text : "");
    return BOOL(::SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
    TOOLINFOA tool = ToolFor(wnd, nullptr, id);
    ::SendMessageA(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id) {
    TOOLINFOA tool = ToolFor(wnd, nullptr, id);
    tool.lpszText = const_cast<char*>(text);
    ::SendMessageA(m_hWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}
