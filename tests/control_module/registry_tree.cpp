#include "registry_tree.h"

#include <iterator>
#include <utility>
#include <vector>
#include "framework/core/handles.h"

namespace module_test {
namespace {

void ReadKey(HKEY key, const std::wstring& path, RegistryRows& rows) {
    rows[path] = L"(none)";
    wchar_t name[256];
    std::vector<BYTE> data(65536);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = DWORD(std::size(name));
        DWORD size = DWORD(data.size());
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        const std::wstring row = nameLength ? path + L":" + std::wstring(name, nameLength) : path;
        rows[row] = type == REG_SZ ? std::wstring(reinterpret_cast<const wchar_t*>(data.data()))
                                   : L"(type " + std::to_wstring(type) + L")";
    }
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = DWORD(std::size(name));
        if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring child(name, nameLength);
        RegistryKey subkey;
        if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, subkey.put()) == ERROR_SUCCESS)
            ReadKey(subkey.get(), path + L"\\" + child, rows);
    }
}

}  // namespace

RegistryRows ReadTree(const std::wstring& key) {
    RegistryRows rows;
    RegistryKey root;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, root.put()) == ERROR_SUCCESS)
        ReadKey(root.get(), key, rows);
    return rows;
}

WrittenKey::WrittenKey(std::wstring key, const std::wstring& value) : m_key(std::move(key)) {
    RegistryKey written;
    RegCreateKeyExW(HKEY_CLASSES_ROOT, m_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, written.put(),
                    nullptr);
    RegSetValueExW(written.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(wchar_t)));
}

WrittenKey::~WrittenKey() { RegDeleteTreeW(HKEY_CLASSES_ROOT, m_key.c_str()); }

}  // namespace module_test
