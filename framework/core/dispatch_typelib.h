// The type library of the module that holds the framework's copy (resource TYPELIB 1), loaded
// once per module and kept until the module ends, and the type information it describes.
#pragma once
#include <windows.h>
#include <oaidl.h>

// The module's library with a reference for the caller; the load's status when it has none.
HRESULT AfxGetModuleTypeLib(ITypeLib** typeLib);
// The type information of guid in the module's library, with a reference for the caller.
HRESULT AfxGetModuleTypeInfo(REFGUID guid, ITypeInfo** typeInfo);
