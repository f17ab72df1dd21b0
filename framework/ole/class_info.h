// Nested interface parts that describe an object's class to its container: IProvideClassInfo2
// (the coclass type information of the class's CLSID, and the event interface as the default
// source) and ISpecifyPropertyPages (the class's property pages). Owner is a command target with
// public HRESULT GetClassID(CLSID*) for the first and const CLSID* GetPropPageIDs(ULONG& count)
// for the second; the event interface is the one CCmdTarget::InitializeIIDs named.
//
//   XProvideClassInfo2<CThing> m_xProvideClassInfo{this};
//   INTERFACE_PART(IID_IProvideClassInfo, m_xProvideClassInfo)
//   INTERFACE_PART(IID_IProvideClassInfo2, m_xProvideClassInfo)
#pragma once
#include <ocidl.h>
#include "framework/core/cmdtarget.h"
#include "framework/core/exceptions.h"

// GetClassInfo for clsid through owner's type information.
HRESULT AfxGetClassInfo(CCmdTarget* owner, const CLSID& clsid, ITypeInfo** typeInfo);
// GetGUID: the event interface for GUIDKIND_DEFAULT_SOURCE_DISP_IID, E_INVALIDARG for others.
HRESULT AfxGetClassGuid(CCmdTarget* owner, DWORD kind, GUID* guid);
// GetPages: a CoTaskMemAlloc'ed copy of count identifiers (null for none).
HRESULT AfxGetPages(const CLSID* pages, ULONG count, CAUUID* out);

template <class Owner>
class XProvideClassInfo2 : public NestedInterface<Owner, IProvideClassInfo2> {
public:
    using NestedInterface<Owner, IProvideClassInfo2>::NestedInterface;
    STDMETHODIMP GetClassInfo(ITypeInfo** typeInfo) override {
        if (!typeInfo) return E_POINTER;
        *typeInfo = nullptr;
        return AfxGuarded([&] {
            CLSID clsid = CLSID_NULL;
            if (HRESULT hr = this->owner()->GetClassID(&clsid); FAILED(hr)) return hr;
            return AfxGetClassInfo(this->owner(), clsid, typeInfo);
        });
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        return AfxGetClassGuid(this->owner(), kind, guid);
    }
};

template <class Owner>
class XSpecifyPropertyPages : public NestedInterface<Owner, ISpecifyPropertyPages> {
public:
    using NestedInterface<Owner, ISpecifyPropertyPages>::NestedInterface;
    STDMETHODIMP GetPages(CAUUID* pages) override {
        return AfxGuarded([&] {
            ULONG count = 0;
            const CLSID* ids = this->owner()->GetPropPageIDs(count);
            return AfxGetPages(ids, count, pages);
        });
    }
};
