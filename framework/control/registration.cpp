#include "framework/control/registration.h"

#include <oleauto.h>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include "framework/core/comptr.h"
#include "framework/core/cstring.h"
#include "framework/core/handles.h"

namespace {

// One key of a registration and, when it has one, a string value in it (null name: the default).
struct RegistryEntry {
    std::wstring key;
    const wchar_t* valueName;
    std::optional<std::wstring> value;
};

std::wstring RegistryText(REFGUID guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring ClassKey(REFCLSID clsid) { return L"CLSID\\" + RegistryText(clsid); }

std::wstring ModulePath(HINSTANCE module) {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
    return std::wstring(path.data(), length);
}

std::optional<std::wstring> TypeName(HINSTANCE module, UINT id) {
    const wchar_t* resource = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || !resource) return std::nullopt;
    return std::wstring(resource, size_t(length));
}

BOOL Write(const std::vector<RegistryEntry>& entries) {
    for (const RegistryEntry& entry : entries) {
        RegistryKey key;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, entry.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            key.put(), nullptr) != ERROR_SUCCESS)
            return FALSE;
        if (!entry.value) continue;
        const auto* bytes = reinterpret_cast<const BYTE*>(entry.value->c_str());
        const DWORD size = DWORD((entry.value->size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key.get(), entry.valueName, 0, REG_SZ, bytes, size) != ERROR_SUCCESS) return FALSE;
    }
    return TRUE;
}

// The class key with its user type name and the module as its in-process server.
std::vector<RegistryEntry> ServerEntries(HINSTANCE module, REFCLSID clsid, const std::wstring& typeName,
                                         bool apartment) {
    const std::wstring classKey = ClassKey(clsid);
    const std::wstring serverKey = classKey + L"\\InprocServer32";
    std::vector<RegistryEntry> entries = {{classKey, nullptr, typeName},
                                          {serverKey, nullptr, ModulePath(module)}};
    if (apartment) entries.push_back({serverKey, L"ThreadingModel", L"Apartment"});
    return entries;
}

// A tree under HKEY_CLASSES_ROOT, which is gone also when it was never there. An empty name
// would be the whole of HKEY_CLASSES_ROOT.
BOOL RemoveTree(const std::wstring& key) {
    if (key.empty()) return TRUE;
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::vector<std::wstring> Subkeys(HKEY parent) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = DWORD(std::size(name));
        if (RegEnumKeyExW(parent, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.emplace_back(name, length);
    }
}

// A whole hexadecimal number, as the registry spells versions and locales of type libraries.
std::optional<unsigned long> Hex(const wchar_t* text, const wchar_t** rest) {
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(text, &end, 16);
    if (end == text) return std::nullopt;
    *rest = end;
    return value;
}

struct RegisteredLibrary {
    WORD major;
    WORD minor;
    LCID lcid;
};

// A module registers and unregisters the type library entries of its own platform: the other
// build's (win32 beside win64) stay.
constexpr SYSKIND kOwnPlatform = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
constexpr const wchar_t* kOwnPlatformKey = sizeof(void*) == 8 ? L"\\win64" : L"\\win32";

// TypeLib\{libid}\<major>.<minor>\<lcid>\<platform> keys, as RegisterTypeLib writes them.

std::vector<RegisteredLibrary> RegisteredLibraries(REFGUID tlid) {
    std::vector<RegisteredLibrary> found;
    RegistryKey library;
    const std::wstring libraryKey = L"TypeLib\\" + RegistryText(tlid);
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, libraryKey.c_str(), 0, KEY_READ, library.put()) != ERROR_SUCCESS)
        return found;
    for (const std::wstring& versionName : Subkeys(library.get())) {
        const wchar_t* rest = nullptr;
        const auto major = Hex(versionName.c_str(), &rest);
        if (!major || *rest != L'.') continue;
        const auto minor = Hex(rest + 1, &rest);
        if (!minor || *rest) continue;
        RegistryKey version;
        if (RegOpenKeyExW(library.get(), versionName.c_str(), 0, KEY_READ, version.put()) != ERROR_SUCCESS)
            continue;
        for (const std::wstring& localeName : Subkeys(version.get())) {
            const auto lcid = Hex(localeName.c_str(), &rest);
            RegistryKey platform;
            if (!lcid || *rest ||
                RegOpenKeyExW(version.get(), (localeName + kOwnPlatformKey).c_str(), 0, KEY_READ,
                              platform.put()) != ERROR_SUCCESS)
                continue;
            found.push_back({WORD(*major), WORD(*minor), LCID(*lcid)});
        }
    }
    return found;
}

}  // namespace

BOOL AfxOleRegisterControlClass(HINSTANCE module, REFCLSID clsid, const char* progID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid,
                                WORD wVerMajor, WORD wVerMinor) {
    const std::optional<std::wstring> typeName = TypeName(module, idTypeName);
    if (!typeName || !progID || !*progID) return FALSE;
    const std::wstring classKey = ClassKey(clsid);
    const std::wstring programKey = CString(progID).ToWide();
    std::vector<RegistryEntry> entries =
        ServerEntries(module, clsid, *typeName, (nRegFlags & afxRegApartmentThreading) != 0);
    entries.push_back({classKey + L"\\ProgID", nullptr, programKey});
    entries.push_back({classKey + L"\\Control", nullptr, std::nullopt});
    entries.push_back({classKey + L"\\MiscStatus", nullptr, L"0"});
    entries.push_back({classKey + L"\\MiscStatus\\1", nullptr, std::to_wstring(dwMiscStatus)});
    if (idBitmap)
        entries.push_back({classKey + L"\\ToolboxBitmap32", nullptr,
                           ModulePath(module) + L", " + std::to_wstring(idBitmap)});
    entries.push_back({classKey + L"\\TypeLib", nullptr, RegistryText(tlid)});
    entries.push_back(
        {classKey + L"\\Version", nullptr, std::to_wstring(wVerMajor) + L"." + std::to_wstring(wVerMinor)});
    entries.push_back({programKey, nullptr, *typeName});
    entries.push_back({programKey + L"\\CLSID", nullptr, RegistryText(clsid)});
    return Write(entries);
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE module, REFCLSID clsid, UINT idTypeName) {
    const std::optional<std::wstring> typeName = TypeName(module, idTypeName);
    return typeName && Write(ServerEntries(module, clsid, *typeName, true));
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, const char* progID) {
    const BOOL classRemoved = RemoveTree(ClassKey(clsid));
    return RemoveTree(CString(progID).ToWide()) && classRemoved;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE module, REFGUID tlid) {
    const std::wstring path = ModulePath(module);
    ComPtr<ITypeLib> library;
    if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()))) return FALSE;
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return FALSE;
    const bool named = IsEqualGUID(attributes->guid, tlid);
    library->ReleaseTLibAttr(attributes);
    return named && SUCCEEDED(RegisterTypeLib(library.get(), const_cast<LPOLESTR>(path.c_str()), nullptr));
}

BOOL AfxOleUnregisterTypeLib(REFGUID tlid) {
    BOOL all = TRUE;
    for (const RegisteredLibrary& library : RegisteredLibraries(tlid))
        if (FAILED(UnRegisterTypeLib(tlid, library.major, library.minor, library.lcid, kOwnPlatform)))
            all = FALSE;
    return all;
}
