// The container's record of one hosted control: creation from a class identifier, the sites
// handed to the control, initial state from the page, event and property-change sinks, size
// from the control's extent, in-place activation in the view's window, and the teardown.
#pragma once
#include <ocidl.h>
#include <urlmon.h>
#include "framework/comptr.h"
#include "framework/cstring.h"
#include "framework/geometry.h"
#include "framework/oleitem.h"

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

    // Every view of the document repaints.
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
    // The event sink answers the event interface, known only from the control's type information.
    IUnknown* GetInterfaceHook(const IID* iid) override;

    // The control's default source interface into the event interface; E_FAIL for a class
    // without a default interface.
    HRESULT ReadTypeInfo();
    // Hands the control its sinks and ambient values at once; TRUE when the control took them.
    BOOL TryQuickActivate();
    // Initialises the control's state from persistObject as persistIID says.
    HRESULT InitControlState(REFIID persistIID, IUnknown* persistObject);

    // One connection of a sink to the control; the point is kept when the item advised itself.
    struct SinkConnection {
        ComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
    };
    void Connect(IConnectionPointContainer* source, REFIID iid, IUnknown* sink, SinkConnection& connection);
    void Disconnect(IConnectionPointContainer* source, REFIID iid, SinkConnection& connection);

    BOOL m_bDisplayAsDefault = FALSE;
    BOOL m_bWindowless = FALSE;
    SinkConnection m_eventConnection;
    SinkConnection m_propertyNotifyConnection;
    CRect m_rect{0, 0, 200, 200};
    ComPtr<IOleControl> m_pOleControl;
    ComPtr<IOleInPlaceObjectWindowless> m_pInPlaceObjectWindowless;
    DWORD m_dwMiscStatus = 0;
    IID m_iidEvents = IID_NULL;
    CString m_strDisplayName;
    ComPtr<IBindHost> m_pBindHost;

    // Events have no effect on the container: every one is accepted.
    class XEventSink : public NestedInterface<CTestContainer98Item, IDispatch> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argError) override;
    };
    // Every property change is accepted and every edit granted.
    class XPropertyNotifySink : public NestedInterface<CTestContainer98Item, IPropertyNotifySink> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP OnChanged(DISPID dispid) override;
        STDMETHODIMP OnRequestEdit(DISPID dispid) override;
    };
    XEventSink m_xEventSink{this};
    XPropertyNotifySink m_xPropertyNotifySink{this};

    DECLARE_INTERFACE_MAP()
};
