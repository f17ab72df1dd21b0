// How the substitute agent starts: the module whose mailbox it maps, one agent per session
// however many starts there are, and the start gate that holds a launched agent before its window.
#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "agentlink/mailbox_protocol.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace agent_driver;

namespace {

class AgentStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
        data.Write("Library\\Guides\\alpha.txt", "Alpha\r\n");
        data.MakeFolder("Library\\Notes");
        registry.Set("DataRoot", data.Path());
        registry.Set("ResultsPage", data.PathOf("results.htm"));
        registry.Set(kActiveBaseValue, "Library");
        switches.commandLog = data.PathOf("commands.log");
    }
    void TearDown() override { EndRunningAgents(); }

    // The area names that the agent writes into this process's mailbox.
    std::vector<std::string> AreaNames(HWND agentWindow) {
        ClearMailbox(tressel.Mailbox());
        DWORD_PTR result = 0;
        EXPECT_TRUE(
            SendMessageTimeoutA(agentWindow, WM_COMMAND, ID_AGENT_GETAREAS, 0, SMTO_NORMAL, 10000, &result));
        try {
            return ReadSearchAreas(tressel.Mailbox()).names;
        } catch (const CException_HRESULT& failure) {
            ADD_FAILURE() << "the answer cannot be read: 0x" << std::hex << failure.m_hr;
        }
        return {};
    }

    LoadedTressel tressel;
    TempFolder data;
    TempFolder elsewhere;
    AgentRegistryGuard registry;
    ControlRegistrationGuard registration;
    AgentSwitches switches;
};

const std::vector<std::string> kAreas = {"Guides", "Notes"};

// An agent in another folder, with a TRESSEL.OCX of its own beside it, started from "ENGINE"
// as a control starts it.
TEST_F(AgentStartupTest, AgentInstalledElsewhereMapsTheRegisteredModule) {
    for (const char* file : {"tarvik_agent.exe", "TRESSEL.OCX"})
        ASSERT_TRUE(CopyFileA((BinFolder() + "\\" + file).c_str(), elsewhere.PathOf(file).c_str(), FALSE))
            << file << ": error " << GetLastError();
    std::string registered = BinFolder() + "\\TRESSEL.OCX";
    registration.Set(registered);
    registry.Set(kEngineValue, elsewhere.PathOf("tarvik_agent.exe"));

    ScopedAgentSwitches scoped(switches);
    HWND agentWindow = nullptr;
    KernelHandle readyEvent;
    ASSERT_TRUE(CAgentDiscovery(readyEvent).DiscoverAgent(agentWindow));
    EXPECT_EQ(AreaNames(agentWindow), kAreas);
    const std::string shown = "Mailbox: " + registered + "  (registered for the controls)";
    std::string text = WaitForAgentText(agentWindow, shown);
    EXPECT_NE(text.find(shown), std::string::npos) << text;
}

TEST_F(AgentStartupTest, WithoutRegistrationTheModuleBesideTheAgentIsMapped) {
    registration.Remove();
    ScopedAgentSwitches scoped(switches);
    AgentProcess agent = AgentProcess::Start();
    ASSERT_TRUE(agent);
    EXPECT_EQ(AreaNames(agent.Window()), kAreas);
    const std::string shown = "Mailbox: " + BinFolder() + "\\TRESSEL.OCX  (beside the agent";
    std::string text = WaitForAgentText(agent.Window(), shown);
    EXPECT_NE(text.find(shown), std::string::npos) << text;
}

TEST_F(AgentStartupTest, SecondStartHandsOverAndEnds) {
    ScopedAgentSwitches scoped(switches);
    AgentProcess first = AgentProcess::Start();
    ASSERT_TRUE(first);
    AgentProcess second = AgentProcess::Start();
    EXPECT_FALSE(second) << "the second start kept running with a window of its own";
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(AgentWindows(), std::vector<HWND>{first.Window()});
    CommandLogContents log = ReadCommandLog(switches.commandLog);
    EXPECT_EQ(log.starts, std::vector<unsigned long>{first.ProcessId()});
    EXPECT_EQ(log.launches.size(), 2u) << "every process logs its launch, the one that ended too";
}

TEST_F(AgentStartupTest, SimultaneousStartsLeaveOneAgent) {
    constexpr int kStarts = 4;
    ScopedAgentSwitches scoped(switches);
    std::vector<AgentProcess> agents(kStarts);
    std::vector<std::thread> starters;
    for (AgentProcess& agent : agents) starters.emplace_back([&agent] { agent = AgentProcess::Start(); });
    for (std::thread& starter : starters) starter.join();

    std::vector<unsigned long> running;
    for (const AgentProcess& agent : agents)
        if (agent) running.push_back(agent.ProcessId());
    EXPECT_EQ(running.size(), 1u);
    EXPECT_EQ(AgentWindows().size(), 1u);
    // Only the agent that stayed got as far as its window.
    EXPECT_EQ(ReadCommandLog(switches.commandLog).starts, running);
}

TEST_F(AgentStartupTest, StartGateKeepsTheLaunchedAgentWithoutAWindowUntilItOpens) {
    Gate started("start");
    switches.startGate = started.Name();
    ScopedAgentSwitches scoped(switches);
    AgentProcess agent;
    std::thread starter([&agent] { agent = AgentProcess::Start(); });
    CommandLogContents log = ReadCommandLog(switches.commandLog);
    for (DWORD begin = GetTickCount(); log.launches.empty() && GetTickCount() - begin < 10000; Sleep(20))
        log = ReadCommandLog(switches.commandLog);
    EXPECT_EQ(log.launches.size(), 1u);
    EXPECT_TRUE(log.starts.empty());
    EXPECT_TRUE(AgentWindows().empty()) << "a window before the gate opened";

    started.Open();
    starter.join();
    ASSERT_TRUE(agent);
    EXPECT_EQ(AgentWindows(), std::vector<HWND>{agent.Window()});
    log = ReadCommandLog(switches.commandLog);
    EXPECT_EQ(log.launches, std::vector<unsigned long>{agent.ProcessId()});
    EXPECT_EQ(log.starts, log.launches);
}

}  // namespace
