#include "framework/core/dispatch_typelib.h"

#include <oleauto.h>
#include "framework/core/comptr.h"
#include "framework/core/module_state.h"

namespace {

// Released when the module's statics end, after its last object.
ComPtr<ITypeLib>& CachedLibrary() {
    static ComPtr<ITypeLib> library;
    return library;
}

}  // namespace

HRESULT AfxGetModuleTypeLib(ITypeLib** typeLib) {
    if (!typeLib) return E_POINTER;
    *typeLib = nullptr;
    ComPtr<ITypeLib>& cached = CachedLibrary();
    if (!cached) {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(AfxGetInstanceHandle(), path, MAX_PATH);
        if (length == 0 || length == MAX_PATH) return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
        ComPtr<ITypeLib> loaded;
        if (HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, loaded.put()); FAILED(hr)) return hr;
        cached = loaded;
    }
    *typeLib = ComPtr<ITypeLib>(cached).detach();
    return S_OK;
}

HRESULT AfxGetModuleTypeInfo(REFGUID guid, ITypeInfo** typeInfo) {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    ComPtr<ITypeLib> library;
    if (HRESULT hr = AfxGetModuleTypeLib(library.put()); FAILED(hr)) return hr;
    return library->GetTypeInfoOfGuid(guid, typeInfo);
}
