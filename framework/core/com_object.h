// Small COM objects, and the one way a new COM object is handed out.
//
// ComObject<Derived, Interfaces...>: one count, starting at zero, as every counted object of the
// framework does (command targets too, framework/core/cmdtarget.h); QueryInterface answers
// IUnknown (as the first interface) and each listed interface with the interfaces it derives
// from (BaseInterface below names the ones between an interface and IUnknown). The object
// deletes itself at the last Release. Derived may answer identifiers of its own, or refuse one
// under a condition, by overriding QueryInterface and passing the rest to ComObject's; it may
// replace deletion with a public OnFinalRelease() (an object on a test's stack, whose count
// only shows balance).
//
//   class CThing final : public ComObject<CThing, IErrorLog> { ... IErrorLog's own methods ... };
//
// ComPart<Derived, Interfaces...>: the same answers, but an object that lives inside an owner
// (a connection point inside its container): its references are the owner's.
//
// CreateComObject makes a ComObject or a command target and hands out one of its interfaces:
// construct, hold, query, release, so a failed query frees the object (QueryNewObject is the
// same for an object made otherwise, as a class factory makes them).
#pragma once
#include <ole2.h>
#include <oleidl.h>
#include <new>
#include <utility>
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

// QueryInterface over the listed interfaces; the count is the derived template's.
template <class Derived, class First, class... Others>
class ComInterfaces : public First, public Others... {
public:
    ComInterfaces() = default;
    ComInterfaces(const ComInterfaces&) = delete;
    ComInterfaces& operator=(const ComInterfaces&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        IUnknown* found = IsEqualIID(iid, IID_IUnknown) ? GetControllingUnknown() : nullptr;
        if (!found) (void)((found = Answer<First>(iid)) || ((found = Answer<Others>(iid)) || ...));
        *ppv = found;
        if (!found) return E_NOINTERFACE;
        found->AddRef();
        return S_OK;
    }

    // The object's IUnknown identity.
    IUnknown* GetControllingUnknown() { return Self<First>(); }

protected:
    virtual ~ComInterfaces() = default;

private:
    template <class Interface>
    Interface* Self() {
        return static_cast<Interface*>(static_cast<Derived*>(this));
    }
    template <class Interface>
    IUnknown* Answer(REFIID iid) {
        return AnswersIdentifier<Interface>(iid) ? Self<Interface>() : nullptr;
    }
};

template <class Derived, class First, class... Others>
class ComObject : public ComInterfaces<Derived, First, Others...> {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) static_cast<Derived*>(this)->OnFinalRelease();
        return ULONG(refs);
    }

    ULONG RefCount() const { return ULONG(m_refs); }

    void OnFinalRelease() { delete this; }

private:
    LONG m_refs = 0;  // a control may keep and release an object from any thread
};

template <class Derived, class First, class... Others>
class ComPart : public ComInterfaces<Derived, First, Others...> {
public:
    explicit ComPart(IUnknown* owner) : m_pOwner(owner) {}

    STDMETHODIMP_(ULONG) AddRef() override { return m_pOwner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_pOwner->Release(); }

private:
    IUnknown* m_pOwner;
};

// Hands out the interface for iid of a new object, given by its identity, that nobody holds yet:
// the object is held while it is queried, so after a failed query it has ended and on success
// the caller holds the only reference.
inline HRESULT QueryNewObject(IUnknown* identity, REFIID iid, void** out) {
    identity->AddRef();
    const HRESULT hr = identity->QueryInterface(iid, out);
    identity->Release();
    return hr;
}

// Makes an Object from args and hands out its interface for iid (QueryNewObject).
template <class Object, class... Args>
HRESULT CreateComObject(REFIID iid, void** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Object* object = new (std::nothrow) Object(std::forward<Args>(args)...);
    if (!object) return E_OUTOFMEMORY;
    return QueryNewObject(object->GetControllingUnknown(), iid, out);
}
