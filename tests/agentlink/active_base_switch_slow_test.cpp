// An agent that ignores the close request: the switch waits 10 seconds for its process, shows
// the second message, writes the new base anyway, and the old agent goes on answering.
#include "agentlink/active_base_switch.h"
#include "tests/agentlink/active_base_switch_support.h"

using namespace agent_driver;
using namespace base_switch_test;

namespace {

TEST_F(BaseSwitchTest, AgentThatIgnoresCloseGetsTheSecondMessageAfterTenSeconds) {
    switchesSet.ignoreClose = true;
    StartAgent();

    DWORD start = GetTickCount();
    CActiveBaseSwitch(RecordFailure).SwitchTo("Archive");
    DWORD waited = GetTickCount() - start;

    EXPECT_GE(waited, CActiveBaseSwitch::kCloseTimeoutMs - 500) << "waited " << waited << " ms";
    EXPECT_EQ(RecordedFailures(), std::vector<std::string>{kAgentStillRunningText});
    EXPECT_EQ(StoredActiveBase(), TextValue("Archive"));
    // The close request reached the agent, which stayed.
    const std::string text = WaitForAgentText(agent.Window(), "Asked to close; staying");
    EXPECT_NE(text.find("Asked to close; staying"), std::string::npos) << text;
    EXPECT_TRUE(AgentAnswers());
    EXPECT_TRUE(agent.Running());
}

}  // namespace
