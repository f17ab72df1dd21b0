#include "tressel_files.h"

#include "tests/fixtures/agent_driver.h"

namespace tressel_module {

std::string ModulePath() { return agent_driver::BinFolder() + "\\TRESSEL.OCX"; }

std::wstring ModulePathW() {
    const std::string path = ModulePath();
    return std::wstring(path.begin(), path.end());
}

DWORD RunRegsvr32(const char* switches) {
    std::string command = std::string("regsvr32.exe /s ") + switches + " \"" + ModulePath() + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return GetLastError();
    KernelHandle process(started.hProcess);
    KernelHandle thread(started.hThread);
    WaitForSingleObject(process.get(), 60000);
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

template <class Function>
Function* Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

RegistrationExports::RegistrationExports() : m_module(LoadLibraryA(ModulePath().c_str())) {
    m_register = Export<HRESULT WINAPI()>(m_module.get(), "DllRegisterServer");
    m_unregister = Export<HRESULT WINAPI()>(m_module.get(), "DllUnregisterServer");
}

}  // namespace tressel_module
