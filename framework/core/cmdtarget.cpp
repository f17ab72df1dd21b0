#include "framework/core/cmdtarget.h"

#include "framework/core/exceptions.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

ULONG CCmdTarget::InternalAddRef() { return ULONG(InterlockedIncrement(&m_dwRef)); }

ULONG CCmdTarget::InternalRelease() {
    LONG count = InterlockedDecrement(&m_dwRef);
    if (count == 0) OnFinalRelease();
    return ULONG(count);
}

void CCmdTarget::OnFinalRelease() { delete this; }

IUnknown* CCmdTarget::GetInterfaceHook(const IID*) { return nullptr; }

IUnknown* CCmdTarget::GetInterface(const IID* iid) {
    if (IsEqualIID(*iid, IID_IUnknown)) return &m_xInnerUnknown;
    if (IUnknown* hooked = GetInterfaceHook(iid)) return hooked;
    for (const InterfaceMap* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const InterfaceMapEntry* entry = map->pEntries; entry->piid; ++entry)
            if (IsEqualIID(*entry->piid, *iid)) return entry->pfnGetInterface(this);
    return nullptr;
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
    found->AddRef();
    *ppv = found;
    return S_OK;
}

ULONG CCmdTarget::ExternalAddRef() { return m_pOuterUnknown ? m_pOuterUnknown->AddRef() : InternalAddRef(); }

ULONG CCmdTarget::ExternalRelease() {
    return m_pOuterUnknown ? m_pOuterUnknown->Release() : InternalRelease();
}

HRESULT CCmdTarget::ExternalQueryInterface(const IID* iid, void** ppv) {
    return m_pOuterUnknown ? m_pOuterUnknown->QueryInterface(*iid, ppv) : InternalQueryInterface(iid, ppv);
}

IUnknown* CCmdTarget::GetControllingUnknown() { return m_pOuterUnknown ? m_pOuterUnknown : &m_xInnerUnknown; }

const InterfaceMap* CCmdTarget::GetThisInterfaceMap() {
    static const InterfaceMapEntry entries[] = {{nullptr, nullptr}};
    static const InterfaceMap map = {nullptr, entries};
    return &map;
}
const InterfaceMap* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}
const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

HRESULT CCmdTarget::XInnerUnknown::QueryInterface(REFIID iid, void** ppv) {
    return m_pOwner->InternalQueryInterface(&iid, ppv);
}
ULONG CCmdTarget::XInnerUnknown::AddRef() { return m_pOwner->InternalAddRef(); }
ULONG CCmdTarget::XInnerUnknown::Release() { return m_pOwner->InternalRelease(); }
