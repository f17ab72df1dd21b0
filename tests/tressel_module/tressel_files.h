// TRESSEL.OCX of the build as its tests reach it: its path, the prefix's regsvr32 run on it as an
// installer runs it, and its registration exports called in this process.
#pragma once

#include <windows.h>

#include <string>

#include "framework/core/handles.h"

namespace tressel_module {

std::string ModulePath();  // TRESSEL.OCX beside the test program
std::wstring ModulePathW();

// Runs the prefix's regsvr32 silently on the module, with "/u" to unregister; answers its exit
// code (0 when the module's entry point succeeded).
DWORD RunRegsvr32(const char* switches = "");

// The build's registration, which other tests and the demo rely on, put back at destruction.
class BuildRegistrationRestorer {
public:
    BuildRegistrationRestorer() = default;
    ~BuildRegistrationRestorer() { RunRegsvr32(); }
    BuildRegistrationRestorer(const BuildRegistrationRestorer&) = delete;
    BuildRegistrationRestorer& operator=(const BuildRegistrationRestorer&) = delete;
};

// The module loaded into this process, with its self-registration exports.
class RegistrationExports {
public:
    RegistrationExports();
    explicit operator bool() const { return m_register && m_unregister; }
    HRESULT Register() const { return m_register(); }
    HRESULT Unregister() const { return m_unregister(); }

private:
    LoadedModule m_module;
    HRESULT(WINAPI* m_register)() = nullptr;
    HRESULT(WINAPI* m_unregister)() = nullptr;
};

}  // namespace tressel_module
