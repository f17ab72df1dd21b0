#include "machine_state.h"

#include "framework/core/handles.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

std::string ValueText(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    std::string text = std::to_string(type) + " ";
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return text + std::string(reinterpret_cast<const char*>(data.data()),
                                  strnlen(reinterpret_cast<const char*>(data.data()), size));
    static const char digits[] = "0123456789ABCDEF";
    for (DWORD i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

void AddKey(HKEY root, const std::string& path, REGSAM view, MachineState& state) {
    RegistryKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) return;
    state.insert(path);
    std::vector<char> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = DWORD(name.size()), type = 0, size = DWORD(data.size());
        if (RegEnumValueA(key.get(), i, name.data(), &nameSize, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS)
            break;
        state.insert(path + " = " + std::string(name.data(), nameSize) + ": " + ValueText(type, data, size));
    }
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = DWORD(name.size());
        if (RegEnumKeyExA(key.get(), i, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name.data(), nameSize);
    }
    for (const std::string& subkey : subkeys) AddKey(root, path + "\\" + subkey, view, state);
}

void AddFiles(const std::string& folder, MachineState& state) {
    WIN32_FIND_DATAA found;
    FindHandle search(NullIfInvalid(FindFirstFileA((folder + "\\*").c_str(), &found)));
    if (!search) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        state.insert(folder + "\\" + name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) AddFiles(folder + "\\" + name, state);
    } while (FindNextFileA(search.get(), &found));
}

}  // namespace

MachineState RegistryState(HKEY root, const std::string& path, REGSAM view) {
    MachineState state;
    AddKey(root, path, view, state);
    return state;
}

MachineState FileState(const std::string& folder) {
    MachineState state;
    AddFiles(folder, state);
    return state;
}

MachineState Added(const MachineState& before, const MachineState& after) {
    MachineState added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(added, added.end()));
    return added;
}
