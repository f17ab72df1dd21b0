// The container's binding service: turns a control's URLs into monikers and binds them to storage.
#pragma once
#include <urlmon.h>

class CBindHostObject final : public IBindHost {
public:
    CBindHostObject() = default;
    ~CBindHostObject() = default;
    CBindHostObject(const CBindHostObject&) = delete;
    CBindHostObject& operator=(const CBindHostObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP CreateMoniker(LPOLESTR name, IBindCtx* bindContext, IMoniker** moniker,
                               DWORD reserved) override;
    STDMETHODIMP MonikerBindToStorage(IMoniker* moniker, IBindCtx* bindContext, IBindStatusCallback* callback,
                                      REFIID iid, void** ppv) override;
    STDMETHODIMP MonikerBindToObject(IMoniker* moniker, IBindCtx* bindContext, IBindStatusCallback* callback,
                                     REFIID iid, void** ppv) override;

private:
    ULONG m_cRef = 0;  // the user-interface thread is the only caller
};

// A new bind host queried for iid; the caller holds the one reference.
HRESULT CreateBindHost(REFIID iid, void** out);
