#include "container/item.h"

#include <olectl.h>
#include "container/ambient_property.h"
#include "container/bind_host.h"
#include "container/control_safety.h"
#include "container/document.h"
#include "container/error_log.h"
#include "container/stage_clock.h"
#include "container/view.h"
#include "framework/core/exceptions.h"
#include "framework/win/gdi.h"
#include "framework/ole/connection.h"

IMPLEMENT_DYNAMIC(CTestContainer98Item, COleClientItem)

// After the interfaces of GetInterfaceHook, before the framework's sites.
BEGIN_INTERFACE_MAP(CTestContainer98Item, COleClientItem)
INTERFACE_PART(IID_IServiceProvider, m_xServiceProvider)
INTERFACE_PART(IID_IPropertyNotifySink, m_xPropertyNotifySink)
INTERFACE_PART(IID_IDispatch, m_xAmbientProperties)
INTERFACE_PART(IID_IOleControlSite, m_xOleControlSite)
END_INTERFACE_MAP()

namespace {

constexpr LPARAM kHintItemChanged = 1;
constexpr DWORD kControlContexts = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
// The fields up to the bind host (56 bytes in 32-bit processes); the rest stay unsent.
constexpr ULONG kQuickContainerSize = offsetof(QACONTAINER, pBindHost) + sizeof(IBindHost*);
constexpr ULONG kQuickControlSize = 24;
static_assert(sizeof(void*) != 4 || kQuickContainerSize == 56, "QACONTAINER");
static_assert(sizeof(QACONTROL) == kQuickControlSize, "QACONTROL");

// Ambient values that quick activation hands over as flags.
struct AmbientFlag {
    DISPID dispid;
    DWORD flag;
};
// TryQuickActivate sets the flag of each ambient that is in the document's table with a non-zero
// low byte, so VARIANT_TRUE (0xFFFF) counts as set and a missing record as clear.
constexpr AmbientFlag kAmbientFlags[] = {
    {DISPID_AMBIENT_SHOWHATCHING, QACONTAINER_SHOWHATCHING},
    {DISPID_AMBIENT_SHOWGRABHANDLES, QACONTAINER_SHOWGRABHANDLES},
    {DISPID_AMBIENT_USERMODE, QACONTAINER_USERMODE},
    {DISPID_AMBIENT_DISPLAYASDEFAULT, QACONTAINER_DISPLAYASDEFAULT},
    {DISPID_AMBIENT_UIDEAD, QACONTAINER_UIDEAD},
    {DISPID_AMBIENT_AUTOCLIP, QACONTAINER_AUTOCLIP},
    {DISPID_AMBIENT_MESSAGEREFLECT, QACONTAINER_MESSAGEREFLECT},
    {DISPID_AMBIENT_SUPPORTSMNEMONICS, QACONTAINER_SUPPORTSMNEMONICS},
};

// The type attributes of a type, released on every way out.
class TypeAttr {
public:
    // Takes no reference on info, which must outlive this object. After a failed call m_attr stays
    // null and nothing is released, so Result() has to be checked before operator-> is used.
    explicit TypeAttr(ITypeInfo* info) : m_info(info) { m_hr = info->GetTypeAttr(&m_attr); }
    ~TypeAttr() {
        if (m_attr) m_info->ReleaseTypeAttr(m_attr);
    }
    TypeAttr(const TypeAttr&) = delete;
    TypeAttr& operator=(const TypeAttr&) = delete;
    HRESULT Result() const { return m_hr; }
    const TYPEATTR* operator->() const { return m_attr; }

private:
    ITypeInfo* m_info;
    TYPEATTR* m_attr = nullptr;
    HRESULT m_hr;
};

// The HREFTYPE has a meaning only within the type info that issued it, so both calls go to
// classInfo.
HRESULT ReferencedTypeInfo(ITypeInfo* classInfo, UINT index, ComPtr<ITypeInfo>& out) {
    HREFTYPE ref = 0;
    HRESULT hr = classInfo->GetRefTypeOfImplType(index, &ref);
    if (FAILED(hr)) return hr;
    return classInfo->GetRefTypeInfo(ref, out.put());
}

// A null object or a failed call gives 0, which callers read as a control with no special status
// bits.
DWORD MiscStatusOf(IOleObject* object, DVASPECT aspect) {
    DWORD status = 0;
    if (object && FAILED(object->GetMiscStatus(aspect, &status))) status = 0;
    return status;
}

}  // namespace

CTestContainer98Item::CTestContainer98Item(CTestContainer98Doc* doc) : COleClientItem(doc) {}

// Release runs here because a virtual call made from the base destructor would no longer reach
// this class's override, and the sinks and pointers it uses would be gone.
CTestContainer98Item::~CTestContainer98Item() {
    if (m_lpObject) Release();
}

// The constructor accepts no other document type, so the downcast holds. The result can be null,
// and callers test for it.
CTestContainer98Doc* CTestContainer98Item::GetDocument() const {
    return static_cast<CTestContainer98Doc*>(COleClientItem::GetDocument());
}

CTestContainer98View* CTestContainer98Item::GetContainerView() const {
    CView* active = GetActiveView();  // forgotten by the item when the view leaves the document
    if (!active || !active->IsKindOf(RUNTIME_CLASS(CTestContainer98View))) return nullptr;
    return static_cast<CTestContainer98View*>(active);
}

BOOL CTestContainer98Item::CreateControl(REFCLSID clsid, const char*, REFIID persistIID,
                                         IUnknown* persistObject) {
    GetNewItemNumber();
    GetItemStorage();

    // The page is untrusted: a class not marked safe for its data is made only in process, so
    // that naming it starts no program, and a control that refuses the data never sees it, nor a site.
    const bool askControl = IsEqualIID(persistIID, IID_IPropertyBag) && !IsMarkedSafeForInitializing(clsid);
    const DWORD contexts = askControl ? InProcessContexts(kControlContexts) : kControlContexts;
    HRESULT hr = CreateObject(clsid, contexts);
    if (SUCCEEDED(hr)) m_strDisplayName.Empty();
    if (SUCCEEDED(hr) && askControl && !AcceptsUntrustedData(m_lpObject.get())) hr = E_ACCESSDENIED;
    if (SUCCEEDED(hr)) hr = ReadTypeInfo();

    BOOL quick = FALSE;
    if (SUCCEEDED(hr)) {
        quick = TryQuickActivate();
        if (!quick) {
            m_dwMiscStatus = MiscStatusOf(m_lpObject.get(), DVASPECT_CONTENT);
            if (m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST)
                hr = m_lpObject->SetClientSite(&m_xOleClientSite);
        }
    }
    if (SUCCEEDED(hr)) hr = InitControlState(persistIID, persistObject);
    if (SUCCEEDED(hr) && !quick && !(m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST))
        hr = m_lpObject->SetClientSite(&m_xOleClientSite);
    return FinishCreate(hr);
}

HRESULT CTestContainer98Item::CreateObject(REFCLSID clsid, DWORD contexts) {
    StageTimer timed(Stage::controlCreation);
    return CoCreateInstance(clsid, nullptr, contexts, IID_IOleObject, m_lpObject.put_void());
}

HRESULT CTestContainer98Item::InitControlState(REFIID persistIID, IUnknown* persistObject) {
    StageTimer timed(Stage::stateLoad);
    if (IsEqualIID(persistIID, IID_NULL)) {
        if (auto stream = QueryAs<IPersistStreamInit>(m_lpObject.get(), IID_IPersistStreamInit)) {
            HRESULT hr = stream->InitNew();
            return hr == E_NOTIMPL ? S_OK : hr;
        }
        if (auto storage = QueryAs<IPersistStorage>(m_lpObject.get(), IID_IPersistStorage))
            return storage->InitNew(m_lpStorage.get());
        return S_OK;
    }
    if (IsEqualIID(persistIID, IID_IPropertyBag)) {
        auto bag = QueryAs<IPropertyBag>(persistObject, IID_IPropertyBag);
        ComPtr<IErrorLog> errorLog;
        HRESULT hr = CreateSilentErrorLog(IID_IErrorLog, errorLog.put_void());
        if (FAILED(hr)) return hr;
        auto persist = QueryAs<IPersistPropertyBag>(m_lpObject.get(), IID_IPersistPropertyBag);
        if (!persist || !bag) return E_NOINTERFACE;
        return persist->Load(bag.get(), errorLog.get());
    }
    if (IsEqualIID(persistIID, IID_IStream)) {
        auto stream = QueryAs<IStream>(persistObject, IID_IStream);
        if (!stream) return E_NOINTERFACE;
        if (auto persist = QueryAs<IPersistStreamInit>(m_lpObject.get(), IID_IPersistStreamInit))
            return persist->Load(stream.get());
        if (auto persist = QueryAs<IPersistStream>(m_lpObject.get(), IID_IPersistStream))
            return persist->Load(stream.get());
        return E_NOINTERFACE;
    }
    if (IsEqualIID(persistIID, IID_IStorage)) {
        auto storage = QueryAs<IStorage>(persistObject, IID_IStorage);
        auto persist = QueryAs<IPersistStorage>(m_lpObject.get(), IID_IPersistStorage);
        if (!storage || !persist) return E_NOINTERFACE;
        HRESULT hr = storage->CopyTo(0, nullptr, nullptr, m_lpStorage.get());
        return SUCCEEDED(hr) ? persist->Load(m_lpStorage.get()) : hr;
    }
    return S_OK;
}

HRESULT CTestContainer98Item::ReadTypeInfo() {
    auto provider = QueryAs<IProvideClassInfo>(m_lpObject.get(), IID_IProvideClassInfo);
    if (!provider) return S_OK;
    ComPtr<ITypeInfo> classInfo;
    HRESULT hr = provider->GetClassInfo(classInfo.put());
    if (FAILED(hr)) return hr;
    if (!classInfo) return E_FAIL;
    TypeAttr classAttr(classInfo.get());
    if (FAILED(classAttr.Result())) return classAttr.Result();

    bool foundSource = false, foundDefault = false;
    for (UINT index = 0; index < classAttr->cImplTypes && !(foundSource && foundDefault); ++index) {
        INT flags = 0;
        if (FAILED(classInfo->GetImplTypeFlags(index, &flags))) continue;
        const INT kind = flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE | IMPLTYPEFLAG_FRESTRICTED);
        if (kind == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) && !foundSource) {
            ComPtr<ITypeInfo> source;
            hr = ReferencedTypeInfo(classInfo.get(), index, source);
            if (FAILED(hr)) return hr;
            TypeAttr sourceAttr(source.get());
            if (FAILED(sourceAttr.Result())) return sourceAttr.Result();
            m_iidEvents = sourceAttr->guid;
            foundSource = true;
        } else if (kind == IMPLTYPEFLAG_FDEFAULT && !foundDefault) {
            ComPtr<ITypeInfo> defaultInterface;
            hr = ReferencedTypeInfo(classInfo.get(), index, defaultInterface);
            if (FAILED(hr)) return hr;
            foundDefault = true;
        }
    }
    return foundDefault ? S_OK : E_FAIL;
}

BOOL CTestContainer98Item::TryQuickActivate() {
    CTestContainer98Doc* doc = GetDocument();
    if (!doc || !doc->GetUseQuickActivate()) return FALSE;
    auto quick = QueryAs<IQuickActivate>(m_lpObject.get(), IID_IQuickActivate);
    if (!quick) return FALSE;

    auto ambient = [doc](DISPID dispid) -> const VARIANT* {
        const CAmbientProperty* property = doc->LookupAmbient(dispid);
        return property ? &property->GetValue() : nullptr;
    };
    auto ambient32 = [&](DISPID dispid) -> DWORD {
        const VARIANT* value = ambient(dispid);
        return value ? V_UI4(value) : 0;
    };

    QACONTAINER container{};
    container.cbSize = kQuickContainerSize;
    container.pClientSite = &m_xOleClientSite;
    container.pPropertyNotifySink = &m_xPropertyNotifySink;
    container.pUnkEventSink = &m_xEventSink;
    for (const AmbientFlag& entry : kAmbientFlags) {
        const VARIANT* value = ambient(entry.dispid);
        if (value && V_UI1(value)) container.dwAmbientFlags |= entry.flag;
    }
    container.colorFore = ambient32(DISPID_AMBIENT_FORECOLOR);
    container.colorBack = ambient32(DISPID_AMBIENT_BACKCOLOR);
    ComPtr<IFont> font;
    if (const VARIANT* value = ambient(DISPID_AMBIENT_FONT))
        font = QueryAs<IFont>(V_UNKNOWN(value), IID_IFont);
    container.pFont = font.get();
    container.dwAppearance = ambient32(DISPID_AMBIENT_APPEARANCE);
    container.lcid = LONG(ambient32(DISPID_AMBIENT_LOCALEID));
    container.pBindHost = EnsureBindHost();

    QACONTROL control{};
    control.cbSize = kQuickControlSize;
    if (FAILED(quick->QuickActivate(&container, &control))) return FALSE;
    m_dwMiscStatus = control.dwMiscStatus;
    m_dwEventCookie = control.dwEventCookie;
    m_dwPropertyNotifyCookie = control.dwPropNotifyCookie;
    return TRUE;
}

BOOL CTestContainer98Item::FinishCreate(SCODE result) {
    if (!COleClientItem::FinishCreate(result)) return FALSE;
    m_pOleControl = QueryAs<IOleControl>(m_lpObject.get(), IID_IOleControl);
    if (!m_dwEventCookie && !IsEqualIID(m_iidEvents, IID_NULL))
        Connect(m_iidEvents, &m_xEventSink, m_dwEventCookie);
    if (!m_dwPropertyNotifyCookie)
        Connect(IID_IPropertyNotifySink, &m_xPropertyNotifySink, m_dwPropertyNotifyCookie);
    m_dwMiscStatus = MiscStatusOf(m_lpObject.get(), DVASPECT_CONTENT);
    UpdateSizeFromExtent();
    if (ShouldActivateWhenVisible()) {
        CTestContainer98Doc* doc = GetDocument();
        const bool hidden = doc && doc->GetUserMode() && (m_dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME);
        StageTimer timed(Stage::inPlaceActivation);
        DoVerb(hidden ? OLEIVERB_HIDE : OLEIVERB_INPLACEACTIVATE, doc ? doc->FirstContainerView() : nullptr,
               nullptr);
    }
    return TRUE;
}

void CTestContainer98Item::Connect(REFIID iid, IUnknown* sink, DWORD& cookie) {
    AfxConnectionAdvise(m_lpObject.get(), iid, sink, TRUE, &cookie);
}

void CTestContainer98Item::Disconnect(REFIID iid, IUnknown* sink, DWORD& cookie) {
    if (!cookie) return;
    AfxConnectionUnadvise(m_lpObject.get(), iid, sink, TRUE, cookie);
    cookie = 0;
}

void CTestContainer98Item::Release(OLECLOSE option) {
    if (m_nItemState == openState || m_nItemState == activeState || m_nItemState == activeUIState)
        Close(OLECLOSE_NOSAVE);
    m_pInPlaceObjectWindowless.reset();
    m_pOleControl.reset();
    m_dcWindowless.reset();  // a context still lent goes back to the view's window
    Disconnect(m_iidEvents, &m_xEventSink, m_dwEventCookie);
    Disconnect(IID_IPropertyNotifySink, &m_xPropertyNotifySink, m_dwPropertyNotifyCookie);
    // The view must not route input to an item that has no control any more.
    if (CTestContainer98View* view = GetContainerView()) {
        view->OnItemFocus(this, FALSE);
        view->ReleaseCaptureFor(this);
    }
    // The control's module stays loaded for the next page: the plug-in frees it at its shutdown.
    COleClientItem::Release(option);
}

void CTestContainer98Item::InvalidateItem() {
    // A repaint that cannot be arranged is left out: state changes and the teardown go on.
    if (CTestContainer98Doc* doc = GetDocument())
        AfxGuarded([&] { doc->UpdateAllViews(nullptr, kHintItemChanged, this); });
}

void CTestContainer98Item::UpdateSizeFromExtent() {
    SIZE extent = {0, 0};
    if (!GetExtent(&extent)) return;
    const SIZE pixels = HimetricToPixels(extent);
    const int width = pixels.cx, height = pixels.cy;
    if ((width == m_rect.Width() && height == m_rect.Height()) || IsInPlaceActive()) return;
    InvalidateItem();
    m_rect.right = m_rect.left + width;
    m_rect.bottom = m_rect.top + height;
    InvalidateItem();
    if (CTestContainer98Doc* doc = GetDocument()) doc->SetModifiedFlag();
}

BOOL CTestContainer98Item::ShouldActivateWhenVisible() {
    const DWORD status = MiscStatusOf(m_lpObject.get(), GetDrawAspect());
    if (!(status & OLEMISC_ACTIVATEWHENVISIBLE)) return FALSE;
    CTestContainer98Doc* doc = GetDocument();
    if ((status & OLEMISC_IGNOREACTIVATEWHENVISIBLE) && doc && doc->GetHonorIgnoreActivateWhenVisible())
        return FALSE;
    return TRUE;
}

BOOL CTestContainer98Item::CanUIActivate() {
    return !(MiscStatusOf(m_lpObject.get(), DVASPECT_CONTENT) & OLEMISC_NOUIACTIVATE);
}

BOOL CTestContainer98Item::ActsLikeButton() const { return (m_dwMiscStatus & OLEMISC_ACTSLIKEBUTTON) != 0; }

BOOL CTestContainer98Item::IsInPlaceActive() const {
    return m_nItemState == activeState || m_nItemState == activeUIState;
}

BOOL CTestContainer98Item::IsUIActive() const { return m_nItemState == activeUIState; }

HWND CTestContainer98Item::ControlWindow() const {
    if (!IsInPlaceActive() || m_bWindowless) return nullptr;
    auto window = QueryAs<IOleWindow>(m_lpObject.get(), IID_IOleWindow);
    HWND control = nullptr;
    return window && SUCCEEDED(window->GetWindow(&control)) ? control : nullptr;
}

void CTestContainer98Item::SetDisplayAsDefault(BOOL displayAsDefault) {
    // Negation reduces both values to true or false, so going from 1 to 5 is no change.
    const bool changed = !m_bDisplayAsDefault != !displayAsDefault;
    // Stored before the notification, because the control may ask for the new value from within
    // that call.
    m_bDisplayAsDefault = displayAsDefault;
    if (changed && m_pOleControl) m_pOleControl->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYASDEFAULT);
}

void CTestContainer98Item::NotifyFocus(BOOL gotFocus) {
    if (CTestContainer98View* view = GetContainerView()) view->OnItemFocus(this, gotFocus);
}

// The item keeps the one reference and callers borrow it. After a failure the pointer is cleared,
// so the next call tries again.
IBindHost* CTestContainer98Item::EnsureBindHost() {
    if (!m_pBindHost && FAILED(CreateBindHost(IID_IBindHost, m_pBindHost.put_void()))) m_pBindHost.reset();
    return m_pBindHost.get();
}

void CTestContainer98Item::DeactivateInPlace(BOOL noRedraw) {
    if (m_bWindowless) {
        // Focus is taken away while the windowless interface is still held, and only if this item
        // has it, so another item's focus stays.
        if (CTestContainer98View* view = GetContainerView())
            if (view->FocusItem() == this) view->ClearFocus();
        m_bWindowless = FALSE;
        m_pInPlaceObjectWindowless.reset();
    }
    if (!noRedraw) InvalidateItem();
    // The qualified call is needed: an unqualified OnDeactivate would come back to this method
    // without end.
    COleClientItem::OnDeactivate();
}

void CTestContainer98Item::OnChange(OLE_NOTIFICATION code, DWORD param) {
    COleClientItem::OnChange(code, param);
    switch (code) {
    case OLE_CHANGED:
        // Repaints even if the size stays the same, in which case UpdateSizeFromExtent returns
        // without a repaint.
        InvalidateItem();
        UpdateSizeFromExtent();
        break;
    case OLE_CHANGED_STATE:
    case OLE_CHANGED_ASPECT: InvalidateItem(); break;
    default: break;
    }
}

void CTestContainer98Item::OnGetItemPosition(CRect& position) { position = m_rect; }

void CTestContainer98Item::OnDeactivateUI(BOOL undoable) {
    COleClientItem::OnDeactivateUI(undoable);
    // A control that does not stay active while visible is closed entirely once it loses its UI,
    // saving changed data; others remain active in place.
    if (!ShouldActivateWhenVisible()) Close(OLECLOSE_SAVEIFDIRTY);
}

void CTestContainer98Item::OnGetClipRect(CRect& clip) { clip = m_rect; }

void CTestContainer98Item::OnActivateUI() {
    if (CTestContainer98Doc* doc = GetDocument()) {
        // Keeps one item UI-active at a time. The items are gathered first because DeactivateUI
        // can close an item, which should not happen in the middle of the walk.
        std::vector<COleClientItem*> others;
        for (POSITION pos = doc->GetStartPosition(); pos;) {
            COleClientItem* item = doc->GetNextClientItem(pos);
            if (item != this && item->GetItemState() == activeUIState) others.push_back(item);
        }
        for (COleClientItem* item : others) item->DeactivateUI();
    }
    COleClientItem::OnActivateUI();
}

void CTestContainer98Item::OnDeactivate() { DeactivateInPlace(FALSE); }

BOOL CTestContainer98Item::OnChangeItemPosition(const CRect& position) {
    // The control is clipped to the item, so its clip rectangle is the new item rectangle too.
    const CRect old = m_rect;
    // Set ahead of the base call, which may ask for the position through OnGetItemPosition and
    // OnGetClipRect.
    m_rect = position;
    const BOOL moved = COleClientItem::OnChangeItemPosition(position);
    // The old rectangle returns so that a refused move changes nothing and an accepted one first
    // repaints the area left behind.
    m_rect = old;
    if (!moved) return FALSE;
    InvalidateItem();
    m_rect = position;
    InvalidateItem();
    if (CTestContainer98Doc* doc = GetDocument()) doc->SetModifiedFlag();
    return TRUE;
}

IUnknown* CTestContainer98Item::GetInterfaceHook(const IID* iid) {
    // The IID_NULL test keeps a control without events from having a query for IID_NULL answered
    // with the sink.
    if (!IsEqualIID(m_iidEvents, IID_NULL) && IsEqualIID(*iid, m_iidEvents)) return &m_xEventSink;
    const bool inPlaceSite =
        IsEqualIID(*iid, IID_IOleInPlaceSiteEx) || IsEqualIID(*iid, IID_IOleInPlaceSiteWindowless);
    if (inPlaceSite || IsEqualIID(*iid, IID_IAdviseSinkEx)) {
        CTestContainer98Doc* doc = GetDocument();
        if (!doc || !doc->OffersSiteInterface(*iid)) return nullptr;  // no table holds them: refused
        // One object answers both extended in-place site identifiers. The plain IOleInPlaceSite is
        // not matched here and goes on to the framework.
        return inPlaceSite ? static_cast<IUnknown*>(&m_xOleInPlaceSiteWindowless) : &m_xAdviseSinkEx;
    }
    return COleClientItem::GetInterfaceHook(iid);
}
