#include "recording_sink.h"

#include "framework/core/cstring.h"
#include "framework/core/variant.h"

HRESULT RecordingSink::QueryInterface(REFIID iid, void** ppv) {
    if (ppv && m_answered && IsEqualIID(iid, *m_answered)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return ComObject::QueryInterface(iid, ppv);
}

HRESULT RecordingSink::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}
HRESULT RecordingSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT RecordingSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT RecordingSink::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                              EXCEPINFO*, UINT*) {
    std::string line =
        "Event " + std::to_string(dispid) + (flags == DISPATCH_METHOD ? ":" : " (not a method):");
    for (UINT i = params->cArgs; i-- > 0;) {  // last first in rgvarg
        Variant text;
        if (SUCCEEDED(VariantChangeType(text.put(), &params->rgvarg[i], 0, VT_BSTR)))
            line += " " + std::string(CString(static_cast<const wchar_t*>(V_BSTR(text.get()))));
    }
    log.push_back(line);
    if (unadviseFrom) {
        IConnectionPoint* point = unadviseFrom;
        unadviseFrom = nullptr;
        point->Unadvise(unadviseCookie);
    }
    return S_OK;
}

HRESULT RecordingSink::OnChanged(DISPID dispid) {
    log.push_back("Changed(" + std::to_string(dispid) + ")");
    return S_OK;
}

HRESULT RecordingSink::OnRequestEdit(DISPID dispid) {
    log.push_back("RequestEdit(" + std::to_string(dispid) + ")");
    return editAnswer;
}
