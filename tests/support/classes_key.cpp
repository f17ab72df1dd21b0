/*
 * Looks up keys and text values under HKEY_CLASSES_ROOT, each call opening what it needs and
 * leaving nothing open.
 */
#include "classes_key.h"

#include "framework/core/handles.h"
#include "interface_names.h"

namespace support {

bool KeyExists(const std::wstring& key) {
    RegistryKey opened;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS;
}

// Widens char by char without a code page, hence ASCII only.
bool KeyExists(const std::string& key) { return KeyExists(std::wstring(key.begin(), key.end())); }

std::string ClassesValue(const std::string& key, const char* name) {
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    // Any failure reads as "<missing>", including a value too long for the buffer.
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return value;
}

std::wstring ClassKey(REFCLSID clsid) { return L"CLSID\\" + GuidText(clsid); }

}  // namespace support
