#include "container/error_log.h"

#include "framework/core/com_object.h"

namespace {
const IID* const kErrorLogInterfaces[] = {&IID_IUnknown, &IID_IErrorLog};
}

HRESULT CreateSilentErrorLog(REFIID iid, void** out) { return CreateComObject<CSilentErrorLog>(iid, out); }

HRESULT CSilentErrorLog::QueryInterface(REFIID iid, void** ppv) {
    return QueryFromTable<IErrorLog>(this, kErrorLogInterfaces, iid, ppv);
}

ULONG CSilentErrorLog::AddRef() { return ULONG(InterlockedIncrement(&m_cRef)); }

ULONG CSilentErrorLog::Release() {
    LONG count = InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return ULONG(count);
}

HRESULT CSilentErrorLog::AddError(LPCOLESTR, EXCEPINFO*) { return S_OK; }
