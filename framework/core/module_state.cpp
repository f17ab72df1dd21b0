#include "framework/core/module_state.h"

namespace {

struct ModuleHandles {
    HINSTANCE instance = nullptr;
    HINSTANCE resources = nullptr;
};

// Made on first use, so that static objects constructed earlier can already use it.
ModuleHandles& Handles() {
    static ModuleHandles handles;
    if (!handles.instance) {
        // The module holding this code: the library, or the program it is linked into.
        HMODULE self = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&Handles), &self);
        handles.instance = handles.resources = self;
    }
    return handles;
}

// Constant-initialised, so static objects constructed in any order can lock already.
LONG g_lockCount = 0;

}  // namespace

HINSTANCE AfxGetInstanceHandle() { return Handles().instance; }

HINSTANCE AfxGetResourceHandle() { return Handles().resources; }

void AfxSetResourceHandle(HINSTANCE resources) { Handles().resources = resources; }

void AfxSetModuleHandles(HINSTANCE module) {
    ModuleHandles& handles = Handles();
    handles.instance = handles.resources = module;
}

void AfxOleLockApp() { InterlockedIncrement(&g_lockCount); }

void AfxOleUnlockApp() { InterlockedDecrement(&g_lockCount); }

BOOL AfxOleCanExitApp() { return g_lockCount == 0; }
