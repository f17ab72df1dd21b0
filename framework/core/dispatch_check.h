// Checks a dispatch map against the dispatch interface that a type library describes: every
// entry's name answers its DISPID, the library's type for it is the entry's (aliases such as
// OLE_COLOR resolved, interface pointers as VT_DISPATCH or VT_UNKNOWN), a method's parameters
// agree in number and type, a writable entry is writable in the library and the reverse, and
// every member of the library has an entry. Each disagreement is one line of text.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <string>
#include <vector>
#include "framework/core/dispatch.h"

std::vector<std::string> AfxDispatchMapMismatches(const DispatchMap* map, ITypeInfo* dispatchInterface);

// The VARTYPE a dispatch map uses for a type description of typeInfo's library.
VARTYPE AfxResolvedType(ITypeInfo* typeInfo, const TYPEDESC& type);
