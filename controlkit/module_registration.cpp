// TRESSEL.OCX's self-registration: its type library and the classes of its factories.
#include <olectl.h>

#include "controlkit/module_identity.h"
#include "framework/control/factory.h"
#include "framework/control/registration.h"
#include "framework/win/app.h"

STDAPI DllRegisterServer() {
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kHyperlinkLibId)) return SELFREG_E_TYPELIB;
    return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    if (!AfxOleUnregisterTypeLib(kHyperlinkLibId)) return SELFREG_E_TYPELIB;
    return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : SELFREG_E_CLASS;
}
