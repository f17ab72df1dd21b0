#include "controlkit/form_button.h"

#include "controlkit/form_child.h"
#include "framework/win/msgmap.h"

BEGIN_MESSAGE_MAP(CFormButton, CButton)
ON_WM_LBUTTONUP()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_KEYUP, OnKeyUp)
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

void CFormButton::OnLButtonUp(UINT flags, CPoint point) {
    Default();
    form_child::ForwardToForm(m_hWnd, WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y), point);
}

void CFormButton::OnKillFocus(CWnd*) {
    Default();
    if (HWND form = ::GetParent(m_hWnd)) ::SendMessageA(form, DM_SETDEFID, 0, 0);
}

void CFormButton::OnSetFocus(CWnd*) { Default(); }

LRESULT CFormButton::OnKeyDown(WPARAM key, LPARAM repeatAndFlags) {
    return form_child::ForwardFormKey(m_hWnd, WM_KEYDOWN, key, repeatAndFlags) ? 0 : Default();
}

LRESULT CFormButton::OnKeyUp(WPARAM key, LPARAM repeatAndFlags) {
    return form_child::ForwardFormKey(m_hWnd, WM_KEYUP, key, repeatAndFlags) ? 0 : Default();
}

LRESULT CFormButton::OnGetObject(WPARAM flags, LPARAM objectId) {
    return accessible_name::Answer(*this, m_accessibleName, flags, objectId);
}
