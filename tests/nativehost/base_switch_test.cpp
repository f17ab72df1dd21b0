// An agent that does not close when the host switches its base: the host waits for it as the
// Search control does, then goes on with the agent it finds, and the page gets the control's
// message as an error. The wait is the switch's 10 seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent_on_base.h"
#include "host_client.h"

namespace host_test {
namespace {

TEST(HostBaseSwitch, AnAgentThatStaysIsTheControlsMessageAndStillAnswersTheAreasAndTheQuery) {
    agent_driver::AgentSwitches switches;
    switches.ignoreClose = true;
    AgentOnBase agent(switches);
    ASSERT_TRUE(agent.running());
    HostClient host;
    ASSERT_TRUE(host);
    EXPECT_EQ(
        host.Ask(R"({"id":1,"type":"start","origin":"file://","base":"Library"})"),
        R"({"id":1,"type":"error","error":"base-switch","message":"Unable to terminate current copy of )"
        R"(Orvanta Search Agent. \nMake shure you have permission to terminate it"})");
    char base[300] = {};
    DWORD size = sizeof base;
    RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Orvanta\\Tarvik\\1.0", "ActiveBase", RRF_RT_REG_SZ, nullptr,
                 base, &size);
    EXPECT_STREQ(base, "Library") << "written although the agent stayed";
    const std::vector<LoggedCommand> commands = agent.CommandsBeforeNow(2);
    EXPECT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002})) << "asked of the agent that stayed";
    EXPECT_EQ(agent.Log().starts.size(), 1u);
}

}  // namespace
}  // namespace host_test
