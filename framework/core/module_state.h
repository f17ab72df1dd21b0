// The module that holds this framework (the library, or the program it is linked into): its
// instance handle and the handle its resources are loaded from. Both start as the module that
// holds this code and follow the handle the library's loader passes to the module entry.
#pragma once
#include <windows.h>

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

// The module entry records the handle its loader passed; resources are loaded from it again.
void AfxSetModuleHandles(HINSTANCE module);
