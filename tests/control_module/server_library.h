// The test control module loaded into the test program, and its exports.
#pragma once
#include <windows.h>
#include <string>
#include "framework/core/handles.h"

namespace module_test {

class ServerLibrary {
public:
    ServerLibrary();  // loads the module from the test program's folder

    HMODULE module() const { return m_module.get(); }
    std::wstring path() const;  // as the module's own handle names it

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;
    LONG LiveObjects() const;
    // The next object's construction or the gadget's registry update throws the framework
    // exception for failure.
    void ThrowNext(HRESULT failure) const;

private:
    template <class Function>
    Function* Export(const char* name) const {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(m_module.get(), name)));
    }

    LoadedModule m_module;
};

// The module's full path, loaded or not.
std::wstring ServerPath();

}  // namespace module_test
