// The container's record of one hosted control: creation from a class identifier, the sites
// handed to the control, initial state from the page, event and property-change sinks, size
// from the control's extent, in-place activation in the view's window, and the teardown.
#pragma once
#include <ocidl.h>
#include <servprov.h>
#include <urlmon.h>
#include "framework/core/comptr.h"
#include "framework/core/cstring.h"
#include "framework/core/handles.h"
#include "framework/win/geometry.h"
#include "framework/ole/oleitem.h"

class CTestContainer98Doc;
class CTestContainer98View;

class CTestContainer98Item : public COleClientItem {
    DECLARE_DYNAMIC(CTestContainer98Item)
public:
    // Enters the item in doc; a new item is 200 x 200 pixels at the view's origin.
    explicit CTestContainer98Item(CTestContainer98Doc* doc);
    ~CTestContainer98Item() override;

    CTestContainer98Doc* GetDocument() const;
    // The container view in which the item was activated, or null.
    CTestContainer98View* GetContainerView() const;

    // Creates the control and initialises it from persistObject (see the document's
    // CreateControlItem); FALSE with the control released when any step fails. name is unused.
    BOOL CreateControl(REFCLSID clsid, const char* name, REFIID persistIID, IUnknown* persistObject);

    // Every view of the document repaints; nothing when the repaint cannot be arranged.
    void InvalidateItem();
    // Takes the control's extent as the item's size while the item is not in place.
    void UpdateSizeFromExtent();
    const CRect& GetRect() const { return m_rect; }
    DWORD GetMiscStatus() const { return m_dwMiscStatus; }
    // The control's default event interface, IID_NULL when it has none.
    const IID& GetEventInterface() const { return m_iidEvents; }

    BOOL ShouldActivateWhenVisible();
    BOOL CanUIActivate();
    BOOL ActsLikeButton() const;
    BOOL IsInPlaceActive() const;
    BOOL IsUIActive() const;

    // Whether the control is the default button; the control hears of a change.
    void SetDisplayAsDefault(BOOL displayAsDefault);
    BOOL IsDisplayAsDefault() const { return m_bDisplayAsDefault; }
    // The control's own window while it is active in place with one; null otherwise.
    HWND ControlWindow() const;
    // The control is active without a window of its own.
    BOOL IsWindowless() const { return m_bWindowless; }
    // The control got or lost the keyboard focus: the view keeps track.
    void NotifyFocus(BOOL gotFocus);
    // The item's bind host, made on first demand; null when it cannot be made. No reference added.
    IBindHost* EnsureBindHost();
    // Leaves the in-place state; repaints unless noRedraw.
    void DeactivateInPlace(BOOL noRedraw);

    // Closes the control without saving, ends both connections and releases the control.
    void Release(OLECLOSE option = OLECLOSE_NOSAVE) override;

protected:
    void OnChange(OLE_NOTIFICATION code, DWORD param) override;
    void OnGetItemPosition(CRect& position) override;
    void OnDeactivateUI(BOOL undoable) override;
    void OnGetClipRect(CRect& clip) override;
    void OnActivateUI() override;
    void OnDeactivate() override;
    BOOL OnChangeItemPosition(const CRect& position) override;
    BOOL FinishCreate(SCODE result) override;
    // The event sink answers the event interface, known only from the control's type
    // information; the extended in-place sites and advise sink only when the document offers them.
    IUnknown* GetInterfaceHook(const IID* iid) override;

    // The control's default source interface into the event interface; E_FAIL for a class
    // without a default interface.
    HRESULT ReadTypeInfo();
    // Hands the control its sinks and ambient values at once; TRUE when the control took them.
    BOOL TryQuickActivate();
    // CoCreateInstance of the control for IOleObject into m_lpObject.
    HRESULT CreateObject(REFCLSID clsid, DWORD contexts);
    // Initialises the control's state from persistObject as persistIID says.
    HRESULT InitControlState(REFIID persistIID, IUnknown* persistObject);

    // One connection of a sink to the control, by its cookie (0 when not connected); the control
    // holds a reference on the sink while connected.
    void Connect(REFIID iid, IUnknown* sink, DWORD& cookie);
    void Disconnect(REFIID iid, IUnknown* sink, DWORD& cookie);

    // The view the item is in place in, with its window; null when it is not active in a view.
    CTestContainer98View* ActiveView() const;
    // Property frame over the control's own pages.
    HRESULT ShowPropertyFrame();
    // The control activates in place, with or without a window of its own.
    HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags);
    // The view's context lent to the control, clipped to the item; one at a time.
    HRESULT GetWindowlessDC(const RECT* rect, HDC* dc);
    HRESULT ReleaseWindowlessDC();
    // Repaints of the view, never outside the item.
    HRESULT InvalidateWindowless(const RECT* rect, BOOL erase);
    HRESULT InvalidateWindowlessRgn(HRGN region, BOOL erase);

    BOOL m_bDisplayAsDefault = FALSE;
    BOOL m_bWindowless = FALSE;
    DWORD m_dwEventCookie = 0;
    DWORD m_dwPropertyNotifyCookie = 0;
    CRect m_rect{0, 0, 200, 200};
    ComPtr<IOleControl> m_pOleControl;
    ComPtr<IOleInPlaceObjectWindowless> m_pInPlaceObjectWindowless;
    DWORD m_dwMiscStatus = 0;
    IID m_iidEvents = IID_NULL;
    CString m_strDisplayName;
    WindowDC m_dcWindowless;  // lent to the windowless control; empty while none is lent
    ComPtr<IBindHost> m_pBindHost;

    // The item's bind host is its one service.
    class XServiceProvider : public NestedInterface<CTestContainer98Item, IServiceProvider> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** ppv) override;
    };
    // Events have no effect on the container: every one is accepted.
    class XEventSink : public NestedInterface<CTestContainer98Item, IDispatch> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argError) override;
    };
    // Every property change is accepted and every edit granted.
    class XPropertyNotifySink : public NestedInterface<CTestContainer98Item, IPropertyNotifySink> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP OnChanged(DISPID dispid) override;
        STDMETHODIMP OnRequestEdit(DISPID dispid) override;
    };
    // Ambient properties from the document's table; DisplayAsDefault from the item.
    class XAmbientProperties : public NestedInterface<CTestContainer98Item, IDispatch> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argError) override;
    };
    // The framework's advise sink, and view status changes that change nothing.
    class XAdviseSinkEx : public NestedInterface<CTestContainer98Item, IAdviseSinkEx> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP_(void) OnDataChange(FORMATETC* format, STGMEDIUM* medium) override;
        STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG index) override;
        STDMETHODIMP_(void) OnRename(IMoniker* moniker) override;
        STDMETHODIMP_(void) OnSave() override;
        STDMETHODIMP_(void) OnClose() override;
        STDMETHODIMP_(void) OnViewStatusChange(DWORD status) override;
    };
    class XOleControlSite : public NestedInterface<CTestContainer98Item, IOleControlSite> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP OnControlInfoChanged() override;
        STDMETHODIMP LockInPlaceActive(BOOL lock) override;
        STDMETHODIMP GetExtendedControl(IDispatch** ppDisp) override;
        STDMETHODIMP TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
        STDMETHODIMP TranslateAccelerator(MSG* msg, DWORD modifiers) override;
        STDMETHODIMP OnFocus(BOOL gotFocus) override;
        STDMETHODIMP ShowPropertyFrame() override;
    };
    // Also the item's IOleInPlaceSiteEx; its in-place site part is the framework's.
    class XOleInPlaceSiteWindowless
        : public NestedInterface<CTestContainer98Item, IOleInPlaceSiteWindowless> {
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
        STDMETHODIMP OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
        STDMETHODIMP OnInPlaceDeactivateEx(BOOL noRedraw) override;
        STDMETHODIMP RequestUIActivate() override;
        STDMETHODIMP CanWindowlessActivate() override;
        STDMETHODIMP GetCapture() override;
        STDMETHODIMP SetCapture(BOOL capture) override;
        STDMETHODIMP GetFocus() override;
        STDMETHODIMP SetFocus(BOOL focus) override;
        STDMETHODIMP GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
        STDMETHODIMP ReleaseDC(HDC dc) override;
        STDMETHODIMP InvalidateRect(LPCRECT rect, BOOL erase) override;
        STDMETHODIMP InvalidateRgn(HRGN region, BOOL erase) override;
        STDMETHODIMP ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
        STDMETHODIMP AdjustRect(LPRECT rect) override;
        STDMETHODIMP OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    };
    XServiceProvider m_xServiceProvider{this};
    XEventSink m_xEventSink{this};
    XPropertyNotifySink m_xPropertyNotifySink{this};
    XAmbientProperties m_xAmbientProperties{this};
    XAdviseSinkEx m_xAdviseSinkEx{this};
    XOleControlSite m_xOleControlSite{this};
    XOleInPlaceSiteWindowless m_xOleInPlaceSiteWindowless{this};

    DECLARE_INTERFACE_MAP()
};
