// The small interfaces an item shows its control: service provider, event sink,
// property-notification sink, ambient properties, extended advise sink and control site.
#include "container/item.h"

#include <olectl.h>
#include "container/ambient_property.h"
#include "container/document.h"
#include "container/view.h"
#include "framework/win/app.h"
#include "framework/core/exceptions.h"
#include "framework/win/wnd.h"

HRESULT CTestContainer98Item::ShowPropertyFrame() {
    auto specify = QueryAs<ISpecifyPropertyPages>(m_lpObject.get(), IID_ISpecifyPropertyPages);
    if (!specify) return E_NOINTERFACE;
    CAUUID pages = {0, nullptr};
    HRESULT hr = specify->GetPages(&pages);
    if (FAILED(hr)) return hr;
    const TaskMemory<GUID> ownedPages(pages.pElems);

    const std::wstring caption = m_strDisplayName.ToWide();
    CWnd* mainWnd = AfxGetMainWnd();
    IUnknown* object = m_lpObject.get();
    hr = OleCreatePropertyFrame(mainWnd ? mainWnd->m_hWnd : nullptr, 0, 0, caption.c_str(), 1, &object,
                                pages.cElems, pages.pElems, GetUserDefaultLCID(), 0, nullptr);
    if (FAILED(hr)) return hr;
    if (CTestContainer98Doc* doc = GetDocument())
        if (CTestContainer98View* view = doc->FirstContainerView()) view->KeepFocus();
    return S_OK;
}

// Service provider.

HRESULT CTestContainer98Item::XServiceProvider::QueryService(REFGUID service, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return AfxGuarded([&] {
        CTestContainer98Item* item = owner();
        CTestContainer98Doc* doc = item->GetDocument();
        // The only service on offer is the bind host, and the document can withhold it. The tests
        // run in this order so that EnsureBindHost is called only for a request that will use it;
        // a null bind host falls through to E_NOINTERFACE.
        if (IsEqualGUID(service, IID_IBindHost) && doc && doc->OffersService(IID_IBindHost))
            if (IBindHost* bindHost = item->EnsureBindHost()) return bindHost->QueryInterface(iid, ppv);
        return HRESULT(E_NOINTERFACE);
    });
}

// Event sink.

HRESULT CTestContainer98Item::XEventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CTestContainer98Item::XEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CTestContainer98Item::XEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

// Every event is accepted and dropped. The result and exception arguments stay untouched, so a
// control that fires an event must not expect a value back.
HRESULT CTestContainer98Item::XEventSink::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                                 EXCEPINFO*, UINT*) {
    return S_OK;
}

// Property-notification sink.

HRESULT CTestContainer98Item::XPropertyNotifySink::OnChanged(DISPID) { return S_OK; }

// S_OK lets the control go ahead with the change; S_FALSE would forbid it.
HRESULT CTestContainer98Item::XPropertyNotifySink::OnRequestEdit(DISPID) { return S_OK; }

// Ambient properties.

HRESULT CTestContainer98Item::XAmbientProperties::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CTestContainer98Item::XAmbientProperties::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CTestContainer98Item::XAmbientProperties::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                                                DISPID* ids) {
    // The count test also protects names[0] and ids[0], which are used below without another
    // check.
    if (!IsEqualIID(iid, IID_NULL) || !names || count < 1) return E_INVALIDARG;
    if (!ids) return E_POINTER;
    return AfxGuarded([&] {
        CTestContainer98Doc* doc = owner()->GetDocument();
        const CAmbientProperty* property = doc ? doc->LookupAmbientByName(names[0]) : nullptr;
        // Only names[0] is a member name; the rest would be argument names. With a known member
        // and a count of 3, ids becomes its dispid followed by two DISPID_UNKNOWN, and the call
        // returns DISP_E_UNKNOWNNAME although ids[0] is valid.
        ids[0] = property ? property->GetDispid() : DISPID_UNKNOWN;
        HRESULT hr = property ? S_OK : DISP_E_UNKNOWNNAME;
        // Named arguments are not supported.
        for (UINT index = 1; index < count; ++index) {
            ids[index] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    });
}

// The call flags are ignored, so each call is answered as a property read, and a null result
// pointer is therefore an error.
HRESULT CTestContainer98Item::XAmbientProperties::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*,
                                                         VARIANT* result, EXCEPINFO*, UINT*) {
    if (!result) return E_POINTER;
    return AfxGuarded([&]() -> HRESULT {
        CTestContainer98Item* item = owner();
        // This property differs from item to item, so it is answered from the item before the
        // document's shared table is consulted, and it works without a document.
        if (dispid == DISPID_AMBIENT_DISPLAYASDEFAULT) {
            // Clearing frees what the variant held before its type is overwritten, so the caller
            // must pass an initialised VARIANT.
            VariantClear(result);
            V_VT(result) = VT_BOOL;
            // VARIANT_TRUE is -1 while a BOOL is usually 1, so the flag is translated and not
            // assigned.
            V_BOOL(result) = item->m_bDisplayAsDefault ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        CTestContainer98Doc* doc = item->GetDocument();
        const CAmbientProperty* property = doc ? doc->LookupAmbient(dispid) : nullptr;
        // A disabled property gives the same answer as an absent one, so the control cannot tell
        // them apart.
        if (!property || !property->IsEnabled()) return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, const_cast<VARIANT*>(&property->GetValue()));  // the source is only read
    });
}

// Extended advise sink.

void CTestContainer98Item::XAdviseSinkEx::OnDataChange(FORMATETC* format, STGMEDIUM* medium) {
    owner()->m_xAdviseSink.OnDataChange(format, medium);
}

void CTestContainer98Item::XAdviseSinkEx::OnViewChange(DWORD aspect, LONG index) {
    owner()->m_xAdviseSink.OnViewChange(aspect, index);
}

void CTestContainer98Item::XAdviseSinkEx::OnRename(IMoniker* moniker) {
    owner()->m_xAdviseSink.OnRename(moniker);
}

void CTestContainer98Item::XAdviseSinkEx::OnSave() { owner()->m_xAdviseSink.OnSave(); }

void CTestContainer98Item::XAdviseSinkEx::OnClose() { owner()->m_xAdviseSink.OnClose(); }

// This is the one notification here that the plain advise sink does not have, so there is nothing
// to forward it to.
void CTestContainer98Item::XAdviseSinkEx::OnViewStatusChange(DWORD) {}

// Control site.

HRESULT CTestContainer98Item::XOleControlSite::OnControlInfoChanged() { return E_NOTIMPL; }

HRESULT CTestContainer98Item::XOleControlSite::LockInPlaceActive(BOOL) { return E_NOTIMPL; }

HRESULT CTestContainer98Item::XOleControlSite::GetExtendedControl(IDispatch** ppDisp) {
    if (!ppDisp) return E_POINTER;
    *ppDisp = nullptr;
    return E_NOTIMPL;
}

HRESULT CTestContainer98Item::XOleControlSite::TransformCoords(POINTL*, POINTF*, DWORD) { return E_NOTIMPL; }

// A Tab that leaves the control goes to the window the view is in (the browser's window of the
// plug-in): it takes the focus and the key, and moves the focus on in its page.
HRESULT CTestContainer98Item::XOleControlSite::TranslateAccelerator(MSG* msg, DWORD) {
    if (!msg || msg->message != WM_KEYDOWN || LOWORD(msg->wParam) != VK_TAB) return E_NOTIMPL;
    return AfxGuarded([this, msg]() -> HRESULT {
        CTestContainer98View* view = owner()->GetContainerView();
        HWND host = view ? ::GetParent(view->m_hWnd) : nullptr;
        if (!host) return E_NOTIMPL;
        ::SetFocus(host);
        ::SendMessageA(host, WM_KEYDOWN, msg->wParam, msg->lParam);
        return S_OK;
    });
}

HRESULT CTestContainer98Item::XOleControlSite::OnFocus(BOOL gotFocus) {
    return AfxGuarded([this, gotFocus] {
        owner()->NotifyFocus(gotFocus);
        return S_OK;
    });
}

// S_OK tells the control that the container has shown the pages; a failure code leaves the control
// free to show its own.
HRESULT CTestContainer98Item::XOleControlSite::ShowPropertyFrame() {
    return AfxGuarded([this] { return owner()->ShowPropertyFrame(); });
}
