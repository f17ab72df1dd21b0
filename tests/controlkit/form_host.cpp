#include "form_host.h"

#include "hresult_text.h"

namespace form_test {

std::string ModulePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + kModuleFile;
}

ModuleRegistration::ModuleRegistration() : module_(LoadLibraryA(ModulePath().c_str())) {
    result_ = module_ ? Call("DllRegisterServer") : HRESULT_FROM_WIN32(GetLastError());
}

ModuleRegistration::~ModuleRegistration() {
    if (module_) Call("DllUnregisterServer");
}

HRESULT ModuleRegistration::Call(const char* entry) const {
    auto function = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(module_.get(), entry)));
    return function ? function() : E_NOTIMPL;
}

void FormTest::SetUp() {
    ASSERT_EQ(support::Hr(com_.result()), support::Hr(S_OK));
    ASSERT_EQ(support::Hr(registration_.result()), support::Hr(S_OK));
    hostButton_.reset(CreateWindowExA(0, "BUTTON", "Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 200, 80,
                                      24, host_.get(), nullptr, GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(hostButton_);
    site_ = ComPtr<fixtures::TestSite>(new fixtures::TestSite(host_.get(), kPosition, false));
}

void FormTest::TearDown() {
    SetSearchForm(nullptr);
    Release();
    EXPECT_EQ(record().liveControls, 0) << "every control is released";
    HMODULE module = GetModuleHandleA(kModuleFile);
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(support::Hr(canUnload()), support::Hr(S_OK));
}

void FormTest::Release() {
    if (!object_) return;
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.reset();
    PumpMessages();
}

Record& FormTest::record() {
    auto get = reinterpret_cast<RecordFunction*>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(kModuleFile), "FormTestRecord")));
    static Record none{};
    return get ? *get() : none;
}

void FormTest::SetSearchForm(HWND form) {
    auto set = reinterpret_cast<SetSearchFormFunction*>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(kModuleFile), "FormTestSetSearchForm")));
    ASSERT_NE(set, nullptr);
    set(form);
}

void FormTest::Activate(const CLSID& clsid, LONG verb) {
    HRESULT hr = fixtures::CreateControl(clsid, IID_IOleObject, object_.put_void());
    ASSERT_EQ(support::Hr(hr), support::Hr(S_OK));
    ASSERT_EQ(support::Hr(object_->SetClientSite(site_.get())), support::Hr(S_OK));
    hr = object_->DoVerb(verb, nullptr, site_.get(), 0, host_.get(), &kPosition);
    ASSERT_EQ(support::Hr(hr), support::Hr(S_OK));
    PumpMessages();
    ASSERT_NE(Form(), nullptr);
}

HWND FormTest::Form() const {
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject);
    HWND window = nullptr;
    if (inPlace) inPlace->GetWindow(&window);
    return window;
}

HWND FormTest::Child(int id) const { return GetDlgItem(Form(), id); }

}  // namespace form_test
