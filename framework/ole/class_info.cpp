#include "framework/ole/class_info.h"

#include <objbase.h>
#include <algorithm>

HRESULT AfxGetClassInfo(CCmdTarget* owner, const CLSID& clsid, ITypeInfo** typeInfo) {
    return owner->GetTypeInfoOfGuid(clsid, typeInfo);
}

HRESULT AfxGetClassGuid(CCmdTarget* owner, DWORD kind, GUID* guid) {
    if (!guid) return E_POINTER;
    *guid = GUID_NULL;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    if (!owner->GetEventIID()) return E_FAIL;
    *guid = *owner->GetEventIID();
    return S_OK;
}

HRESULT AfxGetPages(const CLSID* pages, ULONG count, CAUUID* out) {
    if (!out) return E_POINTER;
    out->cElems = 0;
    out->pElems = nullptr;
    if (count == 0) return S_OK;
    out->pElems = static_cast<GUID*>(CoTaskMemAlloc(count * sizeof(GUID)));
    if (!out->pElems) return E_OUTOFMEMORY;
    std::copy(pages, pages + count, out->pElems);
    out->cElems = count;
    return S_OK;
}
