// COleControl: the server side of an ActiveX control on a framework window.
//
// One object, one reference count and one identity answer IOleObject, IOleInPlaceObject (and
// IOleWindow), IOleInPlaceActiveObject, IOleControl and IViewObject2; every method runs guarded
// and answers an HRESULT. A derived class supplies its class identifier and its drawing, and
// may change how its window is made (CreateControlWindow), whether it is a subclassed system
// control, which extents it accepts, which property pages it shows and how it pre-translates
// keys. Further interfaces (dispatch, events, persistence, quick activation) join the interface
// map of a derived layer or answer through GetInterfaceHook.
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
#include "framework/control/reflector.h"
#include "framework/core/comptr.h"
#include "framework/core/cstring.h"
#include "framework/core/variant.h"
#include "framework/win/gdi.h"
#include "framework/win/dialogwnd.h"
#include "framework/win/wnd.h"

class COleControl : public CDialogWnd {
    DECLARE_DYNAMIC(COleControl)
public:
    COleControl();  // keeps the module loaded while it lives
    ~COleControl() override;

    // Identity.
    virtual HRESULT GetClassID(LPCLSID clsid) = 0;
    // OLEMISC flags for the content aspect: by default the class's registered MiscStatus.
    virtual DWORD GetMiscStatus();

    // Drawing: into the window's paint DC, or into any DC a container hands IViewObject::Draw.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);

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

    // Container notifications.
    virtual void OnAmbientPropertyChange(DISPID dispid);
    virtual void OnGetControlInfo(LPCONTROLINFO info);  // no mnemonics
    virtual void OnMnemonic(LPMSG msg);
    virtual void OnFontChanged();
    virtual void OnSetClientSite();  // after the site changed; the ambient state is read
    int GetFreezeEvents() const { return m_nFreezeEvents; }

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

    std::unique_ptr<CReflectorWnd> m_pReflect;
    CPoint m_ptOffset;  // the control's window inside the reflector
    CRect m_rcPos;      // in the container's window

    DECLARE_MESSAGE_MAP()
    DECLARE_INTERFACE_MAP()

private:
    HRESULT DoVerb(LONG verb, LPMSG msg, HWND parent, LPCRECT position);
    HRESULT SetExtent(DWORD aspect, SIZEL* size);
    HRESULT Draw(DWORD aspect, HDC dc, LPCRECTL bounds);
    void SetClientSite(IOleClientSite* site);
    void ReadAmbientState();
    IOleAdviseHolder* AdviseHolder();
    void SendViewChange();
    CLSID ClassID();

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

    XOleObject m_xOleObject{this};
    XOleInPlaceObject m_xOleInPlaceObject{this};
    XOleInPlaceActiveObject m_xOleInPlaceActiveObject{this};
    XOleControl m_xOleControl{this};
    XViewObject m_xViewObject{this};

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
    int m_nFreezeEvents = 0;
};
