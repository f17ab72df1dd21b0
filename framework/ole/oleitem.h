// OLE client items: one embedded object of a COleDocument, with the item's own client site,
// advise sink and in-place site as nested interfaces of its interface map. A derived item adds
// interfaces in its own map and can answer some through these nested objects.
//
// Observable sequence towards the object: FinishCreate connects the advise sinks
// (IViewObject::SetAdvise, IOleObject::Advise), tells the object the host names, marks it a
// contained object and puts the item in the loaded state; DoVerb runs IOleObject::DoVerb with
// the view's window and the item's rectangle (OnGetItemPosition); the object's in-place site
// calls drive the item's state and its virtual notifications; Release disconnects the sinks,
// closes the object and releases it and the item's storage.
#pragma once
#include <ole2.h>
#include <oleidl.h>
#include "framework/core/cmdtarget.h"
#include "framework/core/comptr.h"
#include "framework/core/cstring.h"
#include "framework/win/geometry.h"

class COleDocument;
class CView;
class CInPlaceFrame;

enum OLE_NOTIFICATION {
    OLE_CHANGED = 0,  // the object's view or data changed; param: the aspect
    OLE_SAVED = 1,
    OLE_CLOSED = 2,
    OLE_RENAMED = 3,
    OLE_CHANGED_STATE = 4,   // param: the new item state
    OLE_CHANGED_ASPECT = 5,  // param: the new draw aspect
};

class COleClientItem : public CCmdTarget {
    DECLARE_DYNAMIC(COleClientItem)
public:
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };

    // Adds the item to the document (AddItem) when one is given.
    explicit COleClientItem(COleDocument* containerDoc = nullptr);
    ~COleClientItem() override;

    COleDocument* GetDocument() const { return m_pDocument; }
    ItemState GetItemState() const { return m_nItemState; }
    // The view in which the item was last activated by a verb, or null once that view has left
    // the item's document (it does when it ends) or the item has left it. Without a view the
    // in-place site answers GetWindow and GetWindowContext with E_FAIL and CanInPlaceActivate
    // with S_FALSE.
    CView* GetActiveView() const { return m_pView; }
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
    DWORD GetItemNumber() const { return m_dwItemNumber; }
    IStorage* GetStorage() const { return m_lpStorage.get(); }
    // The frame object given to the in-place object, while it is in place.
    CInPlaceFrame* GetInPlaceFrame() const { return m_pInPlaceFrame; }

    // Disconnects the advise sinks, closes the object with option, releases the object and the
    // item's storage; the item is then empty.
    virtual void Release(OLECLOSE option = OLECLOSE_NOSAVE);
    // Release, then with autoDelete the item leaves its document and is freed (it lives on
    // while the object still holds one of its interfaces).
    void Delete(BOOL autoDelete = TRUE);
    // IOleObject::Close; an item still in place or open afterwards is returned to loaded.
    void Close(OLECLOSE option = OLECLOSE_SAVEIFDIRTY);
    // IOleObject::DoVerb in the view's window at the item's rectangle; FALSE when it failed.
    BOOL DoVerb(LONG verb, CView* view, LPMSG msg = nullptr);
    // Leaves the UI-active state (IOleInPlaceObject::UIDeactivate).
    void DeactivateUI();
    // Leaves the in-place state (IOleInPlaceObject::InPlaceDeactivate).
    void Deactivate();
    // The object's extent in HIMETRIC for aspect (the item's draw aspect by default), from
    // IOleObject::GetExtent or else IViewObject2::GetExtent; FALSE when it has none.
    BOOL GetExtent(LPSIZE size, DVASPECT aspect = DVASPECT(-1));

    ComPtr<IOleObject> m_lpObject;  // the object, released by Release

protected:
    // Gives the item a number no item of its document has had.
    DWORD GetNewItemNumber();
    // Makes the item's storage on the document's OLE storage; throws COleException.
    void GetItemStorage();
    // Ends the creation of m_lpObject begun with result. Fails when result failed or the object
    // lacks IViewObject2: Release (the virtual one) then, and FALSE.
    virtual BOOL FinishCreate(SCODE result);

    // Notifications from the advise sink and from state changes.
    virtual void OnChange(OLE_NOTIFICATION code, DWORD param);
    // The item's rectangle in the view's client coordinates; the view's client area by default.
    virtual void OnGetItemPosition(CRect& position);
    // The rectangle the object is clipped to; the view's client area by default.
    virtual void OnGetClipRect(CRect& clip);
    virtual void OnActivate();                   // in place: active state
    virtual void OnActivateUI();                 // UI-active state
    virtual void OnDeactivateUI(BOOL undoable);  // back to the active state
    virtual void OnDeactivate();                 // back to the loaded state; in-place pointers dropped
    // The object moved or resized itself: passes the rectangles to it (SetObjectRects).
    virtual BOOL OnChangeItemPosition(const CRect& position);
    virtual BOOL OnScrollBy(CSize amount);  // FALSE: the container does not scroll
    virtual void OnDiscardUndoState();
    virtual void OnDeactivateAndUndo();  // DeactivateUI

    void SetItemState(ItemState state);  // notifies OLE_CHANGED_STATE when it changes

    class XOleClientSite : public NestedInterface<COleClientItem, IOleClientSite> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP SaveObject() override;
        STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
        STDMETHODIMP GetContainer(IOleContainer** container) override;
        STDMETHODIMP ShowObject() override;
        STDMETHODIMP OnShowWindow(BOOL show) override;
        STDMETHODIMP RequestNewObjectLayout() override;
    };
    class XAdviseSink : public NestedInterface<COleClientItem, IAdviseSink> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP_(void) OnDataChange(FORMATETC* format, STGMEDIUM* medium) override;
        STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG index) override;
        STDMETHODIMP_(void) OnRename(IMoniker* moniker) override;
        STDMETHODIMP_(void) OnSave() override;
        STDMETHODIMP_(void) OnClose() override;
    };
    class XOleIPSite : public NestedInterface<COleClientItem, IOleInPlaceSite> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetWindow(HWND* phwnd) override;
        STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
        STDMETHODIMP CanInPlaceActivate() override;
        STDMETHODIMP OnInPlaceActivate() override;
        STDMETHODIMP OnUIActivate() override;
        STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT position,
                                      LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) override;
        STDMETHODIMP Scroll(SIZE amount) override;
        STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
        STDMETHODIMP OnInPlaceDeactivate() override;
        STDMETHODIMP DiscardUndoState() override;
        STDMETHODIMP DeactivateAndUndo() override;
        STDMETHODIMP OnPosRectChange(LPCRECT position) override;
    };
    XOleClientSite m_xOleClientSite{this};
    XAdviseSink m_xAdviseSink{this};
    XOleIPSite m_xOleIPSite{this};

    DECLARE_INTERFACE_MAP()

    COleDocument* m_pDocument = nullptr;
    CView* m_pView = nullptr;
    ItemState m_nItemState = emptyState;
    DVASPECT m_nDrawAspect = DVASPECT_CONTENT;
    DWORD m_dwItemNumber = 0;
    ComPtr<IStorage> m_lpStorage;
    ComPtr<IViewObject2> m_lpViewObject;
    ComPtr<IOleInPlaceObject> m_lpInPlaceObject;
    DWORD m_dwConnection = 0;  // IOleObject::Advise cookie

private:
    void ReleaseInPlace();
    CInPlaceFrame* m_pInPlaceFrame = nullptr;  // one reference while in place
    CString m_strStorageName;
    friend class COleDocument;
};
