#include "framework/control/olecontrol.h"

#include "framework/core/exceptions.h"
#include "framework/core/handles.h"
#include "framework/core/variant.h"
#include "framework/win/app.h"
#include "framework/win/gdi.h"
#include "framework/win/msgmap.h"

IMPLEMENT_DYNAMIC(COleControl, CDialogWnd)

BEGIN_MESSAGE_MAP(COleControl, CDialogWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(COleControl, CDialogWnd)
INTERFACE_PART(IID_IOleObject, m_xOleObject)
INTERFACE_PART(IID_IOleWindow, m_xOleInPlaceObject)
INTERFACE_PART(IID_IOleInPlaceObject, m_xOleInPlaceObject)
INTERFACE_PART(IID_IOleInPlaceActiveObject, m_xOleInPlaceActiveObject)
INTERFACE_PART(IID_IOleControl, m_xOleControl)
INTERFACE_PART(IID_IViewObject, m_xViewObject)
INTERFACE_PART(IID_IViewObject2, m_xViewObject)
INTERFACE_PART(IID_IProvideClassInfo, m_xProvideClassInfo)
INTERFACE_PART(IID_IProvideClassInfo2, m_xProvideClassInfo)
INTERFACE_PART(IID_ISpecifyPropertyPages, m_xSpecifyPropertyPages)
INTERFACE_PART(IID_IPersist, m_xPersistStreamInit)
INTERFACE_PART(IID_IPersistStream, m_xPersistStreamInit)
INTERFACE_PART(IID_IPersistStreamInit, m_xPersistStreamInit)
INTERFACE_PART(IID_IPersistPropertyBag, m_xPersistPropertyBag)
INTERFACE_PART(IID_IPersistStorage, m_xPersistStorage)
INTERFACE_PART(IID_IQuickActivate, m_xQuickActivate)
END_INTERFACE_MAP()

BEGIN_CONNECTION_MAP(COleControl, CDialogWnd)
CONNECTION_EVENTS()
CONNECTION_PART(IID_IPropertyNotifySink)
END_CONNECTION_MAP()

namespace {

const char kControlClass[] = "AfxOleControl";

void RegisterControlClass() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kControlClass;
    AfxRegisterClass(&windowClass);
}

// Shows a window where it is, as it is in the Z order, without activating it.
constexpr UINT kShowInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;

}  // namespace

COleControl::COleControl() : m_sizeExtent{PixelsToHimetric({100, 50})} { EnableAutomation(); }

// The connection points are made at the first question for them, when the derived class has
// named its event interface.
IUnknown* COleControl::GetInterfaceHook(const IID* iid) {
    if (IsEqualIID(*iid, IID_IConnectionPointContainer)) EnableConnections();
    return CDialogWnd::GetInterfaceHook(iid);
}

COleControl::~COleControl() { DestroyControlWindows(); }

DWORD COleControl::GetMiscStatus() {
    DWORD status = 0;
    return SUCCEEDED(OleRegGetMiscStatus(ClassID(), DVASPECT_CONTENT, &status)) ? status : 0;
}

UINT COleControl::GetUserTypeNameID() { return 0; }

HRESULT COleControl::GetUserType(DWORD form, LPOLESTR* type) {
    const HRESULT registered = OleRegGetUserType(ClassID(), form, type);
    if (SUCCEEDED(registered)) return registered;
    const UINT id = GetUserTypeNameID();
    const wchar_t* text = nullptr;
    const int length = id ? LoadStringW(AfxGetInstanceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0) : 0;
    if (length <= 0 || !text) return registered;
    *type = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(wchar_t)));
    if (!*type) return E_OUTOFMEMORY;
    CopyMemory(*type, text, length * sizeof(wchar_t));
    (*type)[length] = L'\0';
    return S_OK;
}

CLSID COleControl::ClassID() {
    CLSID clsid = CLSID_NULL;
    GetClassID(&clsid);
    return clsid;
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

HGDIOBJ COleControl::SelectStockFont(HDC dc) {
    HFONT font = m_stock.GetFontHandle();
    return font ? ::SelectObject(dc, font) : nullptr;
}

DWORD COleControl::GetControlFlags() { return clipPaintDC; }

void COleControl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    const CRect invalid(dc.m_ps.rcPaint);
    if (GetControlFlags() & clipPaintDC)
        IntersectClipRect(dc, invalid.left, invalid.top, invalid.right, invalid.bottom);
    OnDraw(&dc, client, invalid);
}

BOOL COleControl::IsSubclassedControl() { return FALSE; }

BOOL COleControl::PreCreateWindow(CREATESTRUCTA& cs) {
    RegisterControlClass();
    cs.lpszClass = kControlClass;
    return TRUE;
}

HWND COleControl::GetOuterWindow() const {
    return m_pReflect && m_pReflect->m_hWnd ? m_pReflect->m_hWnd : m_hWnd;
}

BOOL COleControl::NeedsReflector() {
    return !AmbientAutoClip() || (IsSubclassedControl() && !AmbientMessageReflect());
}

BOOL COleControl::CreateWindowForControl(HWND parent, const CRect& rect) {
    CREATESTRUCTA cs{};
    cs.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    cs.hInstance = AfxGetInstanceHandle();
    cs.hwndParent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.lpszName = "";
    if (!PreCreateWindow(cs)) return FALSE;
    HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style & ~WS_VISIBLE, cs.x, cs.y,
                                  cs.cx, cs.cy, parent, nullptr, cs.hInstance, nullptr);
    return SubclassCreatedWindow(hwnd);
}

BOOL COleControl::CreateControlWindow(HWND parent, const CRect& position, const CRect* clip) {
    const CRect clipRect = clip ? *clip : position;
    if (m_hWnd) {
        HWND outer = GetOuterWindow();
        if (::GetParent(outer) != parent) ReparentControlWindow(outer, parent);
        ::SetWindowPos(outer, nullptr, 0, 0, 0, 0, kShowInPlace);
        SetObjectRects(position, clipRect);
        ::ShowWindow(m_hWnd, SW_SHOWNA);
        return TRUE;
    }
    if (NeedsReflector()) {
        if (!m_pReflect) m_pReflect.reset(new CReflectorWnd);
        if (!m_pReflect->m_hWnd && !m_pReflect->Create(clipRect, parent)) {
            m_pReflect.reset();
            return FALSE;
        }
        m_ptOffset = CPoint(position.left - clipRect.left, position.top - clipRect.top);
        const CRect inside(m_ptOffset.x, m_ptOffset.y, m_ptOffset.x + position.Width(),
                           m_ptOffset.y + position.Height());
        if (!CreateWindowForControl(m_pReflect->m_hWnd, inside)) {
            m_pReflect->DestroyWindow();
            m_pReflect.reset();
            return FALSE;
        }
        m_pReflect->SetControl(m_hWnd);
        ::ShowWindow(m_pReflect->m_hWnd, SW_SHOWNA);
    } else if (!CreateWindowForControl(parent, position)) {
        return FALSE;
    }
    m_rcPos = position;
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    OnFontChanged();
    return TRUE;
}

void COleControl::ReparentControlWindow(HWND outer, HWND parent) { ::SetParent(outer, parent); }

void COleControl::SetObjectRects(const CRect& position, const CRect& clip) {
    m_rcPos = position;
    if (!m_hWnd) return;
    if (m_pReflect && m_pReflect->m_hWnd) {
        ::MoveWindow(m_pReflect->m_hWnd, clip.left, clip.top, clip.Width(), clip.Height(), TRUE);
        m_ptOffset = CPoint(position.left - clip.left, position.top - clip.top);
        ::MoveWindow(m_hWnd, m_ptOffset.x, m_ptOffset.y, position.Width(), position.Height(), TRUE);
    } else {
        ::MoveWindow(m_hWnd, position.left, position.top, position.Width(), position.Height(), TRUE);
    }
}

void COleControl::DestroyControlWindows() {
    if (m_hWnd) DestroyWindow();
    if (m_pReflect && m_pReflect->m_hWnd) m_pReflect->DestroyWindow();
    m_pReflect.reset();
}

BOOL COleControl::OnSetExtent(LPSIZEL size) {
    m_sizeExtent = *size;
    return TRUE;
}

CSize COleControl::GetControlSize() const { return CSize(HimetricToPixels(m_sizeExtent)); }

BOOL COleControl::SetControlSize(int cx, int cy) {
    SIZEL extent = PixelsToHimetric({cx, cy});
    return SUCCEEDED(SetExtent(DVASPECT_CONTENT, &extent));
}

HRESULT COleControl::SetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    SIZEL requested = *size;
    if (!OnSetExtent(&requested)) return E_FAIL;
    if (m_bInPlaceActive && m_pInPlaceSite) {
        const CSize pixels = GetControlSize();
        CRect position(m_rcPos.left, m_rcPos.top, m_rcPos.left + pixels.cx, m_rcPos.top + pixels.cy);
        if (position != m_rcPos) m_pInPlaceSite->OnPosRectChange(&position);
    }
    SendViewChange();
    return S_OK;
}

HRESULT COleControl::OnActivateInPlace(BOOL uiActivate, LPMSG) {
    if (!m_bInPlaceActive) {
        if (!m_pClientSite) return E_UNEXPECTED;
        ComPtr<IOleInPlaceSite> site = m_pClientSite.query<IOleInPlaceSite>(IID_IOleInPlaceSite);
        if (!site) return E_NOINTERFACE;
        if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
        const HRESULT activated = site->OnInPlaceActivate();
        if (FAILED(activated)) return activated;
        HWND parent = nullptr;
        CRect position, clip;
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof frameInfo;
        HRESULT hr = site->GetWindow(&parent);
        if (SUCCEEDED(hr))
            hr = site->GetWindowContext(m_pInPlaceFrame.put(), m_pInPlaceDoc.put(), &position, &clip,
                                        &frameInfo);
        if (SUCCEEDED(hr) && !CreateControlWindow(parent, position, &clip)) hr = E_FAIL;
        if (SUCCEEDED(hr)) ApplyEnabled();
        if (FAILED(hr)) {
            m_pInPlaceFrame.reset();
            m_pInPlaceDoc.reset();
            site->OnInPlaceDeactivate();
            return hr;
        }
        m_pInPlaceSite = site;
        m_bInPlaceActive = TRUE;
    } else if (HWND outer = GetOuterWindow()) {
        ::ShowWindow(outer, SW_SHOWNA);
        ::ShowWindow(m_hWnd, SW_SHOWNA);
    }
    if (uiActivate && !m_bUIActive) {
        m_bUIActive = TRUE;
        m_pInPlaceSite->OnUIActivate();
        // The control has no menus or tools of its own: it asks for no border space.
        if (m_pInPlaceFrame) {
            m_pInPlaceFrame->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
            m_pInPlaceFrame->SetBorderSpace(nullptr);
        }
        if (m_pInPlaceDoc) {
            m_pInPlaceDoc->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
            m_pInPlaceDoc->SetBorderSpace(nullptr);
        }
        HWND focus = ::GetFocus();
        if (m_hWnd && focus != m_hWnd && !::IsChild(m_hWnd, focus)) ::SetFocus(m_hWnd);
    }
    return S_OK;
}

HRESULT COleControl::OnUIDeactivate() {
    if (!m_bUIActive) return S_OK;
    m_bUIActive = FALSE;
    if (m_pInPlaceFrame) m_pInPlaceFrame->SetActiveObject(nullptr, nullptr);
    if (m_pInPlaceDoc) m_pInPlaceDoc->SetActiveObject(nullptr, nullptr);
    if (m_pInPlaceSite) m_pInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT COleControl::OnInPlaceDeactivate() {
    if (!m_bInPlaceActive) return S_OK;
    OnUIDeactivate();
    if (HWND outer = GetOuterWindow()) ::ShowWindow(outer, SW_HIDE);
    m_bInPlaceActive = FALSE;
    m_pInPlaceFrame.reset();
    m_pInPlaceDoc.reset();
    ComPtr<IOleInPlaceSite> site;
    site.swap(m_pInPlaceSite);
    site->OnInPlaceDeactivate();
    return S_OK;
}

void COleControl::OnClose() {
    OnInPlaceDeactivate();
    DestroyControlWindows();
    if (m_pOleAdviseHolder) m_pOleAdviseHolder->SendOnClose();
    m_pOleAdviseHolder.reset();
    m_pViewAdviseSink.reset();
    SetClientSite(nullptr);
}

HRESULT COleControl::DoVerb(LONG verb, LPMSG msg, HWND parent, LPCRECT position) {
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE: return OnActivateInPlace(TRUE, msg);
    case OLEIVERB_INPLACEACTIVATE: return OnActivateInPlace(FALSE, msg);
    case OLEIVERB_HIDE:
        OnUIDeactivate();
        if (HWND outer = GetOuterWindow()) ::ShowWindow(outer, SW_HIDE);
        return S_OK;
    case OLEIVERB_PROPERTIES: return OnProperties(msg, parent, position);
    default:
        if (verb < 0) return E_NOTIMPL;
        // A verb the control does not know is its primary verb.
        const HRESULT hr = OnActivateInPlace(TRUE, msg);
        return FAILED(hr) ? hr : OLEOBJ_S_INVALIDVERB;
    }
}

std::vector<CLSID> COleControl::GetPropertyPageIDs() { return {}; }

const CLSID* COleControl::GetPropPageIDs(ULONG& count) {
    m_pageIDs = GetPropertyPageIDs();
    count = ULONG(m_pageIDs.size());
    return m_pageIDs.data();
}

HRESULT COleControl::OnProperties(LPMSG, HWND parent, LPCRECT) {
    std::vector<CLSID> pages = GetPropertyPageIDs();
    if (pages.empty()) return E_NOTIMPL;
    TaskMemory<OLECHAR> type;
    GetUserType(USERCLASSTYPE_SHORT, type.put());
    IUnknown* object = GetControllingUnknown();
    return OleCreatePropertyFrame(parent, 0, 0, type.get(), 1, &object, ULONG(pages.size()), pages.data(),
                                  GetUserDefaultLCID(), 0, nullptr);
}

void COleControl::SetClientSite(IOleClientSite* site) {
    m_pClientSite = site;
    m_pAmbientDispatch = m_pClientSite.query<IDispatch>(IID_IDispatch);
    ReadAmbientState();
    OnSetClientSite();
}

void COleControl::OnSetClientSite() {}

void COleControl::ReadAmbientState() {
    m_bUserMode = AmbientUserMode();
    m_bUIDead = AmbientUIDead();
}

void COleControl::OnAmbientPropertyChange(DISPID) {}
void COleControl::OnGetControlInfo(LPCONTROLINFO info) {
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
}
void COleControl::OnMnemonic(LPMSG) {}
void COleControl::OnFontChanged() {}

void COleControl::OnEnabledChanged() { ApplyEnabled(); }

// A window already in the state is left alone: on a real display, Wine's EnableWindow of an
// enabled form before its first layout leaves the form at its template's layout.
void COleControl::ApplyEnabled() {
    const bool enabled = m_stock.GetEnabled();
    if (m_hWnd && (::IsWindowEnabled(m_hWnd) != FALSE) != enabled) EnableControlWindow(enabled);
}

void COleControl::EnableControlWindow(BOOL enabled) {
    HWND focus = ::GetFocus();
    if (!enabled && focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        ::SetFocus(::GetParent(GetOuterWindow()));
    ::EnableWindow(m_hWnd, enabled);
}

IOleAdviseHolder* COleControl::AdviseHolder() {
    if (!m_pOleAdviseHolder) {
        const HRESULT hr = CreateOleAdviseHolder(m_pOleAdviseHolder.put());
        if (FAILED(hr)) AfxThrowStatusException(hr);
    }
    return m_pOleAdviseHolder.get();
}

void COleControl::SendViewChange() {
    if (m_pViewAdviseSink && (m_dwViewAspects & DVASPECT_CONTENT))
        m_pViewAdviseSink->OnViewChange(DVASPECT_CONTENT, -1);
}

void COleControl::InvalidateControl() {
    if (m_hWnd)
        Invalidate();
    else
        SendViewChange();
}

HRESULT COleControl::Draw(DWORD aspect, HDC dc, LPCRECTL bounds) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    const CRect rect(bounds->left, bounds->top, bounds->right, bounds->bottom);
    const int saved = SaveDC(dc);
    CDC cdc;
    cdc.Attach(dc);
    OnDraw(&cdc, rect, rect);
    cdc.Detach();
    RestoreDC(dc, saved);
    return S_OK;
}

BOOL COleControl::GetAmbientProperty(DISPID dispid, VARTYPE type, Variant& value) {
    value.put();
    if (!m_pAmbientDispatch) return FALSE;
    DISPPARAMS none{};
    Variant answer;
    if (FAILED(m_pAmbientDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                          answer.put(), nullptr, nullptr)))
        return FALSE;
    return SUCCEEDED(VariantChangeType(value.put(), answer.get(), 0, type));
}
