// A page that names a class served only by another program: the plug-in starts that program
// only when the class is marked safe for initialising; otherwise the page gets what a class
// that names nothing gets.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "classes_key.h"
#include "framework/core/handles.h"
#include "local_server_probe.h"
#include "plugin/embed_instance.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"
#include "tests/fixtures/fake_browser.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using namespace local_server_probe;
using support::ClassKey;

namespace {

constexpr DWORD kEndWaitMs = 10000;

std::wstring ServerCommand() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return L"\"" + folder + kProgramName + L"\"";
}

LONG SetDefaultValue(const std::wstring& key, const std::wstring& value) {
    RegistryKey created;
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  created.put(), nullptr);
    if (result != ERROR_SUCCESS) return result;
    return RegSetValueExW(created.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(wchar_t)));
}

// The probe's class registered as a local server while it lives, with the system's default
// in-process handler when asked; the class's key goes at the end.
class LocalServerRegistration {
public:
    explicit LocalServerRegistration(bool withHandler) {
        m_result = SetDefaultValue(ClassKey(kClsid) + L"\\LocalServer32", ServerCommand());
        if (m_result == ERROR_SUCCESS && withHandler)
            m_result = SetDefaultValue(ClassKey(kClsid) + L"\\InprocHandler32", L"ole32.dll");
    }
    ~LocalServerRegistration() { RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey(kClsid).c_str()); }
    LocalServerRegistration(const LocalServerRegistration&) = delete;
    LocalServerRegistration& operator=(const LocalServerRegistration&) = delete;
    LONG result() const { return m_result; }

private:
    LONG m_result = ERROR_INVALID_FUNCTION;
};

// Identifiers of the running processes of the probe's program.
std::vector<DWORD> ServerProcesses() {
    std::vector<DWORD> found;
    KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (!lstrcmpiW(entry.szExeFile, kProgramName)) found.push_back(entry.th32ProcessID);
    return found;
}

struct LocalServerCase {
    const char* name;
    bool marked;       // the class carries the safe-for-initialising category
    bool withHandler;  // the class also names the default in-process handler
    bool started;
};

void PrintTo(const LocalServerCase& c, std::ostream* out) { *out << c.name; }

class LocalServerForPage : public testing::TestWithParam<LocalServerCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_started && m_stop);
        ASSERT_TRUE(ServerProcesses().empty()) << "a probe server is already running";
        ASSERT_TRUE(m_browser.started());
    }

    // Every server that a case started is told to end and has ended.
    void TearDown() override {
        SetEvent(m_stop.get());
        for (DWORD id : ServerProcesses()) {
            KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
            if (process) {
                EXPECT_EQ(WaitForSingleObject(process.get(), kEndWaitMs), WAIT_OBJECT_0) << id;
            }
        }
        EXPECT_TRUE(ServerProcesses().empty());
    }

    bool ServerStarted() const { return WaitForSingleObject(m_started.get(), 0) == WAIT_OBJECT_0; }

    KernelHandle m_started{CreateEventW(nullptr, TRUE, FALSE, kStartedEvent)};
    KernelHandle m_stop{CreateEventW(nullptr, TRUE, FALSE, kStopEvent)};
    FakeBrowser m_browser{"NPOVAX.dll"};
    BrowserWindow m_window;
};

TEST_P(LocalServerForPage, ProgramStartsOnlyForAClassMarkedSafeForInitialising) {
    LocalServerRegistration registration(GetParam().withHandler);
    ASSERT_EQ(registration.result(), ERROR_SUCCESS);
    std::optional<fixtures::SafeForInitializingMark> mark;
    if (GetParam().marked) {
        mark.emplace(kClsid);
        ASSERT_EQ(mark->result(), S_OK);
    }
    const std::string classid = fixtures::PageClassId(kClsid);
    PluginInstance instance(m_browser, {{"classid", classid.c_str()}, {"Caption", "abc"}});

    // The probe's objects are no controls: either way the page shows no control.
    EXPECT_EQ(instance.SetWindow(&m_window.npWindow()), NPERR_NO_ERROR);
    const EmbeddedContainer* container = static_cast<const EmbedInstance*>(instance.pdata())->container;
    ASSERT_NE(container, nullptr);
    EXPECT_NE(container->view, nullptr);
    EXPECT_EQ(container->item, nullptr);
    EXPECT_EQ(ServerStarted(), GetParam().started);
    EXPECT_EQ(ServerProcesses().size(), GetParam().started ? 1u : 0u);
    EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Classes, LocalServerForPage,
                         testing::Values(LocalServerCase{"Unmarked", false, false, false},
                                         LocalServerCase{"UnmarkedWithHandler", false, true, false},
                                         LocalServerCase{"Marked", true, false, true}),
                         support::CaseName());

}  // namespace
