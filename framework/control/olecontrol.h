// COleControl: the server side of an ActiveX control on a framework window.
//
// One object, one reference count and one identity answer IOleObject, IOleInPlaceObject (and
// IOleWindow), IOleInPlaceActiveObject, IOleControl, IViewObject2, IDispatch, IConnectionPoint-
// Container, IProvideClassInfo2, ISpecifyPropertyPages, IPersistStreamInit (and IPersistStream,
// IPersist), IPersistPropertyBag, IPersistStorage and IQuickActivate; every method runs guarded
// and answers an HRESULT. A derived class supplies its class identifier, its drawing and the
// string that names it where the registry does not (GetUserTypeNameID), and may change how its
// window is made (CreateControlWindow), whether it is a subclassed system control, which extents
// it accepts, which property pages it shows and how it pre-translates keys.
//
// Automation: the derived class's dispatch map, its dispatch and event interfaces named by
// InitializeIIDs in its constructor, type information from the module's type library. Stock
// properties live in StockProperties() and are listed in the dispatch map
// (DISP_STOCKPROP_ENABLED...); a control that lists Enabled has its windows disabled while it is
// false (EnableControlWindow), from each change, each load and the moment they are made. The
// connection points (the event interface and IPropertyNotifySink) are made when first asked for,
// so InitializeIIDs may come at any point of the constructor. IOleControl::FreezeEvents freezes
// the events FireEvent sends (the command target's one freeze count).
//
// Persistence: one exchange routine, DoPropExchange, serves stream, property bag, storage and
// reset (framework/control/propexchange.h). The base's own exchange, which a derived routine
// calls first, is the extent ("_ExtentX", "_ExtentY", HIMETRIC, the current extent as default;
// a loaded extent goes through OnSetExtent) and the stock properties its dispatch map lists,
// Enabled (bool "Enabled", default TRUE) and BackColor (colour "BackColor", default the system
// window colour); Font has no persistent form and is reset to its default description by
// OnResetState. InitNew runs OnResetState. Load and InitNew leave the control clean; a stock
// property's put marks it modified (IsDirty S_OK) until a Save that clears it.
//
// Quick activation: QuickActivate sets the client site (its ambients are read), advises the
// view sink, connects the event sink and the property-notification sink and answers their
// cookies with the misc status; a container structure up to and including pBindHost suffices.
//
// Window: in-place activation makes the control's window in the site's window at the position
// the site gives. A CReflectorWnd sits in between when the container does not clip the control
// (ambient AutoClip false) or when a subclassed control's container does not reflect
// notifications (ambient MessageReflect false). Deactivation hides the window; it is made again
// only when it is gone, and ends with Close or the object.
//
// Ambient properties are read from the client site's IDispatch; without one, or without the
// property, the getters answer the documented defaults.
#pragma once
#include <ole2.h>
#include <olectl.h>
#include <memory>
#include <vector>
#include "framework/control/propexchange.h"
#include "framework/control/reflector.h"
#include "framework/control/stock_properties.h"
#include "framework/core/comptr.h"
#include "framework/core/cstring.h"
#include "framework/core/variant.h"
#include "framework/ole/class_info.h"
#include "framework/win/gdi.h"
#include "framework/win/dialogwnd.h"
#include "framework/win/wnd.h"

class COleControl : public CDialogWnd, public CStockPropertyHost {
    DECLARE_DYNAMIC(COleControl)
public:
    COleControl();  // keeps the module loaded while it lives
    ~COleControl() override;

    // Identity.
    virtual HRESULT GetClassID(LPCLSID clsid) = 0;
    // OLEMISC flags for the content aspect: by default the class's registered MiscStatus.
    virtual DWORD GetMiscStatus();
    // The module's string resource naming the class, for when the registry names none: 0, none.
    virtual UINT GetUserTypeNameID();

    // Drawing: into the window's paint DC, or into any DC a container hands IViewObject::Draw.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);
    // Selects the stock font into dc (the default one when the control holds none yet), whether
    // or not the dispatch map lists Font; answers the font it replaced, to select back.
    HGDIOBJ SelectStockFont(HDC dc);

    // Optional behaviours a control asks for.
    enum ControlFlags : DWORD {
        clipPaintDC = 0x2,  // painting is clipped to the invalid rectangle
    };
    virtual DWORD GetControlFlags();  // clipPaintDC

    // The window.
    virtual BOOL CreateControlWindow(HWND parent, const CRect& position, const CRect* clip);
    virtual void ReparentControlWindow(HWND outer, HWND parent);
    // A control whose window is a system window class (its PreCreateWindow names the class).
    virtual BOOL IsSubclassedControl();  // FALSE
    // Class, style and extended style of the control's window before it is made.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    // The container asks for an extent in HIMETRIC; the control may change it or refuse (FALSE).
    virtual BOOL OnSetExtent(LPSIZEL size);
    // Sets the control's size in pixels, telling the site when it is active in place.
    BOOL SetControlSize(int cx, int cy);
    // The control's size in pixels, from its extent.
    CSize GetControlSize() const;

    // Activation. Keys reach the window's PreTranslateMessage through TranslateAccelerator.
    virtual HRESULT OnActivateInPlace(BOOL uiActivate, LPMSG msg);
    BOOL IsInPlaceActive() const { return m_bInPlaceActive; }
    BOOL IsUIActive() const { return m_bUIActive; }
    // The Properties verb: the pages of GetPropertyPageIDs in a property frame.
    virtual HRESULT OnProperties(LPMSG msg, HWND parent, LPCRECT position);
    virtual std::vector<CLSID> GetPropertyPageIDs();  // none
    // The page list as ISpecifyPropertyPages reads it; valid until the next call.
    const CLSID* GetPropPageIDs(ULONG& count);

    // Automation.
    CStockProperties& StockProperties() { return m_stock; }

    // Persistence.
    virtual void DoPropExchange(CPropExchange* pPX);
    virtual void OnResetState();  // every property its default
    void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }

    // Container notifications.
    virtual void OnAmbientPropertyChange(DISPID dispid);
    virtual void OnGetControlInfo(LPCONTROLINFO info);  // no mnemonics
    virtual void OnMnemonic(LPMSG msg);
    void OnFontChanged() override;
    // The stock Enabled changed: the control's windows follow it. An override calls this first.
    void OnEnabledChanged() override;
    virtual void OnSetClientSite();  // after the site changed; the ambient state is read

    // Repaints the window, or tells the view sink that the picture changed.
    void InvalidateControl();

    // Ambient properties.
    // The ambient property converted to type; FALSE when the container has none or it does not convert.
    BOOL GetAmbientProperty(DISPID dispid, VARTYPE type, Variant& value);
    CString AmbientDisplayName();
    BOOL AmbientUserMode();         // TRUE
    BOOL AmbientUIDead();           // FALSE
    BOOL AmbientShowHatching();     // TRUE
    BOOL AmbientShowGrabHandles();  // TRUE
    BOOL AmbientAutoClip();         // TRUE
    BOOL AmbientMessageReflect();   // FALSE
    OLE_COLOR AmbientBackColor();   // the system's window colour
    OLE_COLOR AmbientForeColor();   // the system's window text colour
    LPFONTDISP AmbientFont();       // a reference for the caller, or null

    IOleClientSite* GetClientSite() const { return m_pClientSite.get(); }

protected:
    IUnknown* GetInterfaceHook(const IID* iid) override;

    // Closes the control: deactivates, destroys its windows, lets go of the site.
    void OnClose();
    HRESULT OnInPlaceDeactivate();
    HRESULT OnUIDeactivate();
    void SetObjectRects(const CRect& position, const CRect& clip);
    // The window the container holds: the reflector when there is one, else the control's.
    HWND GetOuterWindow() const;
    // Makes the control's window (from PreCreateWindow) in parent at rect.
    BOOL CreateWindowForControl(HWND parent, const CRect& rect);
    BOOL NeedsReflector();
    void DestroyControlWindows();

    void OnPaint();
    // Enables or disables the control's windows for the stock Enabled (a disabled control takes no
    // input; the keyboard focus inside it moves to the container's window); a control with windows
    // of its own inside its window extends it.
    virtual void EnableControlWindow(BOOL enabled);

    // The extent part of the base's exchange, for a control whose own property sits at a stock
    // DISPID that the base would otherwise exchange as the stock one.
    void ExchangeExtent(CPropExchange* pPX);

    std::unique_ptr<CReflectorWnd> m_pReflect;
    CPoint m_ptOffset;  // the control's window inside the reflector
    CRect m_rcPos;      // in the container's window

    DECLARE_MESSAGE_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_CONNECTION_MAP()

private:
    HRESULT DoVerb(LONG verb, LPMSG msg, HWND parent, LPCRECT position);
    // The registry's user type of the class, else the module's string of GetUserTypeNameID.
    HRESULT GetUserType(DWORD form, LPOLESTR* type);
    HRESULT SetExtent(DWORD aspect, SIZEL* size);
    HRESULT Draw(DWORD aspect, HDC dc, LPCRECTL bounds);
    void SetClientSite(IOleClientSite* site);
    void ReadAmbientState();
    IOleAdviseHolder* AdviseHolder();
    void SendViewChange();
    CLSID ClassID();
    PropExchangeRoutine Exchange();
    void ExchangeStockProps(CPropExchange* pPX);
    // The windows as the stock Enabled says, once they exist.
    void ApplyEnabled();
    bool ListsStockProperty(DISPID dispid) const;
    // After a load: the control is clean and shows what it loaded.
    HRESULT Loaded(HRESULT hr);
    HRESULT Saved(HRESULT hr, BOOL clearDirty);
    HRESULT GetSizeMax(ULARGE_INTEGER* size);
    HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control);
    DWORD Connect(const IID* iid, IUnknown* sink);

    class XOleObject : public NestedInterface<COleControl, IOleObject> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP SetClientSite(IOleClientSite* site) override;
        STDMETHODIMP GetClientSite(IOleClientSite** site) override;
        STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
        STDMETHODIMP Close(DWORD saveOption) override;
        STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
        STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
        STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
        STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
        STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* activeSite, LONG index, HWND parent,
                            LPCRECT position) override;
        STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
        STDMETHODIMP Update() override;
        STDMETHODIMP IsUpToDate() override;
        STDMETHODIMP GetUserClassID(CLSID* clsid) override;
        STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
        STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
        STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
        STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
        STDMETHODIMP Unadvise(DWORD connection) override;
        STDMETHODIMP EnumAdvise(IEnumSTATDATA** advises) override;
        STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
        STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;
    };
    class XOleInPlaceObject : public NestedInterface<COleControl, IOleInPlaceObject> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetWindow(HWND* hwnd) override;
        STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
        STDMETHODIMP InPlaceDeactivate() override;
        STDMETHODIMP UIDeactivate() override;
        STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
        STDMETHODIMP ReactivateAndUndo() override;
    };
    class XOleInPlaceActiveObject : public NestedInterface<COleControl, IOleInPlaceActiveObject> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetWindow(HWND* hwnd) override;
        STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
        STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
        STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
        STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
        STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
        STDMETHODIMP EnableModeless(BOOL enable) override;
    };
    class XOleControl : public NestedInterface<COleControl, IOleControl> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
        STDMETHODIMP OnMnemonic(MSG* msg) override;
        STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
        STDMETHODIMP FreezeEvents(BOOL freeze) override;
    };
    class XViewObject : public NestedInterface<COleControl, IViewObject2> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* target, HDC targetDC,
                          HDC dc, LPCRECTL bounds, LPCRECTL metafileBounds,
                          BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR contArg) override;
        STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* target,
                                 HDC targetDC, LOGPALETTE** colors) override;
        STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
        STDMETHODIMP Unfreeze(DWORD freeze) override;
        STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
        STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
        STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* target, LPSIZEL size) override;
    };

    class XPersistStreamInit : public NestedInterface<COleControl, IPersistStreamInit> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetClassID(CLSID* clsid) override;
        STDMETHODIMP IsDirty() override;
        STDMETHODIMP Load(IStream* stream) override;
        STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
        STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
        STDMETHODIMP InitNew() override;
    };
    class XPersistPropertyBag : public NestedInterface<COleControl, IPersistPropertyBag> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetClassID(CLSID* clsid) override;
        STDMETHODIMP InitNew() override;
        STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
        STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
    };
    class XPersistStorage : public NestedInterface<COleControl, IPersistStorage> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetClassID(CLSID* clsid) override;
        STDMETHODIMP IsDirty() override;
        STDMETHODIMP InitNew(IStorage* storage) override;
        STDMETHODIMP Load(IStorage* storage) override;
        STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
        STDMETHODIMP SaveCompleted(IStorage* storage) override;
        STDMETHODIMP HandsOffStorage() override;
    };
    class XQuickActivate : public NestedInterface<COleControl, IQuickActivate> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override;
        STDMETHODIMP SetContentExtent(LPSIZEL size) override;
        STDMETHODIMP GetContentExtent(LPSIZEL size) override;
    };

    XOleObject m_xOleObject{this};
    XOleInPlaceObject m_xOleInPlaceObject{this};
    XOleInPlaceActiveObject m_xOleInPlaceActiveObject{this};
    XOleControl m_xOleControl{this};
    XViewObject m_xViewObject{this};
    XProvideClassInfo2<COleControl> m_xProvideClassInfo{this};
    XSpecifyPropertyPages<COleControl> m_xSpecifyPropertyPages{this};
    XPersistStreamInit m_xPersistStreamInit{this};
    XPersistPropertyBag m_xPersistPropertyBag{this};
    XPersistStorage m_xPersistStorage{this};
    XQuickActivate m_xQuickActivate{this};

    CStockProperties m_stock{*this, *this};
    std::vector<CLSID> m_pageIDs;
    BOOL m_bModified = FALSE;

    ComPtr<IOleClientSite> m_pClientSite;
    ComPtr<IDispatch> m_pAmbientDispatch;
    ComPtr<IOleInPlaceSite> m_pInPlaceSite;
    ComPtr<IOleInPlaceFrame> m_pInPlaceFrame;
    ComPtr<IOleInPlaceUIWindow> m_pInPlaceDoc;
    ComPtr<IOleAdviseHolder> m_pOleAdviseHolder;
    ComPtr<IAdviseSink> m_pViewAdviseSink;
    DWORD m_dwViewAspects = 0;
    DWORD m_dwViewAdviseFlags = 0;
    DWORD m_nViewFreezes = 0;
    SIZEL m_sizeExtent;  // HIMETRIC
    BOOL m_bInPlaceActive = FALSE;
    BOOL m_bUIActive = FALSE;
    BOOL m_bUserMode = TRUE;
    BOOL m_bUIDead = FALSE;
};
