#include "framework/control/factory.h"

#include "framework/core/com_object.h"
#include "framework/core/exceptions.h"
#include "framework/win/app.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
INTERFACE_PART(IID_IClassFactory, m_xClassFactory)
END_INTERFACE_MAP()

namespace {

// The module's table; constant-initialised, so factories constructed in any order find it.
COleObjectFactory* g_pFirstFactory = nullptr;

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
        if (factory->GetRefCount() > 0) return true;
    return false;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    CObject* object = m_pRuntimeClass->CreateObject();
    if (!object) AfxThrowOleException(CLASS_E_CLASSNOTAVAILABLE);  // not dynamically creatable
    return static_cast<CCmdTarget*>(object);
}

void COleObjectFactory::OnFinalRelease() {}

HRESULT COleObjectFactory::ServeObject(CCmdTarget* object, REFIID iid, void** ppv) {
    object->HoldModuleLock();
    return QueryNewObject(object->GetControllingUnknown(), iid, ppv);
}

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return AfxGuarded([&] { return ServeObject(owner()->OnCreateObject(), iid, ppv); });
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL lock) {
    if (lock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}
