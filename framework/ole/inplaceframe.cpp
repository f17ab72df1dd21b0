/*
 * Answers an in-place object's calls on its frame, mostly with fixed results, since the frame has
 * nothing to share. One nested object serves all three interfaces because IOleInPlaceFrame derives
 * from the other two. Only the window handle and the active object are state.
 */
#include "framework/ole/inplaceframe.h"

IMPLEMENT_DYNAMIC(CInPlaceFrame, CCmdTarget)

BEGIN_INTERFACE_MAP(CInPlaceFrame, CCmdTarget)
INTERFACE_PART(IID_IOleWindow, m_xFrame)
INTERFACE_PART(IID_IOleInPlaceUIWindow, m_xFrame)
INTERFACE_PART(IID_IOleInPlaceFrame, m_xFrame)
END_INTERFACE_MAP()

namespace {

// The frame has no tool space: only a request for none at all is granted.
HRESULT NoToolSpace(LPCBORDERWIDTHS widths) {
    // Null counts as asking for nothing, just like four zeros; a single side of 1 is already
    // refused.
    if (!widths || (widths->left == 0 && widths->top == 0 && widths->right == 0 && widths->bottom == 0))
        return S_OK;
    return INPLACE_E_NOTOOLSPACE;
}

}  // namespace

HRESULT CInPlaceFrame::XFrame::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    *phwnd = owner()->m_hWnd;
    return S_OK;
}

HRESULT CInPlaceFrame::XFrame::ContextSensitiveHelp(BOOL) { return S_OK; }

HRESULT CInPlaceFrame::XFrame::GetBorder(LPRECT border) {
    if (!border) return E_POINTER;
    SetRectEmpty(border);
    return INPLACE_E_NOTOOLSPACE;
}

HRESULT CInPlaceFrame::XFrame::RequestBorderSpace(LPCBORDERWIDTHS widths) { return NoToolSpace(widths); }

HRESULT CInPlaceFrame::XFrame::SetBorderSpace(LPCBORDERWIDTHS widths) { return NoToolSpace(widths); }

HRESULT CInPlaceFrame::XFrame::SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) {
    // A null active object clears the one kept before.
    owner()->m_pActiveObject = active;
    return S_OK;
}

HRESULT CInPlaceFrame::XFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }

HRESULT CInPlaceFrame::XFrame::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }

HRESULT CInPlaceFrame::XFrame::RemoveMenus(HMENU) { return S_OK; }

HRESULT CInPlaceFrame::XFrame::SetStatusText(LPCOLESTR) { return S_OK; }

HRESULT CInPlaceFrame::XFrame::EnableModeless(BOOL) { return S_OK; }

// S_FALSE tells the object that the keystroke was not used here.
HRESULT CInPlaceFrame::XFrame::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }
