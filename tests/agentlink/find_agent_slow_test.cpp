// An agent that starts but never reports ready is given up after 20 seconds.
#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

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
    DWORD start = GetTickCount();
    bool answer = CAgentDiscovery().DiscoverAgent(found);
    DWORD waited = GetTickCount() - start;

    EXPECT_FALSE(answer);
    EXPECT_EQ(found, nullptr);
    EXPECT_GE(waited, CAgentDiscovery::kReadyTimeoutMs - 500) << "waited " << waited << " ms";
    // The agent was started once and has its window: only the ready signal was missing.
    EXPECT_EQ(ReadCommandLog(logFolder.PathOf("commands.log")).starts.size(), 1u);
    EXPECT_EQ(AgentWindows().size(), 1u);
    EXPECT_EQ(EndRunningAgents(), 1);
}
