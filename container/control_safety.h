// Whether a control may take its initial state from the page: the page is untrusted data.
#pragma once
#include <unknwn.h>

// True when the control's class is registered as safe for initialising from persistent data,
// or the control itself accepts untrusted data for its property-bag persistence.
bool IsSafeForInitializing(REFCLSID clsid, IUnknown* control);
