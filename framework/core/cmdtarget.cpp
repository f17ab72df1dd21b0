#include "framework/core/cmdtarget.h"

#include "framework/core/comptr.h"
#include "framework/core/dispatch_typelib.h"
#include "framework/core/exceptions.h"
#include "framework/core/module_state.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

ULONG CCmdTarget::InternalAddRef() { return ULONG(InterlockedIncrement(&m_dwRef)); }

ULONG CCmdTarget::InternalRelease() {
    const LONG count = InterlockedDecrement(&m_dwRef);
    if (count != 0) return ULONG(count);
    // The module may go once the lock is back, so the object has ended by then.
    const bool unlock = m_bHoldsModuleLock;
    OnFinalRelease();
    if (unlock) AfxOleUnlockApp();
    return 0;
}

void CCmdTarget::OnFinalRelease() {
    m_dwRef = 1;  // a reference taken and given back while the object ends does not end it again
    delete this;
}

void CCmdTarget::HoldModuleLock() {
    if (m_bHoldsModuleLock) return;
    m_bHoldsModuleLock = true;
    AfxOleLockApp();
}

void CCmdTarget::FreezeEvents(bool freeze) {
    if (freeze)
        ++m_nFreezeEvents;
    else if (m_nFreezeEvents > 0)
        --m_nFreezeEvents;
}

IUnknown* CCmdTarget::GetInterfaceHook(const IID*) { return nullptr; }

IUnknown* CCmdTarget::GetInterface(const IID* iid) {
    if (IsEqualIID(*iid, IID_IUnknown)) return &m_xInnerUnknown;
    if (IUnknown* hooked = GetInterfaceHook(iid)) return hooked;
    for (const InterfaceMap* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const InterfaceMapEntry* entry = map->pEntries; entry->piid; ++entry)
            if (IsEqualIID(*entry->piid, *iid)) return entry->pfnGetInterface(this);
    if (m_bAutomation &&
        (IsEqualIID(*iid, IID_IDispatch) || (m_piidDispatch && IsEqualIID(*iid, *m_piidDispatch))))
        return &m_xDispatch;
    if (m_pConnections && IsEqualIID(*iid, IID_IConnectionPointContainer)) return m_pConnections->Container();
    return nullptr;
}

HRESULT CCmdTarget::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) {
    return AfxGetModuleTypeInfo(guid, typeInfo);
}

HRESULT CCmdTarget::InternalQueryInterface(const IID* iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IUnknown* found = nullptr;
    // The interface hook is the derived object's code: nothing it throws may reach the caller.
    if (HRESULT hr = AfxGuarded([&] {
            found = GetInterface(iid);
            return S_OK;
        });
        FAILED(hr))
        return hr;
    if (!found) return E_NOINTERFACE;
    // The reference is taken through the interface found, not through InternalAddRef. In an
    // aggregate, the inner unknown counts here while the nested interfaces count on the outer
    // object.
    found->AddRef();
    *ppv = found;
    return S_OK;
}

const InterfaceMap* CCmdTarget::GetThisInterfaceMap() {
    // The end marker is the only entry, and the null base function stops the walk in GetInterface.
    static const InterfaceMapEntry entries[] = {{nullptr, nullptr}};
    static const InterfaceMap map = {nullptr, entries};
    return &map;
}
// The virtual function picks the most derived table, while base links use the static one. A
// virtual call in a link would return the same table again and the walk would never end.
const InterfaceMap* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}
const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const DispatchMap* CCmdTarget::GetThisDispatchMap() {
    static const DispatchMapEntry entries[] = {
        {nullptr, 0, VT_EMPTY, DispatchKind::property, nullptr, 0, nullptr, nullptr, nullptr}};
    static const DispatchMap map = {nullptr, entries};
    return &map;
}
const DispatchMap* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const ConnectionMap* CCmdTarget::GetThisConnectionMap() {
    static const ConnectionMapEntry entries[] = {{nullptr, false}};
    static const ConnectionMap map = {nullptr, entries};
    return &map;
}
const ConnectionMap* CCmdTarget::GetConnectionMap() const { return GetThisConnectionMap(); }

HRESULT CCmdTarget::XInnerUnknown::QueryInterface(REFIID iid, void** ppv) {
    // Goes to the Internal functions even when aggregated, since delegating would send the outer
    // object's query back to itself.
    return m_pOwner->InternalQueryInterface(&iid, ppv);
}
ULONG CCmdTarget::XInnerUnknown::AddRef() { return m_pOwner->InternalAddRef(); }
ULONG CCmdTarget::XInnerUnknown::Release() { return m_pOwner->InternalRelease(); }

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    // Counts by trying to load the type information; a failure reports 0 with S_OK.
    return AfxGuarded([&] {
        ComPtr<ITypeInfo> typeInfo;
        *count = SUCCEEDED(GetTypeInfo(0, 0, typeInfo.put())) ? 1 : 0;
        return S_OK;
    });
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0 || !owner()->m_piidDispatch) return DISP_E_BADINDEX;
    return AfxGuarded([&] { return owner()->GetTypeInfoOfGuid(*owner()->m_piidDispatch, typeInfo); });
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* dispids) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !dispids) return E_POINTER;
    return AfxGuarded([&] {
        ComPtr<ITypeInfo> typeInfo;
        if (SUCCEEDED(GetTypeInfo(0, 0, typeInfo.put())))
            return typeInfo->GetIDsOfNames(names, count, dispids);
        return AfxDispatchMapIDsOfNames(owner()->GetDispatchMap(), names, count, dispids);
    });
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                      VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return AfxGuarded([&] {
        return AfxInvokeDispatchMap(owner(), owner()->GetDispatchMap(), dispid, flags, params, result,
                                    excepInfo, argErr);
    });
}
