// Deleting an item leaves the in-process servers loaded: the next page's controls come from
// them without a new load, and the plug-in lets them go when the browser shuts it down.
#include <gtest/gtest.h>

#include <string>

#include "container_harness.h"
#include "framework/core/handles.h"

using namespace container_test;

namespace {

// The probe's own exports, found by name.
template <class Function>
Function* Export(HMODULE module, const char* name) {
    // The detour through void* permits the change from FARPROC to the wanted function type. A name
    // that is not exported stays null, which the caller must check.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// {C0A7E5B1-6D2F-4E38-9B14-7F3A2C5D8E01}
const CLSID kProbeClsid = {0xc0a7e5b1, 0x6d2f, 0x4e38, {0x9b, 0x14, 0x7f, 0x3a, 0x2c, 0x5d, 0x8e, 0x01}};
// Must spell the same class as kProbeClsid, since COM looks the server up under this text.
constexpr char kProbeKey[] = "CLSID\\{C0A7E5B1-6D2F-4E38-9B14-7F3A2C5D8E01}";

// The probe server registered as an apartment-threaded in-process server while it lives.
class ProbeRegistration {
public:
    explicit ProbeRegistration(const std::string& path) {
        RegistryKey server;
        const std::string key = std::string(kProbeKey) + "\\InprocServer32";
        m_result = RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                   server.put(), nullptr);
        if (m_result != ERROR_SUCCESS) return;
        // The length of a REG_SZ value includes its terminating zero, hence size() + 1 here and
        // sizeof for the array below.
        RegSetValueExA(server.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       DWORD(path.size() + 1));
        static const char model[] = "Apartment";
        RegSetValueExA(server.get(), "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model),
                       sizeof model);
    }
    // Removes the class key with everything under it, including InprocServer32.
    ~ProbeRegistration() { RegDeleteTreeA(HKEY_CLASSES_ROOT, kProbeKey); }
    LONG result() const { return m_result; }

private:
    LONG m_result = ERROR_INVALID_FUNCTION;
};

std::string ProbePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Keeps the last separator, so "C:\t\a.exe" leaves "C:\t\". With no separator, npos + 1 is 0
    // and the folder becomes empty.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "container_unload_probe.dll";
}

class LibraryUnload : public ContainerTest {};

TEST_F(LibraryUnload, DeletingTheItemDoesNotAskLoadedServersWhetherTheyCanUnload) {
    TestControlClass& control = RegisterControl(0x401);
    const std::string path = ProbePath();
    LoadedModule probe(LoadLibraryA(path.c_str()));
    ASSERT_TRUE(probe) << path;
    auto* forwardTo = Export<void(const CLSID*)>(probe.get(), "ProbeForwardTo");
    auto* unloadQueries = Export<LONG()>(probe.get(), "ProbeUnloadQueries");
    ASSERT_NE(forwardTo, nullptr);
    ASSERT_NE(unloadQueries, nullptr);
    const CLSID target = TestControlClsid(0x401);
    forwardTo(&target);
    ProbeRegistration registration(path);
    ASSERT_EQ(registration.result(), ERROR_SUCCESS);
    auto [hr, item] = host().create(kProbeClsid);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    ASSERT_EQ(control.instances().size(), 1u) << "the control comes through the probe server";
    const LONG before = unloadQueries();

    item->Delete(TRUE);

    EXPECT_EQ(unloadQueries(), before) << "the server was asked whether it may go";
    EXPECT_TRUE(control.allReleased());
    EndContainer();  // before the probe's registration goes and the probe is unloaded
}

}  // namespace
