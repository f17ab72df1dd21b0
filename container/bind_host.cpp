#include "container/bind_host.h"

#include "framework/core/comptr.h"

HRESULT CreateBindHost(REFIID iid, void** out) { return CreateComObject<CBindHostObject>(iid, out); }

HRESULT CBindHostObject::CreateMoniker(LPOLESTR name, IBindCtx*, IMoniker** moniker, DWORD) {
    if (!moniker) return E_POINTER;
    *moniker = nullptr;
    if (!name) return E_INVALIDARG;
    return CreateURLMoniker(nullptr, name, moniker);
}

HRESULT CBindHostObject::MonikerBindToStorage(IMoniker* moniker, IBindCtx* bindContext,
                                              IBindStatusCallback* callback, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!moniker) return E_INVALIDARG;
    ComPtr<IBindCtx> context;
    if (bindContext) {
        context = bindContext;
        if (callback) {
            HRESULT hr = RegisterBindStatusCallback(bindContext, callback, nullptr, 0);
            if (FAILED(hr)) return hr;
        }
    } else {
        HRESULT hr = callback ? CreateAsyncBindCtx(0, callback, nullptr, context.put())
                              : CreateBindCtx(0, context.put());
        if (FAILED(hr)) return hr;
    }
    return moniker->BindToStorage(context.get(), nullptr, iid, ppv);
}

HRESULT CBindHostObject::MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return E_NOTIMPL;
}
