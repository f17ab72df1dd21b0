#include "controlkit/safety_categories.h"

#include <comcat.h>

#include <cwchar>

#include "framework/core/comptr.h"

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
        return manager->UnRegisterClassImplCategories(clsid, 1, &implemented);
    });
}
