#include "control_host.h"

#include <cstdio>

#include "classes_key.h"
#include "framework/core/handles.h"
#include "hresult_text.h"

namespace control_object_test {

namespace {

struct ClassEntry {
    const CLSID* clsid;
    const char* userType;
};
const ClassEntry kClasses[] = {
    {&control_probe::kPaintingClsid, "Painting Test Control"},
    {&control_probe::kButtonClsid, "Button Test Control"},
    {&control_probe::kPageClsid, "Painting Test Page"},
};

// The class's key as a narrow path: the identifier's text is plain ASCII.
std::string ClassKey(const CLSID& clsid) {
    const std::wstring key = support::ClassKey(clsid);
    return std::string(key.begin(), key.end());
}

LONG SetText(const std::string& key, const char* name, const std::string& value) {
    RegistryKey opened;
    LONG result = RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  opened.put(), nullptr);
    if (result != ERROR_SUCCESS) return result;
    return RegSetValueExA(opened.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD(value.size() + 1));
}

}  // namespace

std::string LibraryPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "control_object_library.dll";
}

LibraryRegistration::LibraryRegistration() {
    for (const ClassEntry& entry : kClasses) {
        const std::string key = ClassKey(*entry.clsid);
        const LONG results[] = {
            SetText(key, nullptr, entry.userType),
            SetText(key + "\\InprocServer32", nullptr, LibraryPath()),
            SetText(key + "\\InprocServer32", "ThreadingModel", "Apartment"),
            SetText(key + "\\MiscStatus", nullptr, std::to_string(kMiscStatus)),
        };
        for (LONG result : results)
            if (result != ERROR_SUCCESS) result_ = result;
    }
}

LibraryRegistration::~LibraryRegistration() {
    for (const ClassEntry& entry : kClasses)
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(*entry.clsid).c_str());
}

STDMETHODIMP AmbientSite::QueryInterface(REFIID iid, void** out) {
    if (iid == IID_IUnknown || iid == IID_IOleClientSite || iid == IID_IDispatch)
        return ComObject::QueryInterface(iid, out);
    return site_->QueryInterface(iid, out);
}

STDMETHODIMP AmbientSite::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                 EXCEPINFO*, UINT*) {
    auto found = values_.find(dispid);
    if (!(flags & DISPATCH_PROPERTYGET) || found == values_.end()) return DISP_E_MEMBERNOTFOUND;
    return result ? VariantCopy(result, found->second.get()) : S_OK;
}

void ControlTest::SetUp() {
    ASSERT_EQ(support::Hr(com_.result()), support::Hr(S_OK));
    ASSERT_EQ(registration_.result(), ERROR_SUCCESS);
}

void ControlTest::TearDown() {
    HMODULE library = GetModuleHandleA("control_object_library.dll");
    if (!library) return;
    EXPECT_EQ(record().liveControls, 0) << "every control is released";
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(support::Hr(canUnload()), support::Hr(S_OK));
}

control_probe::Record& ControlTest::record() {
    HMODULE library = GetModuleHandleA("control_object_library.dll");
    static control_probe::Record none{};
    if (!library) return none;
    auto get = reinterpret_cast<control_probe::RecordFunction*>(
        reinterpret_cast<void*>(GetProcAddress(library, "ControlProbeRecord")));
    return get ? *get() : none;
}

ComPtr<IOleObject> ControlTest::Create(const CLSID& clsid) {
    ComPtr<IOleObject> object;
    const HRESULT hr = fixtures::CreateControl(clsid, IID_IOleObject, object.put_void());
    EXPECT_EQ(support::Hr(hr), support::Hr(S_OK));
    return object;
}

HWND ControlTest::OuterWindow(IOleObject* object) {
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
    HWND window = nullptr;
    if (inPlace) inPlace->GetWindow(&window);
    while (window && GetParent(window) && GetParent(window) != host_.get()) window = GetParent(window);
    return window;
}

}  // namespace control_object_test
