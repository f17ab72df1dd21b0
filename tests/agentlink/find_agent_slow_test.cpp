// An agent that starts but never reports ready is given up after 20 seconds; while one that this
// module started still gets ready, later requests start no other and give up at once.
#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace agent_driver;

TEST(FindAgentReadyWait, AgentThatNeverGetsReadyIsGivenUpAfterTwentySeconds) {
    ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
    TempFolder logFolder;
    AgentRegistryGuard registry;
    registry.Set(kEngineValue, AgentExecutable());
    AgentSwitches neverReady;
    neverReady.commandLog = logFolder.PathOf("commands.log");
    neverReady.readyDelayMs = 120000;
    ScopedAgentSwitches switches(neverReady);

    HWND found = reinterpret_cast<HWND>(0x0BADF00D);
    KernelHandle readyEvent;
    DWORD start = GetTickCount();
    bool answer = CAgentDiscovery(readyEvent).DiscoverAgent(found);
    DWORD waited = GetTickCount() - start;

    EXPECT_FALSE(answer);
    EXPECT_EQ(found, nullptr);
    EXPECT_GE(waited, CAgentDiscovery::kReadyTimeoutMs - 500) << "waited " << waited << " ms";
    // The agent was started once and has its window: only the ready signal was missing.
    EXPECT_EQ(ReadCommandLog(logFolder.PathOf("commands.log")).starts.size(), 1u);
    EXPECT_EQ(AgentWindows().size(), 1u);
    EXPECT_EQ(EndRunningAgents(), 1);
}

namespace {

// Every agent process that the log saw launched is gone at the end, windows or not.
struct EndLaunchedAgents {
    std::string log;
    ~EndLaunchedAgents() {
        EndRunningAgents();
        for (unsigned long processId : ReadCommandLog(log).launches) EndProcess(processId);
    }
};

}  // namespace

TEST(FindAgentReadyWait, AStartedAgentStillGettingReadyIsNotStartedAgainAndIsFoundOnceReady) {
    ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
    TempFolder logFolder;
    AgentRegistryGuard registry;
    registry.Set(kEngineValue, AgentExecutable());
    Gate started("start");
    AgentSwitches slowStart;
    slowStart.commandLog = logFolder.PathOf("commands.log");
    slowStart.startGate = started.Name();
    ScopedAgentSwitches switches(slowStart);
    EndLaunchedAgents cleanup{slowStart.commandLog};
    KernelHandle readyEvent;
    CAgentDiscovery discovery(readyEvent);

    HWND found = reinterpret_cast<HWND>(0x0BADF00D);
    EXPECT_FALSE(discovery.DiscoverAgent(found)) << "the first request gives up after its wait";
    ASSERT_EQ(ReadCommandLog(slowStart.commandLog).launches.size(), 1u);
    ASSERT_TRUE(AgentWindows().empty()) << "the agent is still getting ready";

    // The next request, as the next click makes it, while that agent still gets ready.
    found = reinterpret_cast<HWND>(0x0BADF00D);
    DWORD start = GetTickCount();
    EXPECT_FALSE(discovery.DiscoverAgent(found));
    std::printf("a request while the started agent gets ready answered after %lu ms\n",
                GetTickCount() - start);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(ReadCommandLog(slowStart.commandLog).launches.size(), 1u) << "no second agent process";

    started.Open();
    KernelHandle ready(OpenEventA(SYNCHRONIZE, FALSE, kAgentEventName));
    ASSERT_TRUE(ready);
    ASSERT_EQ(WaitForSingleObject(ready.get(), 10000), WAIT_OBJECT_0) << "the agent got ready";

    EXPECT_TRUE(discovery.DiscoverAgent(found));
    std::vector<HWND> windows = AgentWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(found, windows[0]);
    CommandLogContents log = ReadCommandLog(slowStart.commandLog);
    EXPECT_EQ(log.launches.size(), 1u);
    EXPECT_EQ(log.starts, log.launches) << "the one process launched is the agent found";
}
