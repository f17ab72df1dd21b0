// TRESSEL.OCX's module object in a test library of its own, with one export through which a test
// calls its FindAgent with an active base, as the Search control does.
#include "controlkit/control_module_app.h"

extern "C" BOOL WINAPI ModuleFindAgent(HWND* hwndAgent, const char* activeBase) {
    return AfxGetControlModule().FindAgent(*hwndAgent, activeBase);
}
