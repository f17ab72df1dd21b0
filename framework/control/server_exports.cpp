// The class-object exports of an in-process server built on the framework, over the module's
// table of factories; linked in when the module's .def exports them (a module that exports
// either exports both and defines neither itself).
#include <objbase.h>
#include "framework/control/factory.h"
#include "framework/win/app.h"

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    COleObjectFactory* factory = COleObjectFactory::Find(clsid);
    return factory ? factory->ExternalQueryInterface(&iid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
}

// The module's objects hold its lock while they live, as LockServer does.
STDAPI DllCanUnloadNow() {
    return AfxOleCanExitApp() && !COleObjectFactory::AnyFactoryHeld() ? S_OK : S_FALSE;
}
