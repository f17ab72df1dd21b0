// An in-process server that lends another class its class object and counts how often COM
// asks whether it may be unloaded. It always answers no, so that the count stays readable.
#include <windows.h>
#include <objbase.h>

namespace {
CLSID g_forwardTo = {};
LONG g_unloadQueries = 0;
}  // namespace

extern "C" {

void ProbeForwardTo(const CLSID* clsid) { g_forwardTo = *clsid; }

LONG ProbeUnloadQueries() { return g_unloadQueries; }

STDAPI DllGetClassObject(REFCLSID, REFIID iid, void** out) {
    return CoGetClassObject(g_forwardTo, CLSCTX_INPROC_SERVER, nullptr, iid, out);
}

STDAPI DllCanUnloadNow() {
    InterlockedIncrement(&g_unloadQueries);
    return S_FALSE;
}

}  // extern "C"
