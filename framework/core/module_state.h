// The module that holds this framework (the library, or the program it is linked into): its
// instance handle and the handle its resources are loaded from, and its lock count. Both handles
// start as the module that holds this code and follow the handle the library's loader passes to
// the module entry. The module may be unloaded when no lock is left; a lock is held by every
// object a class factory of the module serves and by every LockServer(TRUE) not yet undone.
#pragma once
#include <windows.h>

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

// The module entry records the handle its loader passed; resources are loaded from it again.
void AfxSetModuleHandles(HINSTANCE module);

// Module lock count.
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();

// One module lock, held from construction to destruction.
class CModuleLock {
public:
    CModuleLock() { AfxOleLockApp(); }
    ~CModuleLock() { AfxOleUnlockApp(); }
    CModuleLock(const CModuleLock&) = delete;
    CModuleLock& operator=(const CModuleLock&) = delete;
};
