#include "container/control_safety.h"

#include <comcat.h>
#include <objsafe.h>
#include <ocidl.h>
#include "framework/core/comptr.h"

bool IsMarkedSafeForInitializing(REFCLSID clsid) {
    ComPtr<ICatInformation> categories;
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICatInformation, categories.put_void())))
        return false;
    CATID implemented = CATID_SafeForInitializing;
    return categories->IsClassOfCategories(clsid, 1, &implemented, 0, nullptr) == S_OK;
}

DWORD InProcessContexts(DWORD contexts) {
    // The system's default handler starts the class's server only when the object is run.
    return contexts & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER);
}

bool AcceptsUntrustedData(IUnknown* control) {
    auto safety = QueryAs<IObjectSafety>(control, IID_IObjectSafety);
    return safety &&
           safety->SetInterfaceSafetyOptions(IID_IPersistPropertyBag, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                             INTERFACESAFE_FOR_UNTRUSTED_DATA) == S_OK;
}
