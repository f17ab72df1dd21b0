// Keys of HKEY_CLASSES_ROOT as tests look for them: whether a key is there, a key's text value,
// and a class's key "CLSID\{...}".
#pragma once

#include <windows.h>

#include <string>

namespace support {

bool KeyExists(const std::wstring& key);
bool KeyExists(const std::string& key);  // an ASCII path
// A text value of the key (its default value without a name); "<missing>" when there is none.
std::string ClassesValue(const std::string& key, const char* name = nullptr);
std::wstring ClassKey(REFCLSID clsid);

}  // namespace support
