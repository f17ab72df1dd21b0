// Small reference-counted COM objects.
//
// ComObject<Derived, Interfaces...>: one count, starting at zero; QueryInterface answers
// IUnknown (as the first interface) and each listed interface with the interfaces it derives
// from (BaseInterface below names the ones between an interface and IUnknown). The object
// deletes itself at the last Release. Derived may answer identifiers of its own, or refuse one
// under a condition, by overriding QueryInterface and passing the rest to ComObject's; it may
// replace deletion with a public OnFinalRelease() (an object on a test's stack, whose count
// only shows balance).
//
//   class CThing final : public ComObject<CThing, IErrorLog> { ... IErrorLog's own methods ... };
//
// For objects with one interface and a hand-written count: one constant table of the
// identifiers answered, one lookup (QueryFromTable).
// CreateComObject makes either kind: construct, query, and the last release on failure.
#pragma once
#include <ole2.h>
#include <oleidl.h>
#include <cstddef>
#include <new>
#include <type_traits>

// The interface that Interface derives from directly.
template <class Interface>
struct BaseInterface {
    using type = IUnknown;
};
template <>
struct BaseInterface<IViewObject2> {
    using type = IViewObject;
};
template <>
struct BaseInterface<IOleInPlaceObject> {
    using type = IOleWindow;
};

// Whether iid names Interface or one of its bases other than IUnknown.
template <class Interface>
bool AnswersIdentifier(REFIID iid) {
    if constexpr (std::is_same_v<Interface, IUnknown>) {
        return false;
    } else {
        using Base = typename BaseInterface<Interface>::type;
        static_assert(std::is_base_of_v<Base, Interface>, "BaseInterface names a base of the interface");
        return IsEqualIID(iid, __uuidof(Interface)) || AnswersIdentifier<Base>(iid);
    }
}

template <class Derived, class First, class... Others>
class ComObject : public First, public Others... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        IUnknown* found = IsEqualIID(iid, IID_IUnknown) ? Self<First>() : nullptr;
        if (!found) (void)((found = Answer<First>(iid)) || ((found = Answer<Others>(iid)) || ...));
        *ppv = found;
        if (!found) return E_NOINTERFACE;
        found->AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) static_cast<Derived*>(this)->OnFinalRelease();
        return ULONG(refs);
    }

    ULONG RefCount() const { return ULONG(m_refs); }

    void OnFinalRelease() { delete this; }

protected:
    virtual ~ComObject() = default;

private:
    template <class Interface>
    Interface* Self() {
        return static_cast<Interface*>(static_cast<Derived*>(this));
    }
    template <class Interface>
    IUnknown* Answer(REFIID iid) {
        return AnswersIdentifier<Interface>(iid) ? Self<Interface>() : nullptr;
    }

    LONG m_refs = 0;  // a control may keep and release an object from any thread
};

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
    object->AddRef();  // held while it is queried
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}
