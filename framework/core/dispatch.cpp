#include "framework/core/dispatch.h"

#include <vector>
#include "framework/core/variant.h"

const DispatchMapEntry* AfxFindDispatchEntry(const DispatchMap* map, DISPID dispid) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const DispatchMapEntry* entry = map->pEntries; entry->lpszName; ++entry)
            if (entry->dispid == dispid) return entry;
    return nullptr;
}

HRESULT AfxDispatchMapIDsOfNames(const DispatchMap* map, LPOLESTR* names, UINT count, DISPID* dispids) {
    HRESULT answer = S_OK;
    for (UINT i = 0; i < count; ++i) {
        dispids[i] = DISPID_UNKNOWN;
        if (i > 0) {
            answer = DISP_E_UNKNOWNNAME;
            continue;
        }
        const CString name(names[0]);
        for (const DispatchMap* m = map; m && dispids[0] == DISPID_UNKNOWN;
             m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
            for (const DispatchMapEntry* entry = m->pEntries; entry->lpszName; ++entry)
                if (lstrcmpiA(entry->lpszName, name) == 0) {
                    dispids[0] = entry->dispid;
                    break;
                }
        if (dispids[0] == DISPID_UNKNOWN) answer = DISP_E_UNKNOWNNAME;
    }
    return answer;
}

HRESULT AfxCoerceArgument(VARIANT* out, const VARIANT* in, VARTYPE vt) {
    VariantClear(out);
    HRESULT hr = VariantChangeType(out, const_cast<VARIANT*>(in), 0, vt);  // only read
    if (hr == DISP_E_OVERFLOW && vt == VT_UI4 &&
        SUCCEEDED(VariantChangeType(out, const_cast<VARIANT*>(in), 0, VT_I4))) {
        V_VT(out) = VT_UI4;  // the same 32 bits
        return S_OK;
    }
    return hr;
}

namespace {

// The property's value or the method's arguments in declaration order, converted; rgvarg holds
// them last first. A failed conversion names its argument's index in rgvarg.
HRESULT CoerceArguments(const DISPPARAMS* params, const VARTYPE* types, UINT count, std::vector<Variant>& out,
                        UINT* argErr) {
    out.resize(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT slot = count - 1 - i;
        if (HRESULT hr = AfxCoerceArgument(out[i].put(), &params->rgvarg[slot], types[i]); FAILED(hr)) {
            if (argErr) *argErr = slot;
            return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
        }
    }
    return S_OK;
}

// Moves the member's answer to the caller's result, when the caller asked for one.
HRESULT HandResult(Variant& value, VARIANT* result) {
    if (result) {
        VariantClear(result);
        *result = *value.get();
        VariantInit(value.get());
    }
    return S_OK;
}

bool IsPropertyPut(const DISPPARAMS* params) {
    return params->cNamedArgs == 1 && params->rgdispidNamedArgs &&
           params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
}

HRESULT InvokeProperty(CCmdTarget* target, const DispatchMapEntry& entry, WORD flags, DISPPARAMS* params,
                       VARIANT* result, UINT* argErr) {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (!entry.pfnPut) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        if (!IsPropertyPut(params)) return DISP_E_PARAMNOTFOUND;
        std::vector<Variant> value;
        if (HRESULT hr = CoerceArguments(params, &entry.vt, 1, value, argErr); FAILED(hr)) return hr;
        entry.pfnPut(target, value[0].get());
        return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET) || !entry.pfnGet) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    Variant value;
    entry.pfnGet(target, value.put());
    return HandResult(value, result);
}

HRESULT InvokeMethod(CCmdTarget* target, const DispatchMapEntry& entry, WORD flags, DISPPARAMS* params,
                     VARIANT* result, UINT* argErr) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != entry.cParams) return DISP_E_BADPARAMCOUNT;
    std::vector<Variant> args;
    if (HRESULT hr = CoerceArguments(params, entry.pParams, entry.cParams, args, argErr); FAILED(hr))
        return hr;
    Variant value;
    // Variant is one VARIANT wide, so the vector is the array the thunk reads.
    static_assert(sizeof(Variant) == sizeof(VARIANT), "");
    entry.pfnCall(target, args.empty() ? nullptr : args[0].get(), value.put());
    return HandResult(value, result);
}

}  // namespace

HRESULT AfxInvokeDispatchMap(CCmdTarget* target, const DispatchMap* map, DISPID dispid, WORD flags,
                             DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
    if (!params) return E_INVALIDARG;
    const DispatchMapEntry* entry = AfxFindDispatchEntry(map, dispid);
    if (!entry) return DISP_E_MEMBERNOTFOUND;
    return AfxGuardedAs(
        [&] {
            return entry->kind != DispatchKind::method
                       ? InvokeProperty(target, *entry, flags, params, result, argErr)
                       : InvokeMethod(target, *entry, flags, params, result, argErr);
        },
        [&](HRESULT status) {
            // A member's failure is an exception of the call, reported in EXCEPINFO when asked for.
            if (!excepInfo) return status;
            *excepInfo = EXCEPINFO{};
            excepInfo->scode = status;
            return HRESULT(DISP_E_EXCEPTION);
        });
}
