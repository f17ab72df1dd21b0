#include "server_library.h"

#include <vector>
#include "module_test_ids.h"

namespace module_test {

std::wstring ServerPath() {
    std::vector<wchar_t> path(32768);
    std::wstring folder(path.data(), GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + std::wstring(kModuleFile, kModuleFile + sizeof kModuleFile - 1);
}

ServerLibrary::ServerLibrary() : m_module(LoadLibraryW(ServerPath().c_str())) {}

std::wstring ServerLibrary::path() const {
    std::vector<wchar_t> path(32768);
    return std::wstring(path.data(), GetModuleFileNameW(m_module.get(), path.data(), DWORD(path.size())));
}

HRESULT ServerLibrary::GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const {
    return Export<HRESULT WINAPI(REFCLSID, REFIID, void**)>("DllGetClassObject")(clsid, iid, ppv);
}

HRESULT ServerLibrary::CanUnloadNow() const { return Export<HRESULT WINAPI()>("DllCanUnloadNow")(); }

HRESULT ServerLibrary::RegisterServer() const { return Export<HRESULT WINAPI()>("DllRegisterServer")(); }

HRESULT ServerLibrary::UnregisterServer() const { return Export<HRESULT WINAPI()>("DllUnregisterServer")(); }

LONG ServerLibrary::LiveObjects() const { return Export<LONG()>("ControlModuleTestLiveObjects")(); }

void ServerLibrary::ThrowNext(HRESULT failure) const {
    Export<void(HRESULT)>("ControlModuleTestThrowNext")(failure);
}

}  // namespace module_test
