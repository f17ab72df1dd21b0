// TRESSEL.OCX's start and end in a process as others see them: the agent's ready event held
// from load to unload when it exists at load, and each load counted in the shared section until
// its unload.
#include "agentlink/agent_commands.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

using namespace agent_driver;

namespace {

// A named event lives only as long as some process holds a handle to it.
bool AgentEventExists() {
    return static_cast<bool>(KernelHandle(OpenEventA(SYNCHRONIZE, FALSE, kAgentEventName)));
}

class ModuleStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        ASSERT_FALSE(AgentEventExists()) << "another process holds the agent's ready event";
    }
};

TEST_F(ModuleStartTest, EventThatExistsAtLoadIsHeldUntilUnload) {
    KernelHandle created(CreateEventA(nullptr, TRUE, FALSE, kAgentEventName));
    ASSERT_TRUE(created) << "error " << GetLastError();
    {
        LoadedTressel tressel;
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
        created.reset();
        EXPECT_TRUE(AgentEventExists()) << "the module holds no handle of its own";
    }
    EXPECT_FALSE(AgentEventExists()) << "the module still holds its handle after unload";
}

TEST_F(ModuleStartTest, EventMadeAfterLoadIsNotHeld) {
    LoadedTressel tressel;
    ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
    KernelHandle created(CreateEventA(nullptr, TRUE, FALSE, kAgentEventName));
    ASSERT_TRUE(created) << "error " << GetLastError();
    created.reset();
    EXPECT_FALSE(AgentEventExists());
}

// The running agent keeps the section alive across this process's unload, so the count that a
// second load sees tells whether the first load was taken away again.
TEST_F(ModuleStartTest, EachLoadCountsUntilItsUnload) {
    TempFolder data;
    AgentRegistryGuard registry;
    registry.Set("DataRoot", data.Path());
    AgentProcess agent = AgentProcess::Start();
    ASSERT_TRUE(agent);

    LONG firstLoad = 0;
    {
        LoadedTressel tressel;
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
        firstLoad = tressel.Count();
    }
    EXPECT_GE(firstLoad, 2) << "the agent's load and this one";
    for (int load = 2; load <= 3; ++load) {
        LoadedTressel tressel;
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
        EXPECT_EQ(tressel.Count(), firstLoad) << "load " << load;
    }
    agent.Stop();
}

}  // namespace
