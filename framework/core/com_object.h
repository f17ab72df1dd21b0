// Small reference-counted COM objects: one constant table of the identifiers
// an object answers with its one interface, one lookup, and construct-query-release creation.
#pragma once
#include <unknwn.h>
#include <cstddef>
#include <new>

// Answers every identifier of the table with the object's interface (one more reference);
// anything else gets null and E_NOINTERFACE.
template <class Interface, std::size_t N>
HRESULT QueryFromTable(Interface* self, const IID* const (&answered)[N], REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    for (const IID* entry : answered)
        if (IsEqualIID(*entry, iid)) {
            *ppv = self;
            self->AddRef();
            return S_OK;
        }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// Makes an object whose count starts at zero and hands out its interface for iid; the object
// is freed when the query fails, so the caller holds the only reference on success.
template <class Object>
HRESULT CreateComObject(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Object* object = new (std::nothrow) Object;
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(iid, out);
    if (FAILED(hr)) delete object;
    return hr;
}
