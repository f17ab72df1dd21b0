// What the test library built from TRESSEL.OCX's code ("tressel_sources.dll") exports besides
// DllRegisterServer and DllUnregisterServer.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace tressel_sources {

constexpr char kLibraryName[] = "tressel_sources.dll";

// "ControlDispatchMismatches": the dispatch map of the control class (the Search or the Hyperlink
// control) against a dispatch interface, one line per disagreement, into text; the length of all
// lines, -1 for another class.
using MismatchFunction = int WINAPI(REFCLSID control, ITypeInfo* dispatchInterface, char* text, int size);
// "FailAllocationsAfter": the library's next `successes` allocations succeed, every later one
// fails, until "StopFailingAllocations", which answers whether one failed.
using FailFunction = void WINAPI(int successes);
using StopFunction = BOOL WINAPI();

}  // namespace tressel_sources
