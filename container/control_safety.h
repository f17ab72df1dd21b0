// Whether a control may take its initial state from the page: the page is untrusted data, and
// naming a class must not start another program unless the class is marked safe for it.
#pragma once
#include <unknwn.h>

// True when the class is registered as safe for initialising from persistent data; asks the
// registered categories only, so nothing of the class runs. The answer is kept for the process
// until something under the registry's class key changes.
bool IsMarkedSafeForInitializing(REFCLSID clsid);

// The in-process part of contexts: where a class that is not marked may be created just to be
// asked whether it accepts the page's data.
DWORD InProcessContexts(DWORD contexts);

// True when the control itself accepts untrusted data for its property-bag persistence.
bool AcceptsUntrustedData(IUnknown* control);
