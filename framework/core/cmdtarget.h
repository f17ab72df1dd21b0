// Objects that receive messages and show COM interfaces: message maps and interface maps.
//
// Interface map: one constant table per class, chained to its base class's table, walked by one
// lookup. Every nested interface forwards IUnknown to its owner, so all interfaces of an object
// share one reference count and one identity (the owner's inner unknown). A derived class can
// answer an identifier before the tables through GetInterfaceHook (for one known only at run
// time, or one offered only under a condition).
//
//   class CThing : public CCmdTarget {
//       class XSite : public NestedInterface<CThing, IOleWindow> { ... };
//       XSite m_xSite{this};
//       DECLARE_INTERFACE_MAP()
//   };
//   BEGIN_INTERFACE_MAP(CThing, CCmdTarget)
//       INTERFACE_PART(IID_IOleWindow, m_xSite)
//   END_INTERFACE_MAP()
//
// Message map: the same chaining, entries built with the crackers of framework/msgmap.h.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include "framework/core/object.h"

class CCmdTarget;

struct InterfaceMapEntry {
    const IID* piid;  // null ends the table
    IUnknown* (*pfnGetInterface)(CCmdTarget* owner);
};

struct InterfaceMap {
    const InterfaceMap* (*pfnGetBaseMap)();  // null at the root
    const InterfaceMapEntry* pEntries;
};

struct MessageMapEntry {
    UINT nMessage;
    LRESULT (*pfnHandler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);  // null ends the table
};

struct MessageMap {
    const MessageMap* (*pfnGetBaseMap)();
    const MessageMapEntry* pEntries;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();  // the reference count starts at 1: the creator's reference
    ~CCmdTarget() override;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Non-delegating: this object's own count and table lookup.
    ULONG InternalAddRef();
    ULONG InternalRelease();  // calls OnFinalRelease at zero
    HRESULT InternalQueryInterface(const IID* iid, void** ppv);

    // Delegating: to the controlling unknown when aggregated, else the Internal ones.
    ULONG ExternalAddRef();
    ULONG ExternalRelease();
    HRESULT ExternalQueryInterface(const IID* iid, void** ppv);

    // The object's IUnknown identity (the outer unknown when aggregated).
    IUnknown* GetControllingUnknown();
    // Makes this object part of an aggregate; its identity becomes outer's.
    void SetOuterUnknown(IUnknown* outer) { m_pOuterUnknown = outer; }

    ULONG GetRefCount() const { return m_dwRef; }

    // The interface for iid without adding a reference, or null.
    IUnknown* GetInterface(const IID* iid);

    virtual const InterfaceMap* GetInterfaceMap() const;
    virtual const MessageMap* GetMessageMap() const;
    static const InterfaceMap* GetThisInterfaceMap();
    static const MessageMap* GetThisMessageMap();

protected:
    // Answers iid before the interface tables; null lets the tables answer.
    virtual IUnknown* GetInterfaceHook(const IID* iid);
    // The last reference is gone: by default the object deletes itself.
    virtual void OnFinalRelease();

private:
    class XInnerUnknown : public IUnknown {
    public:
        explicit XInnerUnknown(CCmdTarget* owner) : m_pOwner(owner) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;

    private:
        CCmdTarget* m_pOwner;
    };

    LONG m_dwRef = 1;
    IUnknown* m_pOuterUnknown = nullptr;
    XInnerUnknown m_xInnerUnknown{this};
};

// A COM interface nested in an owner object; IUnknown goes to the owner.
template <class Owner, class Interface>
class NestedInterface : public Interface {
public:
    explicit NestedInterface(Owner* owner) : m_pOwner(owner) {}
    NestedInterface(const NestedInterface&) = delete;
    NestedInterface& operator=(const NestedInterface&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
        return m_pOwner->ExternalQueryInterface(&iid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return m_pOwner->ExternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_pOwner->ExternalRelease(); }

protected:
    Owner* owner() const { return m_pOwner; }

private:
    Owner* m_pOwner;
};

#define DECLARE_INTERFACE_MAP()                                                                              \
public:                                                                                                      \
    static const InterfaceMap* GetThisInterfaceMap();                                                        \
    const InterfaceMap* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(cls, base)                                                                       \
    const InterfaceMap* cls::GetInterfaceMap() const { return GetThisInterfaceMap(); }                       \
    const InterfaceMap* cls::GetThisInterfaceMap() {                                                         \
        using ThisClass = cls;                                                                               \
        using TheBaseClass = base;                                                                           \
        static_assert(sizeof(ThisClass*) != 0, "");                                                          \
        static const InterfaceMapEntry entries[] = {

#define INTERFACE_PART(iid, member)                                                                          \
    {&(iid), [](CCmdTarget* owner) -> IUnknown* { return &static_cast<ThisClass*>(owner)->member; }},

#define END_INTERFACE_MAP()                                                                                  \
    { nullptr, nullptr }                                                                                     \
    }                                                                                                        \
    ;                                                                                                        \
    static const InterfaceMap map = {&TheBaseClass::GetThisInterfaceMap, entries};                           \
    return &map;                                                                                             \
    }

#define DECLARE_MESSAGE_MAP()                                                                                \
public:                                                                                                      \
    static const MessageMap* GetThisMessageMap();                                                            \
    const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(cls, base)                                                                         \
    const MessageMap* cls::GetMessageMap() const { return GetThisMessageMap(); }                             \
    const MessageMap* cls::GetThisMessageMap() {                                                             \
        using ThisClass = cls;                                                                               \
        using TheBaseClass = base;                                                                           \
        static_assert(sizeof(ThisClass*) != 0, "");                                                          \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, nullptr }                                                                                           \
    }                                                                                                        \
    ;                                                                                                        \
    static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                               \
    return &map;                                                                                             \
    }
