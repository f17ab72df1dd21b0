// TRESSEL.OCX's component-category steps through the system's category manager.
#include "controlkit/safety_categories.h"

#include <comcat.h>

#include <cwchar>
#include <string>

#include "framework/core/comptr.h"
#include "framework/core/handles.h"

namespace {

constexpr LCID kCategoryLocale = 0x0409;
// The manager's description field holds 127 characters and the terminator.
constexpr std::size_t kDescriptionLength = sizeof(CATEGORYINFO::szDescription) / sizeof(wchar_t) - 1;

template <class Operation>
HRESULT WithCategoryManager(Operation operation) {
    ComPtr<ICatRegister> manager;
    HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ICatRegister, manager.put_void());
    if (FAILED(hr)) return hr;
    return operation(manager.get());
}

// Whether HKCR\CLSID\{clsid} is there: the manager refuses to take a category from a class whose
// key unregistering has already removed, though nothing of it is left to remove.
bool ClassKeyExists(REFCLSID clsid) {
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    RegistryKey key;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + text).c_str(), 0, KEY_READ,
                         key.put()) == ERROR_SUCCESS;
}

}  // namespace

HRESULT CreateSafetyCategory(REFGUID category, const wchar_t* description) {
    CATEGORYINFO info = {};
    info.catid = category;
    info.lcid = kCategoryLocale;
    std::wcsncpy(info.szDescription, description, kDescriptionLength);
    return WithCategoryManager([&](ICatRegister* manager) { return manager->RegisterCategories(1, &info); });
}

HRESULT AddClassToCategory(REFGUID category, REFCLSID clsid) {
    CATID implemented = category;
    return WithCategoryManager(
        [&](ICatRegister* manager) { return manager->RegisterClassImplCategories(clsid, 1, &implemented); });
}

HRESULT RemoveClassFromCategory(REFGUID category, REFCLSID clsid) {
    CATID implemented = category;
    return WithCategoryManager([&](ICatRegister* manager) {
        return ClassKeyExists(clsid) ? manager->UnRegisterClassImplCategories(clsid, 1, &implemented) : S_OK;
    });
}
