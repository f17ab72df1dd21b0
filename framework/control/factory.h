// Class objects of an in-process server: one table of factories per module, one class factory.
//
// A factory is a static object of the module: constructing it enters it in the module's table,
// so a class becomes creatable by declaring its factory, with no list to edit. The table serves
// the module's exports DllGetClassObject and DllCanUnloadNow (framework/control/server_exports.cpp,
// linked into a module whose .def exports them) and its self-registration (UpdateRegistryAll).
//
// CreateInstance makes a new object of the factory's class through its run-time class and
// answers the asked interface of the object's own identity (no aggregation:
// CLASS_E_NOAGGREGATION). The object holds one module lock from its creation to the release of
// its last reference (ServeObject); a failed query ends it at once. The module may be unloaded
// when no lock is left (no object, no LockServer lock) and no client holds a factory.
//
//   class CGadget : public CCmdTarget {
//       DECLARE_DYNCREATE(CGadget)
//       DECLARE_OLECREATE_EX(CGadget)
//   };
//   IMPLEMENT_DYNCREATE(CGadget, CCmdTarget)
//   IMPLEMENT_OLECREATE_EX(CGadget, "Gadget.Gadget.1", 0x5a1c7e10, 0x3b2d, ...)
//   BOOL CGadget::CGadgetFactory::UpdateRegistry(BOOL bRegister) {
//       return bRegister ? AfxOleRegisterControlClass(...) : AfxOleUnregisterClass(m_clsid, m_lpszProgID);
//   }
#pragma once
#include <windows.h>
#include <type_traits>
#include "framework/core/cmdtarget.h"

class COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)
public:
    // runtimeClass: a dynamically creatable command target; progID may be null.
    COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtimeClass, const char* progID);
    ~COleObjectFactory() override;  // leaves the module's table

    // Writes (TRUE) or removes (FALSE) the class's registration; TRUE when that succeeded.
    virtual BOOL UpdateRegistry(BOOL bRegister) = 0;
    // Asks every factory of the module, also after one failed (or threw); TRUE when all succeeded.
    static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);

    // The module's factory for clsid, or null.
    static COleObjectFactory* Find(REFCLSID clsid);
    // Whether a client holds a factory of the module.
    static bool AnyFactoryHeld();

    // Hands out object, new and held by nobody yet, as the factories do: it holds the module
    // lock until its last release, and the answer is its interface for iid.
    static HRESULT ServeObject(CCmdTarget* object, REFIID iid, void** ppv);

protected:
    // A new object of the class, held by nobody yet; throws when none can be made.
    virtual CCmdTarget* OnCreateObject();
    // The factory is a static object of the module: its end is the module's, not its clients'.
    void OnFinalRelease() override;

    const CLSID m_clsid;
    const CRuntimeClass* const m_pRuntimeClass;
    const char* const m_lpszProgID;

    class XClassFactory : public NestedInterface<COleObjectFactory, IClassFactory> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override;
        STDMETHODIMP LockServer(BOOL lock) override;
    };
    XClassFactory m_xClassFactory{this};

    DECLARE_INTERFACE_MAP()

private:
    COleObjectFactory* m_pNextFactory;
};

// In the class declaration: the class's factory type (whose UpdateRegistry the class's source
// defines), its one factory object and its class identifier.
#define DECLARE_OLECREATE_EX(cls)                                                                            \
public:                                                                                                      \
    class cls##Factory : public COleObjectFactory {                                                          \
    public:                                                                                                  \
        using COleObjectFactory::COleObjectFactory;                                                          \
        BOOL UpdateRegistry(BOOL bRegister) override;                                                        \
    };                                                                                                       \
    static cls##Factory factory;                                                                             \
    static const GUID guid;

// In the class's source: its class identifier and its factory, entered in the module's table.
#define IMPLEMENT_OLECREATE_EX(cls, progID, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                       \
    IMPLEMENT_OLECREATE_CLSID(cls, progID, (GUID{l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}))

// The same with the class identifier as a constant expression (a type library's __uuidof).
#define IMPLEMENT_OLECREATE_CLSID(cls, progID, clsid)                                                        \
    static_assert(std::is_base_of_v<CCmdTarget, cls>, "a factory makes command targets");                    \
    const GUID cls::guid = clsid;                                                                            \
    cls::cls##Factory cls::factory(cls::guid, RUNTIME_CLASS(cls), progID);
