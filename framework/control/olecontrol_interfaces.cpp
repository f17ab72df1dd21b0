// The control's OLE interfaces: each method runs guarded and hands its work to the control.
#include "framework/control/olecontrol.h"

#include "framework/core/exceptions.h"

// IOleObject

STDMETHODIMP COleControl::XOleObject::SetClientSite(IOleClientSite* site) {
    return AfxGuarded([&] {
        owner()->SetClientSite(site);
        return S_OK;
    });
}

STDMETHODIMP COleControl::XOleObject::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = owner()->m_pClientSite.get();
    // The caller owns the reference it receives, by COM's rule for out pointers. With no site set,
    // the answer is still S_OK, with a null pointer.
    if (*site) (*site)->AddRef();
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP COleControl::XOleObject::Close(DWORD) {
    return AfxGuarded([&] {
        owner()->OnClose();
        return S_OK;
    });
}

STDMETHODIMP COleControl::XOleObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

STDMETHODIMP COleControl::XOleObject::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    // The out pointer is cleared even though the call fails, so a caller that releases it
    // regardless finds null and not an uninitialised value.
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

STDMETHODIMP COleControl::XOleObject::GetClipboardData(DWORD, IDataObject** data) {
    if (data) *data = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::DoVerb(LONG verb, LPMSG msg, IOleClientSite*, LONG, HWND parent,
                                             LPCRECT position) {
    return AfxGuarded([&] { return owner()->DoVerb(verb, msg, parent, position); });
}

STDMETHODIMP COleControl::XOleObject::EnumVerbs(IEnumOLEVERB** verbs) {
    // The verbs come from the class's registry entries, so a verb that DoVerb handles shows up
    // here once it is registered for ClassID().
    return AfxGuarded([&] { return OleRegEnumVerbs(owner()->ClassID(), verbs); });
}

STDMETHODIMP COleControl::XOleObject::Update() { return S_OK; }

STDMETHODIMP COleControl::XOleObject::IsUpToDate() { return S_OK; }

STDMETHODIMP COleControl::XOleObject::GetUserClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    return AfxGuarded([&] { return owner()->GetClassID(clsid); });
}

STDMETHODIMP COleControl::XOleObject::GetUserType(DWORD form, LPOLESTR* type) {
    if (!type) return E_POINTER;
    *type = nullptr;
    return AfxGuarded([&] { return owner()->GetUserType(form, type); });
}

STDMETHODIMP COleControl::XOleObject::SetExtent(DWORD aspect, SIZEL* size) {
    return AfxGuarded([&] { return owner()->SetExtent(aspect, size); });
}

STDMETHODIMP COleControl::XOleObject::GetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    // The control keeps one size, for the content aspect; icon and thumbnail requests are refused
    // before *size is touched. XViewObject::GetExtent forwards here and relies on both checks.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = owner()->m_sizeExtent;
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::Advise(IAdviseSink* sink, DWORD* connection) {
    // The advise holder keeps the sinks and hands out the connection numbers. Unadvise and
    // EnumAdvise must therefore go to the same holder, as nothing is recorded here.
    return AfxGuarded([&] { return owner()->AdviseHolder()->Advise(sink, connection); });
}

STDMETHODIMP COleControl::XOleObject::Unadvise(DWORD connection) {
    return AfxGuarded([&] { return owner()->AdviseHolder()->Unadvise(connection); });
}

STDMETHODIMP COleControl::XOleObject::EnumAdvise(IEnumSTATDATA** advises) {
    return AfxGuarded([&] { return owner()->AdviseHolder()->EnumAdvise(advises); });
}

STDMETHODIMP COleControl::XOleObject::GetMiscStatus(DWORD aspect, DWORD* status) {
    if (!status) return E_POINTER;
    return AfxGuarded([&] {
        // For the content aspect the control answers for itself, with the same GetMiscStatus()
        // value that QuickActivate reports; the registry answers for other aspects.
        if (aspect != DVASPECT_CONTENT) return OleRegGetMiscStatus(owner()->ClassID(), aspect, status);
        *status = owner()->GetMiscStatus();
        return S_OK;
    });
}

STDMETHODIMP COleControl::XOleObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// IOleInPlaceObject

STDMETHODIMP COleControl::XOleInPlaceObject::GetWindow(HWND* hwnd) {
    if (!hwnd) return E_POINTER;
    *hwnd = owner()->m_hWnd;
    // A control without a window yields a null handle together with E_FAIL, so callers can test
    // either one. The active-object interface shares this answer.
    return *hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP COleControl::XOleInPlaceObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

STDMETHODIMP COleControl::XOleInPlaceObject::InPlaceDeactivate() {
    return AfxGuarded([&] { return owner()->OnInPlaceDeactivate(); });
}

STDMETHODIMP COleControl::XOleInPlaceObject::UIDeactivate() {
    return AfxGuarded([&] { return owner()->OnUIDeactivate(); });
}

STDMETHODIMP COleControl::XOleInPlaceObject::SetObjectRects(LPCRECT position, LPCRECT clip) {
    if (!position) return E_POINTER;
    return AfxGuarded([&] {
        // A missing clip rectangle means no clipping beyond the position itself: with position
        // (0,0,100,50) and a null clip, the control gets (0,0,100,50) for both.
        owner()->SetObjectRects(*position, clip ? *clip : *position);
        return S_OK;
    });
}

// This code tells the container that there is no undo state to go back to, which differs from a
// failed activation.
STDMETHODIMP COleControl::XOleInPlaceObject::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// IOleInPlaceActiveObject

STDMETHODIMP COleControl::XOleInPlaceActiveObject::GetWindow(HWND* hwnd) {
    return owner()->m_xOleInPlaceObject.GetWindow(hwnd);
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// A control whose container says its interface is dead takes no keys.
STDMETHODIMP COleControl::XOleInPlaceActiveObject::TranslateAccelerator(LPMSG msg) {
    if (!msg) return E_INVALIDARG;
    // S_OK says the key was used up and S_FALSE gives it back to the container. m_bUIDead is
    // tested first, so PreTranslateMessage does not run at all while the interface is dead.
    return AfxGuarded(
        [&] { return !owner()->m_bUIDead && owner()->PreTranslateMessage(msg) ? S_OK : S_FALSE; });
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::OnFrameWindowActivate(BOOL) { return S_OK; }

STDMETHODIMP COleControl::XOleInPlaceActiveObject::OnDocWindowActivate(BOOL) { return S_OK; }

STDMETHODIMP COleControl::XOleInPlaceActiveObject::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return S_OK;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::EnableModeless(BOOL) { return S_OK; }

// IOleControl

STDMETHODIMP COleControl::XOleControl::GetControlInfo(CONTROLINFO* info) {
    if (!info) return E_POINTER;
    return AfxGuarded([&] {
        // The size field is filled in before the control's handler gets the structure, so a
        // handler needs to set just the keyboard fields.
        info->cb = sizeof *info;
        owner()->OnGetControlInfo(info);
        return S_OK;
    });
}

STDMETHODIMP COleControl::XOleControl::OnMnemonic(MSG* msg) {
    if (!msg) return E_INVALIDARG;
    return AfxGuarded([&] {
        owner()->OnMnemonic(msg);
        return S_OK;
    });
}

STDMETHODIMP COleControl::XOleControl::OnAmbientPropertyChange(DISPID dispid) {
    return AfxGuarded([&] {
        // The ambient state is read again before the handler runs, so the handler works with the
        // container's new values. The whole state is read whatever dispid says, which also covers
        // DISPID_UNKNOWN, the notice that several properties may have changed.
        owner()->ReadAmbientState();
        owner()->OnAmbientPropertyChange(dispid);
        return S_OK;
    });
}

STDMETHODIMP COleControl::XOleControl::FreezeEvents(BOOL freeze) {
    owner()->FreezeEvents(freeze != FALSE);
    return S_OK;
}

// IViewObject2

STDMETHODIMP COleControl::XViewObject::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                            LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                            ULONG_PTR) {
    // Just the aspect, the drawing context and the bounds go on. The continue callback is dropped,
    // so a container cannot cut a long drawing short through it.
    return AfxGuarded([&] { return owner()->Draw(aspect, dc, bounds); });
}

STDMETHODIMP COleControl::XViewObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                                   LOGPALETTE** colors) {
    if (!colors) return E_POINTER;
    *colors = nullptr;
    // S_FALSE with a null palette means that the control has no colour set to report, which is not
    // an error.
    return S_FALSE;
}

STDMETHODIMP COleControl::XViewObject::Freeze(DWORD aspect, LONG, void*, DWORD* freeze) {
    if (!freeze) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *freeze = ++owner()->m_nViewFreezes;
    return S_OK;
}

STDMETHODIMP COleControl::XViewObject::Unfreeze(DWORD) {
    // The key is not compared with anything; a call undoes one level of freezing. Refusing at zero
    // keeps the count from dropping below its unfrozen state.
    if (owner()->m_nViewFreezes == 0) return OLE_E_NOCONNECTION;
    --owner()->m_nViewFreezes;
    return S_OK;
}

STDMETHODIMP COleControl::XViewObject::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    return AfxGuarded([&] {
        COleControl* control = owner();
        // There is one view sink at a time: a new one replaces the old, and null ends the
        // connection. All three fields are set before the notification below, so that it goes out
        // under the new settings.
        control->m_pViewAdviseSink = sink;
        control->m_dwViewAspects = aspects;
        control->m_dwViewAdviseFlags = flags;
        // ADVF_PRIMEFIRST asks for a first notification at once, without waiting for a change.
        // QuickActivate passes 0 for the flags and so gets none.
        if (sink && (flags & ADVF_PRIMEFIRST)) control->SendViewChange();
        return S_OK;
    });
}

STDMETHODIMP COleControl::XViewObject::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    COleControl* control = owner();
    // IViewObject lets a caller pass null for any value it does not want, so the three are tested
    // separately. A sink handed out carries a reference that the caller releases.
    if (aspects) *aspects = control->m_dwViewAspects;
    if (flags) *flags = control->m_dwViewAdviseFlags;
    if (sink) {
        *sink = control->m_pViewAdviseSink.get();
        if (*sink) (*sink)->AddRef();
    }
    return S_OK;
}

STDMETHODIMP COleControl::XViewObject::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return owner()->m_xOleObject.GetExtent(aspect, size);
}
