// The entry of a library built on the framework; linked in only when the library defines none.
#include "framework/win/app.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    return AfxModuleEntry(module, reason);
}
