#include "framework/ole/oleitem.h"

#include "framework/win/app.h"
#include "framework/core/exceptions.h"
#include "framework/win/frame.h"
#include "framework/ole/inplaceframe.h"
#include "framework/ole/oledoc.h"
#include "framework/win/view.h"

IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)

BEGIN_INTERFACE_MAP(COleClientItem, CCmdTarget)
INTERFACE_PART(IID_IOleClientSite, m_xOleClientSite)
INTERFACE_PART(IID_IAdviseSink, m_xAdviseSink)
INTERFACE_PART(IID_IOleWindow, m_xOleIPSite)
INTERFACE_PART(IID_IOleInPlaceSite, m_xOleIPSite)
END_INTERFACE_MAP()

COleClientItem::COleClientItem(COleDocument* containerDoc) {
    InternalAddRef();  // its keeper's (the document's or the creator's), given back by Delete
    if (!containerDoc) return;
    // A document that could not list the item in full must not keep it: the item never existed.
    const HRESULT listed = AfxGuarded([&] {
        containerDoc->AddItem(this);
        return S_OK;
    });
    if (FAILED(listed)) {
        containerDoc->RemoveItem(this);
        AfxThrowStatusException(listed);
    }
}

COleClientItem::~COleClientItem() {
    // The derived part is already destroyed at this point, so a derived Release is not reached and
    // this class's version is named outright. The test skips it when Delete or Release has already
    // emptied the item.
    if (m_lpObject || m_lpStorage) COleClientItem::Release();
    if (m_pDocument) m_pDocument->RemoveItem(this);
}

DWORD COleClientItem::GetNewItemNumber() {
    m_dwItemNumber = m_pDocument ? m_pDocument->GetNextItemNumber() : 1;
    return m_dwItemNumber;
}

void COleClientItem::GetItemStorage() {
    if (m_lpStorage) return;
    // Zero means that no number has been given yet; a number set earlier is kept, and so is the
    // element name made from it.
    if (!m_dwItemNumber) GetNewItemNumber();
    if (!m_pDocument || !m_pDocument->m_bCompoundFile) {
        m_lpStorage = AfxCreateMemoryStorage();
        return;
    }
    CString name;
    name.Format("Item %lu", static_cast<unsigned long>(m_dwItemNumber));
    // Item number 3 gets the element "Item 3" in the root storage. STGM_CREATE replaces an element
    // that already has this name.
    HRESULT hr = m_pDocument->GetRootStorage()->CreateStorage(
        name.ToWide().c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, m_lpStorage.put());
    if (FAILED(hr)) AfxThrowOleException(hr);
    // The name is recorded only once the element exists, so Delete destroys no element that this
    // item did not make.
    m_strStorageName = name;
}

BOOL COleClientItem::FinishCreate(SCODE result) {
    if (SUCCEEDED(result) && m_lpObject)
        m_lpViewObject = QueryAs<IViewObject2>(m_lpObject.get(), IID_IViewObject2);
    if (FAILED(result) || !m_lpViewObject) {
        Release();
        return FALSE;
    }
    m_lpViewObject->SetAdvise(m_nDrawAspect, 0, &m_xAdviseSink);
    if (FAILED(m_lpObject->Advise(&m_xAdviseSink, &m_dwConnection))) m_dwConnection = 0;
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    m_lpObject->SetHostNames(CString(AfxGetAppName()).ToWide().c_str(), title.ToWide().c_str());
    OleSetContainedObject(m_lpObject.get(), TRUE);
    SetItemState(loadedState);
    return TRUE;
}

void COleClientItem::Release(OLECLOSE option) {
    if (m_lpObject && m_dwConnection) m_lpObject->Unadvise(m_dwConnection);
    m_dwConnection = 0;
    if (m_lpViewObject) {
        m_lpViewObject->SetAdvise(m_nDrawAspect, 0, nullptr);
        m_lpViewObject.reset();
    }
    if (m_lpObject) {
        m_lpObject->Close(option);
        ReleaseInPlace();
        m_lpObject.reset();
    }
    ReleaseInPlace();
    m_lpStorage.reset();
    m_nItemState = emptyState;
}

void COleClientItem::Delete(BOOL autoDelete) {
    // The item must let go of its sub-storage before the element is destroyed in the root storage.
    Release();
    // The element goes with the document's storage when its name cannot be converted.
    if (m_pDocument && !m_strStorageName.IsEmpty())
        AfxGuarded(
            [this] { m_pDocument->GetRootStorage()->DestroyElement(m_strStorageName.ToWide().c_str()); });
    // Without autoDelete the item lives on, and the empty name keeps a second Delete from
    // destroying the element again.
    m_strStorageName.Empty();
    if (!autoDelete) return;
    if (m_pDocument) m_pDocument->RemoveItem(this);
    // This gives up the item's own reference and may free it, so no member may be touched
    // afterwards. RemoveItem has cleared m_pDocument, so the destructor does not remove the item
    // again.
    InternalRelease();
}

void COleClientItem::Close(OLECLOSE option) {
    if (!m_lpObject) return;
    m_lpObject->Close(option);
    // An object that did not report its deactivation while closing still ends up loaded.
    if (m_nItemState == activeState || m_nItemState == activeUIState) OnDeactivate();
    // OnDeactivate has already turned the in-place states into loaded, so this concerns only an
    // object open in its own window.
    if (m_nItemState == openState) SetItemState(loadedState);
}

BOOL COleClientItem::DoVerb(LONG verb, CView* view, LPMSG msg) {
    if (!m_lpObject) return FALSE;
    // The view is stored before the verb runs, because the object calls the in-place site during
    // DoVerb and the answers come from m_pView. A null view keeps the one used last.
    if (view) m_pView = view;
    CRect position;
    OnGetItemPosition(position);
    HWND parent = m_pView ? m_pView->m_hWnd : nullptr;
    return SUCCEEDED(m_lpObject->DoVerb(verb, msg, &m_xOleClientSite, 0, parent, &position));
}

void COleClientItem::DeactivateUI() {
    if (m_nItemState != activeUIState) return;
    // The local pointer holds its own reference, since the object may report its deactivation
    // during the call and OnDeactivate then resets the member.
    if (ComPtr<IOleInPlaceObject> inPlace = m_lpInPlaceObject) inPlace->UIDeactivate();
    // An object that reported through OnUIDeactivate has already left this state; the notification
    // is made here only for one that did not.
    if (m_nItemState == activeUIState) OnDeactivateUI(FALSE);
}

void COleClientItem::Deactivate() {
    if (m_nItemState != activeState && m_nItemState != activeUIState) return;
    if (ComPtr<IOleInPlaceObject> inPlace = m_lpInPlaceObject) inPlace->InPlaceDeactivate();
    // Tested again for the same reason as in DeactivateUI: OnDeactivate runs here only if the
    // object did not report it during the call.
    if (m_nItemState == activeState || m_nItemState == activeUIState) OnDeactivate();
}

BOOL COleClientItem::GetExtent(LPSIZE size, DVASPECT aspect) {
    if (aspect == DVASPECT(-1)) aspect = m_nDrawAspect;
    SIZEL extent = {0, 0};
    // Only S_OK counts, so any other success code also falls through to the view object. When both
    // fail, size is left unwritten.
    if (m_lpObject && m_lpObject->GetExtent(aspect, &extent) == S_OK) {
        *size = extent;
        return TRUE;
    }
    if (m_lpViewObject && m_lpViewObject->GetExtent(aspect, -1, nullptr, &extent) == S_OK) {
        *size = extent;
        return TRUE;
    }
    return FALSE;
}

void COleClientItem::SetItemState(ItemState state) {
    if (m_nItemState == state) return;
    // The new state is stored before the notification, so an OnChange override that asks for the
    // state gets the new one.
    m_nItemState = state;
    OnChange(OLE_CHANGED_STATE, DWORD(state));
}

void COleClientItem::ReleaseInPlace() {
    m_lpInPlaceObject.reset();
    if (CInPlaceFrame* frame = m_pInPlaceFrame) {
        // Cleared before the release so that the item no longer refers to the frame. An object
        // still holding the frame interface can keep it alive, and the frame needs only its window
        // handle, not the item.
        m_pInPlaceFrame = nullptr;
        frame->InternalRelease();
    }
}

void COleClientItem::OnChange(OLE_NOTIFICATION code, DWORD) {
    // Only a changed view and a save mark the document modified; a rename, a close or a change of
    // state does not.
    if ((code == OLE_CHANGED || code == OLE_SAVED) && m_pDocument) m_pDocument->SetModifiedFlag();
}

void COleClientItem::OnGetItemPosition(CRect& position) {
    position = CRect();
    if (m_pView && m_pView->m_hWnd) m_pView->GetClientRect(position);
}

void COleClientItem::OnGetClipRect(CRect& clip) {
    clip = CRect();
    if (m_pView && m_pView->m_hWnd) m_pView->GetClientRect(clip);
}

void COleClientItem::OnActivate() { SetItemState(activeState); }

void COleClientItem::OnActivateUI() { SetItemState(activeUIState); }

void COleClientItem::OnDeactivateUI(BOOL) { SetItemState(activeState); }

void COleClientItem::OnDeactivate() {
    // The in-place pointers go before the state changes, so a handler of the loaded state finds
    // none of them.
    ReleaseInPlace();
    SetItemState(loadedState);
}

BOOL COleClientItem::OnChangeItemPosition(const CRect& position) {
    // Without an in-place object there is nothing to pass the rectangles to, and the site answers
    // E_FAIL.
    if (!m_lpInPlaceObject) return FALSE;
    CRect clip;
    OnGetClipRect(clip);
    return SUCCEEDED(m_lpInPlaceObject->SetObjectRects(position, clip));
}

BOOL COleClientItem::OnScrollBy(CSize) { return FALSE; }

void COleClientItem::OnDiscardUndoState() {}

void COleClientItem::OnDeactivateAndUndo() { DeactivateUI(); }

// Client site, advise sink and in-place site: every body runs guarded, since the item's
// notifications run container code that may throw.

HRESULT COleClientItem::XOleClientSite::SaveObject() {
    return AfxGuarded([this]() -> HRESULT {
        COleClientItem* item = owner();
        if (!item->m_lpObject) return E_FAIL;
        auto persist = QueryAs<IPersistStorage>(item->m_lpObject.get(), IID_IPersistStorage);
        if (!persist || !item->m_lpStorage) return S_OK;  // nothing the item could keep
        HRESULT hr = OleSave(persist.get(), item->m_lpStorage.get(), TRUE);
        persist->SaveCompleted(nullptr);
        return hr;
    });
}

HRESULT COleClientItem::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (!moniker) return E_POINTER;
    *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT COleClientItem::XOleClientSite::GetContainer(IOleContainer** container) {
    if (!container) return E_POINTER;
    *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT COleClientItem::XOleClientSite::ShowObject() { return S_OK; }

HRESULT COleClientItem::XOleClientSite::OnShowWindow(BOOL show) {
    return AfxGuarded([this, show] {
        COleClientItem* item = owner();
        // Only loaded and open are exchanged here. An item in place keeps its state, whichever
        // value show has.
        if (show && item->m_nItemState == loadedState) item->SetItemState(openState);
        if (!show && item->m_nItemState == openState) item->SetItemState(loadedState);
        return S_OK;
    });
}

HRESULT COleClientItem::XOleClientSite::RequestNewObjectLayout() { return E_NOTIMPL; }

void COleClientItem::XAdviseSink::OnDataChange(FORMATETC*, STGMEDIUM*) {}

void COleClientItem::XAdviseSink::OnViewChange(DWORD aspect, LONG) {
    // The sink's methods return nothing, so the result of the guarded call is dropped.
    AfxGuarded([this, aspect] { owner()->OnChange(OLE_CHANGED, aspect); });
}

void COleClientItem::XAdviseSink::OnRename(IMoniker*) {
    AfxGuarded([this] { owner()->OnChange(OLE_RENAMED, 0); });
}

void COleClientItem::XAdviseSink::OnSave() {
    AfxGuarded([this] { owner()->OnChange(OLE_SAVED, 0); });
}

void COleClientItem::XAdviseSink::OnClose() {
    AfxGuarded([this] {
        COleClientItem* item = owner();
        // An open item becomes loaded before OLE_CLOSED is sent. An item in place is left to
        // OnInPlaceDeactivate or to the check in Close.
        if (item->m_nItemState == openState) item->SetItemState(loadedState);
        item->OnChange(OLE_CLOSED, 0);
    });
}

HRESULT COleClientItem::XOleIPSite::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    CView* view = owner()->m_pView;
    *phwnd = view ? view->m_hWnd : nullptr;
    return *phwnd ? S_OK : E_FAIL;
}

HRESULT COleClientItem::XOleIPSite::ContextSensitiveHelp(BOOL) { return S_OK; }

HRESULT COleClientItem::XOleIPSite::CanInPlaceActivate() {
    COleClientItem* item = owner();
    // Only the content aspect can be shown in place; an item drawn as an icon, for example, is
    // refused with S_FALSE.
    bool canShow = item->m_pView && item->m_pView->m_hWnd && item->m_nDrawAspect == DVASPECT_CONTENT;
    return canShow ? S_OK : S_FALSE;
}

HRESULT COleClientItem::XOleIPSite::OnInPlaceActivate() {
    return AfxGuarded([this] {
        COleClientItem* item = owner();
        item->m_lpInPlaceObject = QueryAs<IOleInPlaceObject>(item->m_lpObject.get(), IID_IOleInPlaceObject);
        item->OnActivate();
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::OnUIActivate() {
    return AfxGuarded([this] {
        owner()->OnActivateUI();
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                                     LPRECT position, LPRECT clip,
                                                     LPOLEINPLACEFRAMEINFO frameInfo) {
    if (!frame || !doc || !position || !clip) return E_POINTER;
    *frame = nullptr;
    *doc = nullptr;
    return AfxGuarded([&]() -> HRESULT {
        COleClientItem* item = owner();
        if (!item->m_pView || !item->m_pView->m_hWnd) return E_FAIL;

        CRect itemPosition, itemClip;
        item->OnGetItemPosition(itemPosition);
        item->OnGetClipRect(itemClip);
        *position = itemPosition;
        *clip = itemClip;

        if (!item->m_pInPlaceFrame) {
            CFrameWnd* frameWnd = item->m_pView->GetParentFrame();
            HWND frameWindow = frameWnd ? frameWnd->m_hWnd : GetAncestor(item->m_pView->m_hWnd, GA_ROOT);
            item->m_pInPlaceFrame = new CInPlaceFrame(frameWindow);
            item->m_pInPlaceFrame->InternalAddRef();  // the item's, given back when it leaves the place
        }
        *frame = item->m_pInPlaceFrame->GetFrameInterface();
        (*frame)->AddRef();

        if (frameInfo) {
            frameInfo->fMDIApp = FALSE;
            frameInfo->hwndFrame = item->m_pInPlaceFrame->GetWindow();
            frameInfo->haccel = nullptr;
            frameInfo->cAccelEntries = 0;
        }
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::Scroll(SIZE amount) {
    // S_FALSE reports that nothing was scrolled, which is the answer unless OnScrollBy is
    // overridden.
    return AfxGuarded([this, amount] { return owner()->OnScrollBy(CSize(amount)) ? S_OK : S_FALSE; });
}

HRESULT COleClientItem::XOleIPSite::OnUIDeactivate(BOOL undoable) {
    return AfxGuarded([this, undoable] {
        owner()->OnDeactivateUI(undoable);
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::OnInPlaceDeactivate() {
    return AfxGuarded([this] {
        // The object's own report; when it comes during Deactivate or Close, their later state
        // checks find nothing left to do.
        owner()->OnDeactivate();
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::DiscardUndoState() {
    return AfxGuarded([this] {
        owner()->OnDiscardUndoState();
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::DeactivateAndUndo() {
    return AfxGuarded([this] {
        owner()->OnDeactivateAndUndo();
        return S_OK;
    });
}

HRESULT COleClientItem::XOleIPSite::OnPosRectChange(LPCRECT position) {
    if (!position) return E_INVALIDARG;
    // By default the object gets back the rectangle it asked for, together with the current clip;
    // an override can choose another one or refuse.
    return AfxGuarded(
        [this, position] { return owner()->OnChangeItemPosition(CRect(*position)) ? S_OK : E_FAIL; });
}
