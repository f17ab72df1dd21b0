// Component categories through the system's category manager (ICatRegister), obtained for each
// operation and released before it returns. Each answers the first failing HRESULT, else the
// answer of its one manager call; REGDB_E_CLASSNOTREG means that no manager is installed.
#pragma once

#include <windows.h>

// Registers the category under locale 0x0409, its description cut to its first 127 characters.
HRESULT CreateSafetyCategory(REFGUID category, const wchar_t* description);
HRESULT AddClassToCategory(REFGUID category, REFCLSID clsid);
// A class whose key is already gone has nothing left to remove: S_OK once the manager is there.
HRESULT RemoveClassFromCategory(REFGUID category, REFCLSID clsid);
