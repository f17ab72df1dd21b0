#include "controlkit/form_edit.h"

#include "controlkit/form_child.h"
#include "controlkit/form_control.h"
#include "framework/win/msgmap.h"

BEGIN_MESSAGE_MAP(CFormEdit, CEdit)
ON_WM_KILLFOCUS()
ON_WM_LBUTTONUP()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_KEYUP, OnKeyUp)
ON_MESSAGE(WM_CHAR, OnChar)
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

namespace {

// A code that arrived as one UTF-16 unit, as one byte of the ANSI code page (its default
// character when it has none).
WPARAM ToAnsiCodePage(WPARAM code) {
    const wchar_t unit = wchar_t(code);
    char converted = 0;
    ::WideCharToMultiByte(CP_ACP, 0, &unit, 1, &converted, 1, nullptr, nullptr);
    return WPARAM(BYTE(converted));
}

}  // namespace

void CFormEdit::OnLButtonUp(UINT flags, CPoint point) {
    Default();
    form_child::ForwardToForm(m_hWnd, WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y), point);
}

void CFormEdit::OnSetFocus(CWnd* oldWnd) {
    form_child::ClearDefaultLook(oldWnd ? oldWnd->GetSafeHwnd() : nullptr);
    Default();
    if (HWND form = m_hWnd ? ::GetParent(m_hWnd) : nullptr) ::SendMessageA(form, WM_FORMCHILDFOCUS, 0, 0);
}

void CFormEdit::OnKillFocus(CWnd* newWnd) {
    Default();
    if (HWND form = ::GetParent(m_hWnd)) {
        ::SendMessageA(form, DM_SETDEFID, 0, 0);
        HWND first = ::GetNextDlgTabItem(form, nullptr, FALSE);
        HWND stop = first;
        do {
            form_child::ClearDefaultLook(stop);
            stop = ::GetNextDlgTabItem(form, stop, FALSE);
        } while (stop && stop != first);
    }
    HWND gaining = newWnd ? newWnd->GetSafeHwnd() : nullptr;
    if (form_child::HasDefaultLook(gaining)) ::SendMessageA(gaining, BM_SETSTYLE, 0x00010000, 1);
}

LRESULT CFormEdit::OnKeyDown(WPARAM key, LPARAM repeatAndFlags) {
    return form_child::ForwardFormKey(m_hWnd, WM_KEYDOWN, key, repeatAndFlags) ? 0 : Default();
}

LRESULT CFormEdit::OnKeyUp(WPARAM key, LPARAM repeatAndFlags) {
    return form_child::ForwardFormKey(m_hWnd, WM_KEYUP, key, repeatAndFlags) ? 0 : Default();
}

LRESULT CFormEdit::OnChar(WPARAM code, LPARAM repeatAndFlags) {
    if (code & 0x0400) code = ToAnsiCodePage(code);
    if (form_child::ForwardFormKey(m_hWnd, WM_CHAR, code, repeatAndFlags)) return 0;
    return DefWindowProc(WM_CHAR, code, repeatAndFlags);
}

LRESULT CFormEdit::OnGetObject(WPARAM flags, LPARAM objectId) {
    return accessible_name::Answer(*this, m_accessibleName, flags, objectId);
}
