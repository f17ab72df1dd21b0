// The control's quick activation: one call from the container in place of the site, advise and
// connection calls it would otherwise make one by one.
#include "framework/control/olecontrol.h"

#include <cstddef>

#include "framework/core/exceptions.h"

namespace {

// The structure as its first version had it, up to the bind host; later fields are optional.
constexpr ULONG kMinimumContainerSize = offsetof(QACONTAINER, pBindHost) + sizeof(IBindHost*);

}  // namespace

// The cookie of sink's connection to the point for iid, or 0 when there is none.
DWORD COleControl::Connect(const IID* iid, IUnknown* sink) {
    if (!iid || !sink) return 0;
    EnableConnections();
    IConnectionPoint* point = GetConnectionPoint(*iid);
    DWORD cookie = 0;
    if (!point || FAILED(point->Advise(sink, &cookie))) return 0;
    return cookie;
}

HRESULT COleControl::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    if (container->cbSize < kMinimumContainerSize || control->cbSize < sizeof(QACONTROL)) return E_INVALIDARG;
    SetClientSite(container->pClientSite);
    if (container->pAdviseSink) m_xViewObject.SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
    control->dwEventCookie = Connect(GetEventIID(), container->pUnkEventSink);
    control->dwPropNotifyCookie = Connect(&IID_IPropertyNotifySink, container->pPropertyNotifySink);
    control->dwMiscStatus = GetMiscStatus();
    control->dwViewStatus = 0;
    control->dwPointerActivationPolicy = 0;
    return S_OK;
}

STDMETHODIMP COleControl::XQuickActivate::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    if (!container || !control) return E_POINTER;
    return AfxGuarded([&] { return owner()->QuickActivate(container, control); });
}

STDMETHODIMP COleControl::XQuickActivate::SetContentExtent(LPSIZEL size) {
    return owner()->m_xOleObject.SetExtent(DVASPECT_CONTENT, size);
}

STDMETHODIMP COleControl::XQuickActivate::GetContentExtent(LPSIZEL size) {
    return owner()->m_xOleObject.GetExtent(DVASPECT_CONTENT, size);
}
