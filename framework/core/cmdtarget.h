// Objects that receive messages and show COM interfaces: message maps and interface maps.
//
// Interface map: one constant table per class, chained to its base class's table, walked by one
// lookup. Every nested interface forwards IUnknown to its owner, so all interfaces of an object
// share one reference count and one identity (the owner's inner unknown). A derived class can
// answer an identifier before the tables through GetInterfaceHook (for one known only at run
// time, or one offered only under a condition).
//
// The count starts at zero, as a ComObject's does (framework/core/com_object.h): whoever keeps
// the object takes a reference. A COM object is handed out with CreateComObject or, once made,
// QueryNewObject (held, queried, released); an object that the framework keeps (a document's
// client item, an item's in-place frame) takes its keeper's reference, given back when the
// keeper lets it go. The last release ends the object (OnFinalRelease), and then gives back the
// module lock that a class factory's object holds (HoldModuleLock).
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
//
// Automation: a dispatch map (framework/core/dispatch.h) and EnableAutomation() make the object
// answer IDispatch, and its dispatch interface's identifier when InitializeIIDs named one; type
// information comes from the module's type library (GetTypeInfoOfGuid).
//
// Connections: a connection map lists the outgoing interfaces the object offers (its event
// interface, named by InitializeIIDs, and any other); EnableConnections() makes it answer
// IConnectionPointContainer with one connection point per entry. FireEvent calls the event
// sinks, FireOnChanged and FireOnRequestEdit the IPropertyNotifySink sinks
// (framework/ole/connection_points.cpp).
//
//   BEGIN_CONNECTION_MAP(CThing, CCmdTarget)
//       CONNECTION_EVENTS()
//       CONNECTION_PART(IID_IPropertyNotifySink)
//   END_CONNECTION_MAP()
#pragma once
#include <windows.h>
#include <unknwn.h>
#include <oaidl.h>
#include <ocidl.h>
#include <array>
#include <memory>
#include <vector>
#include "framework/core/comptr.h"
#include "framework/core/dispatch.h"
#include "framework/core/object.h"
#include "framework/core/variant.h"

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

struct ConnectionMapEntry {
    const IID* piid;  // the outgoing interface; null with bEvents false ends the table
    bool bEvents;     // the object's event interface, whatever InitializeIIDs named
};

struct ConnectionMap {
    const ConnectionMap* (*pfnGetBaseMap)();
    const ConnectionMapEntry* pEntries;
};

// The connection points that EnableConnections makes (framework/ole/connection_points.h). The
// command target holds, asks and ends them through this interface, so that core links without ole.
class CConnectionPointsBase {
public:
    virtual ~CConnectionPointsBase() = default;
    virtual IConnectionPointContainer* Container() = 0;
    // The point for iid, no reference added; null when the owner offers none.
    virtual IConnectionPoint* Find(REFIID iid) = 0;
    // The sinks connected for iid at this moment, each with a reference of the copy's own.
    virtual std::vector<ComPtr<IUnknown>> Sinks(REFIID iid) = 0;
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

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();  // the reference count starts at 0
    ~CCmdTarget() override;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Non-delegating: this object's own count and table lookup.
    ULONG InternalAddRef();
    ULONG InternalRelease();  // calls OnFinalRelease at zero
    HRESULT InternalQueryInterface(const IID* iid, void** ppv);

    // What the nested interfaces call: the same count and lookup, since the framework's objects
    // are never parts of an aggregate (their factories refuse an outer unknown).
    ULONG ExternalAddRef() { return InternalAddRef(); }
    ULONG ExternalRelease() { return InternalRelease(); }
    HRESULT ExternalQueryInterface(const IID* iid, void** ppv) { return InternalQueryInterface(iid, ppv); }

    // The object's IUnknown identity.
    IUnknown* GetControllingUnknown() { return &m_xInnerUnknown; }

    ULONG GetRefCount() const { return m_dwRef; }

    // From now on the module stays loaded until this object has ended: the lock that an object a
    // class factory served holds from its creation to its last release.
    void HoldModuleLock();

    // The interface for iid without adding a reference, or null.
    IUnknown* GetInterface(const IID* iid);

    virtual const InterfaceMap* GetInterfaceMap() const;
    virtual const MessageMap* GetMessageMap() const;
    virtual const DispatchMap* GetDispatchMap() const;
    virtual const ConnectionMap* GetConnectionMap() const;
    static const InterfaceMap* GetThisInterfaceMap();
    static const MessageMap* GetThisMessageMap();
    static const DispatchMap* GetThisDispatchMap();
    static const ConnectionMap* GetThisConnectionMap();

    // The dispatch interface that the dispatch map implements and the event interface that
    // FireEvent calls (either may be null).
    void InitializeIIDs(const IID* dispatch, const IID* events) {
        m_piidDispatch = dispatch;
        m_piidEvents = events;
    }
    const IID* GetDispatchIID() const { return m_piidDispatch; }
    const IID* GetEventIID() const { return m_piidEvents; }

    // From now on the object answers IDispatch through its dispatch map.
    void EnableAutomation() { m_bAutomation = true; }
    // The object's IDispatch (no reference added), or null before EnableAutomation.
    IDispatch* GetIDispatch() { return m_bAutomation ? &m_xDispatch : nullptr; }
    // The type information of guid; by default from the module's type library.
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo);

    // From now on the object answers IConnectionPointContainer for its connection map (the
    // event interface as InitializeIIDs named it before); the sinks are released at Unadvise or
    // when the object ends.
    void EnableConnections();
    // The connection point for iid (no reference added), or null.
    IConnectionPoint* GetConnectionPoint(REFIID iid);

    // Calls the method dispid of every event sink with args (typed as in the dispatch map),
    // unless events are frozen.
    template <class... Args>
    void FireEvent(DISPID dispid, const Args&... args) {
        std::array<Variant, sizeof...(Args)> values;
        FillEventArguments<0>(values, args...);
        FireEventWith(dispid, values.empty() ? nullptr : values[0].get(), UINT(values.size()));
    }
    // args in DISPPARAMS order: last argument first.
    void FireEventWith(DISPID dispid, VARIANT* args, UINT count);
    // Tells every IPropertyNotifySink sink that property dispid changed.
    void FireOnChanged(DISPID dispid);
    // Asks the IPropertyNotifySink sinks whether property dispid may change: true when each
    // answered S_OK (or none is connected); the asking ends at the first that does not.
    bool FireOnRequestEdit(DISPID dispid);
    // Events are frozen while freezes outnumber thaws; freezes nest, and a thaw without a
    // freeze changes nothing.
    void FreezeEvents(bool freeze);
    bool AreEventsFrozen() const { return m_nFreezeEvents > 0; }

protected:
    // Answers iid before the interface tables; null lets the tables answer.
    virtual IUnknown* GetInterfaceHook(const IID* iid);
    // The last reference is gone: by default the object deletes itself (references taken and
    // given back while it ends do not end it again).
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

    class XDispatch : public NestedInterface<CCmdTarget, IDispatch> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
        STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                   DISPID* dispids) override;
        STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;
    };

    template <std::size_t I, std::size_t N, class First, class... Rest>
    static void FillEventArguments(std::array<Variant, N>& values, const First& first, const Rest&... rest) {
        DispValue<DispType<First>>::Set(first, values[N - 1 - I].put());
        FillEventArguments<I + 1>(values, rest...);
    }
    template <std::size_t I, std::size_t N>
    static void FillEventArguments(std::array<Variant, N>&) {}

    LONG m_dwRef = 0;
    bool m_bHoldsModuleLock = false;
    XInnerUnknown m_xInnerUnknown{this};
    XDispatch m_xDispatch{this};
    bool m_bAutomation = false;
    const IID* m_piidDispatch = nullptr;
    const IID* m_piidEvents = nullptr;
    int m_nFreezeEvents = 0;
    std::unique_ptr<CConnectionPointsBase> m_pConnections;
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

#define DECLARE_CONNECTION_MAP()                                                                             \
public:                                                                                                      \
    static const ConnectionMap* GetThisConnectionMap();                                                      \
    const ConnectionMap* GetConnectionMap() const override;

#define BEGIN_CONNECTION_MAP(cls, base)                                                                      \
    const ConnectionMap* cls::GetConnectionMap() const { return GetThisConnectionMap(); }                    \
    const ConnectionMap* cls::GetThisConnectionMap() {                                                       \
        using TheBaseClass = base;                                                                           \
        static const ConnectionMapEntry entries[] = {

#define CONNECTION_PART(iid) {&(iid), false},
#define CONNECTION_EVENTS() {nullptr, true},

#define END_CONNECTION_MAP()                                                                                 \
    { nullptr, false }                                                                                       \
    }                                                                                                        \
    ;                                                                                                        \
    static const ConnectionMap map = {&TheBaseClass::GetThisConnectionMap, entries};                         \
    return &map;                                                                                             \
    }
