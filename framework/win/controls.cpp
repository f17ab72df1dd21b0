#include "framework/win/controls.h"

#include "framework/win/app.h"

BOOL CControlWnd::CreateControl(const char* className, const char* text, DWORD style, const RECT& rect,
                                CWnd* parent, UINT id, DWORD exStyle) {
    HWND hwnd =
        ::CreateWindowExA(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr,
                          reinterpret_cast<HMENU>(UINT_PTR(id)), AfxGetInstanceHandle(), nullptr);
    return SubclassCreatedWindow(hwnd);
}

CString CControlWnd::GetWindowText() const {
    CString text;
    const int length = GetWindowTextLength();
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
    return text;
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    Send(EM_SETSEL, WPARAM(start), LPARAM(end));
    if (!noScroll) Send(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0, last = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = int(first);
    end = int(last);
}

CString CComboBox::GetLBText(int index) const {
    const int length = GetLBTextLen(index);
    if (length < 0) return CString();
    CString text;
    Send(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.GetBuffer(length)));
    text.ReleaseBuffer();
    return text;
}
