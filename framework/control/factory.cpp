#include "framework/control/factory.h"

#include <new>
#include "framework/core/exceptions.h"
#include "framework/win/app.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
INTERFACE_PART(IID_IClassFactory, m_xClassFactory)
END_INTERFACE_MAP()

namespace {

// The module's table; constant-initialised, so factories constructed in any order find it.
COleObjectFactory* g_pFirstFactory = nullptr;

// The identity COM sees of an object that a factory made: it counts the object's references and
// keeps the module locked until the last one goes, then gives back the creator's reference.
class ServedIdentity final : public IUnknown {
public:
    explicit ServedIdentity(CCmdTarget* object) : m_pObject(object) {
        object->SetOuterUnknown(this);
        AfxOleLockApp();
    }
    ServedIdentity(const ServedIdentity&) = delete;
    ServedIdentity& operator=(const ServedIdentity&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown)) return m_pObject->InternalQueryInterface(&iid, ppv);
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) End();
        return ULONG(refs);
    }

private:
    void End() {
        m_refs = 1;  // a reference taken and given back while the object ends does not end it again
        m_pObject->InternalRelease();
        AfxOleUnlockApp();
        delete this;
    }

    CCmdTarget* m_pObject;
    LONG m_refs = 1;  // the creator's
};

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtimeClass, const char* progID)
    : m_clsid(clsid), m_pRuntimeClass(runtimeClass), m_lpszProgID(progID), m_pNextFactory(g_pFirstFactory) {
    g_pFirstFactory = this;
}

COleObjectFactory::~COleObjectFactory() {
    for (COleObjectFactory** link = &g_pFirstFactory; *link; link = &(*link)->m_pNextFactory)
        if (*link == this) {
            *link = m_pNextFactory;
            break;
        }
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
    BOOL all = TRUE;
    for (COleObjectFactory* factory = g_pFirstFactory; factory; factory = factory->m_pNextFactory)
        if (!AfxGuardedAs([&] { return factory->UpdateRegistry(bRegister); }, [](HRESULT) { return FALSE; }))
            all = FALSE;
    return all;
}

COleObjectFactory* COleObjectFactory::Find(REFCLSID clsid) {
    for (COleObjectFactory* factory = g_pFirstFactory; factory; factory = factory->m_pNextFactory)
        if (IsEqualCLSID(factory->m_clsid, clsid)) return factory;
    return nullptr;
}

bool COleObjectFactory::AnyFactoryHeld() {
    for (COleObjectFactory* factory = g_pFirstFactory; factory; factory = factory->m_pNextFactory)
        if (factory->GetRefCount() > 1) return true;
    return false;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    CObject* object = m_pRuntimeClass->CreateObject();
    if (!object) AfxThrowOleException(CLASS_E_CLASSNOTAVAILABLE);  // not dynamically creatable
    return static_cast<CCmdTarget*>(object);
}

void COleObjectFactory::OnFinalRelease() {}

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return AfxGuarded([&] {
        CCmdTarget* object = owner()->OnCreateObject();
        auto* identity = new (std::nothrow) ServedIdentity(object);
        if (!identity) {
            object->InternalRelease();
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = identity->QueryInterface(iid, ppv);
        identity->Release();  // the creator's reference: after a failed query the object ends here
        return hr;
    });
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL lock) {
    if (lock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}
