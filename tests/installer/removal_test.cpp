// The uninstaller takes back every step of the setup program: after a silent installation (once,
// twice in a row, or over an older one whose user chose another base and data root) and one
// silent uninstallation, the machine's registry, program folders and start menu are as they
// were before, and no class, ProgID or type library of TRESSEL.OCX is registered.
#include "machine_state.h"
#include "setup_session.h"

#include "case_name.h"
#include "classes_key.h"
#include "framework/core/handles.h"
#include "tests/fixtures/agent_driver.h"
#include "hresult_text.h"
#include "waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <oleauto.h>
#include <shlobj.h>

namespace {

// Lines joined for a failure message.
std::string Listed(const MachineState& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

struct Snapshot {
    MachineState machineKeys = RegistryState(HKEY_LOCAL_MACHINE, "Software");
    MachineState programFiles = FileState(ShellFolder(CSIDL_PROGRAM_FILES));
    MachineState startMenu = FileState(ShellFolder(CSIDL_COMMON_PROGRAMS));
};

// The two safety categories are the system's, shared by every control marked safe: registering
// creates them when the machine had none, and nothing removes them.
MachineState WithoutSharedCategories(const MachineState& lines) {
    MachineState kept;
    for (const std::string& line : lines)
        if (line.rfind("Software\\Classes\\Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
                       0) != 0 &&
            line.rfind("Software\\Classes\\Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}",
                       0) != 0)
            kept.insert(line);
    return kept;
}

void ExpectNothingAdded(const Snapshot& before) {
    Snapshot after;
    EXPECT_EQ(Listed(WithoutSharedCategories(Added(before.machineKeys, after.machineKeys))), "");
    EXPECT_EQ(Listed(Added(before.programFiles, after.programFiles)), "");
    EXPECT_EQ(Listed(Added(before.startMenu, after.startMenu)), "");
}

void ExpectTresselUnregistered() {
    CLSID clsid{};
    EXPECT_EQ(support::Hr(CLSIDFromProgID(L"SEARCH.SearchCtrl.1", &clsid)), support::Hr(CO_E_CLASSSTRING));
    EXPECT_EQ(support::Hr(CLSIDFromProgID(L"HYPERLINK.HyperlinkCtrl.1", &clsid)),
              support::Hr(CO_E_CLASSSTRING));
    EXPECT_FALSE(support::KeyExists("TypeLib\\{2E461027-386D-11D2-AA32-00409580A05E}"));
}

void Install(const std::string& arguments = "") {
    ProgramRun run = InstallSilently(arguments);
    ASSERT_EQ(run.exitCode, 0u) << run.output;
}

void Uninstall() {
    const std::string folder = InstalledFolder();
    ProgramRun run = UninstallSilently(folder);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_FALSE(FileExists(folder)) << folder;
}

TEST(Removal, SilentUninstallLeavesNoFileKeyOrClassOfOurs) {
    Snapshot before;
    ASSERT_NO_FATAL_FAILURE(Install());
    Uninstall();
    ExpectNothingAdded(before);
    ExpectTresselUnregistered();
    for (const char* browser : {"Google\\Chrome", "Microsoft\\Edge", "Chromium", "Mozilla"}) {
        const std::string path =
            std::string("Software\\") + browser + "\\NativeMessagingHosts\\com.orvanta.tarvik";
        RegistryKey key;
        EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS)
            << path;
    }
}

TEST(Removal, TwoInstallationsInARowAreUndoneByOneUninstall) {
    Snapshot before;
    ASSERT_NO_FATAL_FAILURE(Install());
    ASSERT_NO_FATAL_FAILURE(Install());
    Uninstall();
    ExpectNothingAdded(before);
    ExpectTresselUnregistered();
}

TEST(Removal, AnUpgradeKeepsTheUsersDataRootAndActiveBase) {
    Snapshot before;
    ASSERT_NO_FATAL_FAILURE(Install());
    RegistryKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentKey, 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
    const char base[] = "Letters", root[] = "C:\\Users\\Public\\Bases";
    RegSetValueExA(key.get(), "ActiveBase", 0, REG_SZ, reinterpret_cast<const BYTE*>(base), sizeof base);
    RegSetValueExA(key.get(), "DataRoot", 0, REG_SZ, reinterpret_cast<const BYTE*>(root), sizeof root);
    key.reset();

    ASSERT_NO_FATAL_FAILURE(Install());
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "ActiveBase"), base);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "DataRoot"), root);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "ENGINE"),
              "\"" + InstalledFolder() + "\\tarvik_agent.exe\"");
    Uninstall();
    ExpectNothingAdded(before);
}

// A running agent holds its program and TRESSEL.OCX: an upgrade and the uninstaller ask it to
// close first, and it ends.
struct AgentRunning {
    const char* name;
    bool upgrade;  // else the uninstaller
};

class RunningAgent : public testing::TestWithParam<AgentRunning> {};

TEST_P(RunningAgent, IsAskedToCloseBeforeItsFilesChange) {
    Snapshot before;
    ASSERT_NO_FATAL_FAILURE(Install());
    StartedAgent agent = StartAgentFromEngine();
    ASSERT_TRUE(agent.process) << agent.failure;
    if (GetParam().upgrade) {
        ASSERT_NO_FATAL_FAILURE(Install());
        EXPECT_EQ(WaitForSingleObject(agent.process.get(), 0), WAIT_OBJECT_0) << "the agent still runs";
        Uninstall();
    } else {
        Uninstall();
        EXPECT_EQ(WaitForSingleObject(agent.process.get(), 0), WAIT_OBJECT_0) << "the agent still runs";
    }
    agent_driver::EndRunningAgents();
    ExpectNothingAdded(before);
}

INSTANTIATE_TEST_SUITE_P(Installation, RunningAgent,
                         testing::Values(AgentRunning{"Upgrade", true}, AgentRunning{"Uninstall", false}),
                         support::CaseName());

// An agent still ending after its window has gone holds its program and TRESSEL.OCX: the
// uninstaller waits for the agent's process, not only for its window. The agent here ends only
// once the test opens its gate, which it does after the window has gone and the uninstaller has
// had three seconds to finish without it.
TEST(RunningAgentEndingSlowly, IsWaitedForUntilItsProcessEnds) {
    Snapshot before;
    ASSERT_NO_FATAL_FAILURE(Install());
    const agent_driver::Gate exit("exit");
    agent_driver::AgentSwitches switches;
    switches.exitGate = exit.Name();
    const agent_driver::ScopedAgentSwitches scoped(switches);
    StartedAgent agent = StartAgentFromEngine();
    ASSERT_TRUE(agent.process) << agent.failure;

    const std::string folder = InstalledFolder();
    std::future<ProgramRun> uninstall =
        std::async(std::launch::async, [&] { return UninstallSilently(folder); });
    EXPECT_TRUE(support::WaitUntil([] { return agent_driver::AgentWindows().empty(); }, 10000));
    uninstall.wait_for(std::chrono::seconds(3));
    exit.Open();
    const ProgramRun run = uninstall.get();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(WaitForSingleObject(agent.process.get(), 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(FileExists(folder)) << folder;
    ExpectNothingAdded(before);
}

// A per-machine installation needs an administrator: without one, the setup program and the
// uninstaller end with ERROR_ELEVATION_REQUIRED and change nothing.
constexpr DWORD kElevationRequired = 740;  // ERROR_ELEVATION_REQUIRED

TEST(Rights, SetupWithoutAdministratorsRefusesAndInstallsNothing) {
    Snapshot before;
    ProgramRun run = InstallSilently("", Rights::withoutAdministrators);
    EXPECT_EQ(run.exitCode, kElevationRequired) << run.output;
    ExpectNothingAdded(before);
    EXPECT_EQ(InstalledFolder(), "<missing>");
}

TEST(Rights, UninstallWithoutAdministratorsLeavesTheInstallationWhole) {
    ASSERT_NO_FATAL_FAILURE(Install());
    Snapshot installed;
    UninstallSilently(InstalledFolder(), Rights::withoutAdministrators);
    Snapshot after;
    EXPECT_EQ(Listed(Added(after.machineKeys, installed.machineKeys)), "");
    EXPECT_EQ(Listed(Added(after.programFiles, installed.programFiles)), "");
    EXPECT_EQ(Listed(Added(after.startMenu, installed.startMenu)), "");
    Uninstall();
}

// ENGINE is a command line: only a program path with blanks needs quotes.
struct InstallFolder {
    const char* name;
    const char* folder;  // under the system drive's root
    bool quoted;
};

class EngineCommand : public testing::TestWithParam<InstallFolder> {};

TEST_P(EngineCommand, QuotesTheProgramPathOnlyWhenItHasBlanks) {
    const std::string folder = "C:\\" + std::string(GetParam().folder);
    ASSERT_NO_FATAL_FAILURE(Install("/D=" + folder));
    const std::string program = folder + "\\tarvik_agent.exe";
    EXPECT_EQ(InstalledFolder(), folder);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "ENGINE"),
              GetParam().quoted ? "\"" + program + "\"" : program);
    Uninstall();
}

INSTANTIATE_TEST_SUITE_P(Installation, EngineCommand,
                         testing::Values(InstallFolder{"Blanks", "Orvanta Agent Test", true},
                                         InstallFolder{"NoBlanks", "OrvantaAgentTest", false}),
                         support::CaseName());

}  // namespace
