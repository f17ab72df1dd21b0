// The item's in-place site for controls that may activate without a window of their own: the
// view's device context lent to the control, invalidation, mouse capture and keyboard focus.
#include "container/item.h"

#include <utility>
#include "container/document.h"
#include "container/view.h"
#include "framework/core/exceptions.h"

// Gate for the device context, invalidation, capture, focus and default-processing calls. It gives
// the view only while the item is in-place active and the view still has a window; those callers
// turn null into E_UNEXPECTED.
CTestContainer98View* CTestContainer98Item::ActiveView() const {
    if (!IsInPlaceActive()) return nullptr;
    CTestContainer98View* view = GetContainerView();
    return view && view->m_hWnd ? view : nullptr;
}

HRESULT CTestContainer98Item::OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) {
    // The item is becoming active in the view its verb named.
    CTestContainer98View* view = GetContainerView();
    if (noRedraw && !(view && view->m_hWnd)) return E_UNEXPECTED;
    if (flags & ACTIVATE_WINDOWLESS) {
        m_bWindowless = TRUE;
        m_pInPlaceObjectWindowless =
            QueryAs<IOleInPlaceObjectWindowless>(m_lpObject.get(), IID_IOleInPlaceObjectWindowless);
    }
    if (noRedraw) *noRedraw = ::GetUpdateRect(view->m_hWnd, nullptr, FALSE) ? FALSE : TRUE;
    return m_xOleIPSite.OnInPlaceActivate();
}

HRESULT CTestContainer98Item::GetWindowlessDC(const RECT* rect, HDC* dc) {
    if (!dc) return E_POINTER;
    *dc = nullptr;
    CTestContainer98View* view = ActiveView();
    if (!view) return E_UNEXPECTED;
    if (m_dcWindowless) return E_FAIL;  // one context at a time
    WindowDC lent(view->m_hWnd);
    if (!lent) return E_FAIL;

    // The control draws only inside its own rectangle.
    CRect clip = m_rect;
    if (rect) clip.IntersectRect(*rect, m_rect);
    const OwnedRegion region(CreateRectRgnIndirect(&clip));
    if (!region) return E_OUTOFMEMORY;
    if (ExtSelectClipRgn(lent.get(), region.get(), RGN_AND) == ERROR) return E_FAIL;

    *dc = lent.get();
    m_dcWindowless = std::move(lent);
    return S_OK;
}

HRESULT CTestContainer98Item::ReleaseWindowlessDC() {
    if (!m_dcWindowless) return E_UNEXPECTED;
    m_dcWindowless.reset();
    return S_OK;
}

// Marks part of the item for repainting, or all of it for a null rectangle, and has it painted
// before returning. The control can therefore be asked to draw while it is still inside this call.
HRESULT CTestContainer98Item::InvalidateWindowless(const RECT* rect, BOOL erase) {
    CTestContainer98View* view = ActiveView();
    if (!view) return E_UNEXPECTED;
    CRect area = m_rect;
    if (rect) area.IntersectRect(*rect, m_rect);
    // A rectangle that misses the item is no error; there is simply nothing to repaint.
    if (area.IsRectEmpty()) return S_OK;
    ::InvalidateRect(view->m_hWnd, &area, erase);
    ::UpdateWindow(view->m_hWnd);
    return S_OK;
}

// Invalidates the exact region when its bounding box lies within the item; otherwise it falls back
// on InvalidateWindowless for the whole item.
HRESULT CTestContainer98Item::InvalidateWindowlessRgn(HRGN region, BOOL erase) {
    if (!region) return InvalidateWindowless(nullptr, erase);
    CTestContainer98View* view = ActiveView();
    if (!view) return E_UNEXPECTED;
    CRect box;
    if (GetRgnBox(region, &box) == ERROR) return E_INVALIDARG;
    CRect inside;
    // With the item at (0,0)-(100,100) and a box of (50,50)-(150,80), the intersection is
    // (50,50)-(100,80). It differs from the box, so the whole item is repainted.
    inside.IntersectRect(box, m_rect);
    // A region that reaches outside the item repaints the whole item, and nothing outside it.
    if (inside != box) return InvalidateWindowless(nullptr, erase);
    ::InvalidateRgn(view->m_hWnd, region, erase);
    return S_OK;
}

// The framework's in-place site answers the in-place site's own methods.

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::GetWindow(HWND* phwnd) {
    return owner()->m_xOleIPSite.GetWindow(phwnd);
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::ContextSensitiveHelp(BOOL enterMode) {
    return owner()->m_xOleIPSite.ContextSensitiveHelp(enterMode);
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::CanInPlaceActivate() {
    return owner()->m_xOleIPSite.CanInPlaceActivate();
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnInPlaceActivate() {
    // Plain activation goes straight to the framework's site and leaves m_bWindowless as it is;
    // only the extended call can set it.
    return owner()->m_xOleIPSite.OnInPlaceActivate();
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnUIActivate() {
    return owner()->m_xOleIPSite.OnUIActivate();
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::GetWindowContext(IOleInPlaceFrame** frame,
                                                                          IOleInPlaceUIWindow** doc,
                                                                          LPRECT position, LPRECT clip,
                                                                          LPOLEINPLACEFRAMEINFO frameInfo) {
    return owner()->m_xOleIPSite.GetWindowContext(frame, doc, position, clip, frameInfo);
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::Scroll(SIZE amount) {
    return owner()->m_xOleIPSite.Scroll(amount);
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnUIDeactivate(BOOL undoable) {
    return owner()->m_xOleIPSite.OnUIDeactivate(undoable);
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnInPlaceDeactivate() {
    return owner()->m_xOleIPSite.OnInPlaceDeactivate();
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::DiscardUndoState() {
    return owner()->m_xOleIPSite.DiscardUndoState();
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::DeactivateAndUndo() {
    return owner()->m_xOleIPSite.DeactivateAndUndo();
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnPosRectChange(LPCRECT position) {
    return owner()->m_xOleIPSite.OnPosRectChange(position);
}

// Extended in-place site.

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) {
    return AfxGuarded([&] { return owner()->OnInPlaceActivateEx(noRedraw, flags); });
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnInPlaceDeactivateEx(BOOL noRedraw) {
    // Unlike the plain deactivation above, this goes to the item itself, because the framework
    // site's method has no argument for noRedraw.
    return AfxGuarded([this, noRedraw] {
        owner()->DeactivateInPlace(noRedraw);
        return S_OK;
    });
}

// S_OK lets the control go on to activate its user interface; S_FALSE would refuse.
HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::RequestUIActivate() { return S_OK; }

// Windowless site.

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::CanWindowlessActivate() {
    // The document's setting decides, and a missing document counts as a refusal. S_FALSE tells
    // the control to activate with a window of its own.
    CTestContainer98Doc* doc = owner()->GetDocument();
    return doc && doc->GetAllowWindowless() ? S_OK : S_FALSE;
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::GetCapture() {
    CTestContainer98View* view = owner()->ActiveView();
    if (!view) return E_UNEXPECTED;
    // S_FALSE is a success code, so a caller must compare with S_OK; SUCCEEDED would be true for
    // both answers.
    return view->CaptureItem() == owner() ? S_OK : S_FALSE;
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::SetCapture(BOOL capture) {
    return AfxGuarded([&] {
        CTestContainer98View* view = owner()->ActiveView();
        if (!view) return E_UNEXPECTED;
        // Releasing goes through the view's ownership test, so an item cannot end a capture that
        // another item holds.
        if (capture)
            view->CaptureFor(owner());
        else
            view->ReleaseCaptureFor(owner());
        return S_OK;
    });
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::GetFocus() {
    CTestContainer98View* view = owner()->ActiveView();
    if (!view) return E_UNEXPECTED;
    return view->FocusItem() == owner() ? S_OK : S_FALSE;
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::SetFocus(BOOL focus) {
    return AfxGuarded([&] {
        // Taking the focus also moves the Windows focus to the view's window; giving it up only
        // clears the view's record and leaves the Windows focus where it is.
        CTestContainer98View* view = owner()->ActiveView();
        if (!view) return E_UNEXPECTED;
        // Losing the focus clears it whichever item held it.
        if (focus)
            view->FocusTo(owner());
        else
            view->ClearFocus();
        return S_OK;
    });
}

// The flags are ignored: each request gets the same kind of clipped context.
HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::GetDC(LPCRECT rect, DWORD, HDC* dc) {
    return AfxGuarded([&] { return owner()->GetWindowlessDC(rect, dc); });
}

// The handle passed in is not compared with the lent one; since only one loan can exist, the item
// releases that one.
HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::ReleaseDC(HDC) {
    return AfxGuarded([this] { return owner()->ReleaseWindowlessDC(); });
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::InvalidateRect(LPCRECT rect, BOOL erase) {
    return AfxGuarded([&] { return owner()->InvalidateWindowless(rect, erase); });
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::InvalidateRgn(HRGN region, BOOL erase) {
    return AfxGuarded([&] { return owner()->InvalidateWindowlessRgn(region, erase); });
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::ScrollRect(INT, INT, LPCRECT, LPCRECT) {
    return E_NOTIMPL;
}

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::AdjustRect(LPRECT) { return E_NOTIMPL; }

HRESULT CTestContainer98Item::XOleInPlaceSiteWindowless::OnDefWindowMessage(UINT, WPARAM, LPARAM,
                                                                            LRESULT* result) {
    if (!result) return E_POINTER;
    *result = 0;
    // Default processing belongs to the message the view is dispatching, whatever was passed in.
    return AfxGuarded([&] {
        CTestContainer98View* view = owner()->ActiveView();
        // Default processing works on the thread's current message. Without this test, a call made
        // while another window's message is being dispatched would process that message here.
        if (!view || !view->IsDispatchingMessage()) return E_UNEXPECTED;
        *result = view->DefaultForCurrentMessage();
        return S_OK;
    });
}
