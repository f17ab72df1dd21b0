// The container's binding service: turns a control's URLs into monikers and binds them to storage.
#pragma once
#include <urlmon.h>
#include "framework/core/com_object.h"

class CBindHostObject final : public ComObject<CBindHostObject, IBindHost> {
public:
    STDMETHODIMP CreateMoniker(LPOLESTR name, IBindCtx* bindContext, IMoniker** moniker,
                               DWORD reserved) override;
    STDMETHODIMP MonikerBindToStorage(IMoniker* moniker, IBindCtx* bindContext, IBindStatusCallback* callback,
                                      REFIID iid, void** ppv) override;
    STDMETHODIMP MonikerBindToObject(IMoniker* moniker, IBindCtx* bindContext, IBindStatusCallback* callback,
                                     REFIID iid, void** ppv) override;
};

// A new bind host queried for iid; the caller holds the one reference.
HRESULT CreateBindHost(REFIID iid, void** out);
