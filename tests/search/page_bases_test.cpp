// A page with two Search controls that name different bases: the agent works on one base at a
// time, so each control's initial update switches it to its own base, the last control to come
// up decides, and every Search control of the page then searches that base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "search_embed.h"
#include "search_host.h"
#include "tests/fixtures/message_box_catcher.h"

using agent_driver::LoggedCommand;

namespace search_test {
namespace {

constexpr unsigned kSentinel = 9999;  // a command the agent logs as unknown

// "ActiveBase" when it is a string value.
std::string RegisteredBase() {
    char value[300] = {};
    DWORD size = sizeof value;
    RegGetValueA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, kActiveBaseValue, RRF_RT_REG_SZ, nullptr, value,
                 &size);
    return value;
}

struct Seen {
    unsigned identifier;
    std::size_t agent;  // 1 for the agent that ran first, and so on
    bool operator==(const Seen& other) const {
        return identifier == other.identifier && agent == other.agent;
    }
};

void PrintTo(const Seen& seen, std::ostream* out) { *out << seen.identifier << " to agent " << seen.agent; }

std::vector<Seen> WhoSawWhat(const std::vector<LoggedCommand>& commands) {
    std::vector<Seen> seen;
    for (const LoggedCommand& command : commands) seen.push_back({command.identifier, command.startsBefore});
    return seen;
}

TEST_F(PageTest, TheLastSearchControlToComeUpDecidesTheBaseThatEverySearchControlSearches) {
    AgentOnBase agent;  // on AntiVirus
    ASSERT_TRUE(agent.running());
    fixtures::MessageBoxCatcher catcher;
    SearchEmbed library(browser_, {{"ActiveBase", "Library"}});
    ASSERT_TRUE(library.up());
    SearchEmbed antiVirus(browser_, {{"ActiveBase", "AntiVirus"}});
    ASSERT_TRUE(antiVirus.up());

    EXPECT_EQ(RegisteredBase(), "AntiVirus");
    std::vector<HWND> agents = agent_driver::AgentWindows();
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_NE(agent_driver::WaitForAgentText(agents[0], "Base: AntiVirus").find("Base: AntiVirus"),
              std::string::npos);
    // Each list came from the agent on its own base, as it was when the control came up.
    EXPECT_EQ(AreaTexts(library.areas()), std::vector<std::string>{"Books"});
    EXPECT_EQ(AreaTexts(antiVirus.areas()), (std::vector<std::string>{"Docs", "Mail"}));

    SetWindowTextA(library.query(), "asked on the Library form");
    SendMessageA(library.button(), BM_CLICK, 0, 0);
    PostMessageA(agents[0], WM_COMMAND, kSentinel, 0);
    std::vector<LoggedCommand> commands = agent.Commands(6);
    EXPECT_EQ(agent.Log().starts.size(), 3u) << "the page's agent and one per switch";
    EXPECT_EQ(WhoSawWhat(commands),
              (std::vector<Seen>{{104, 2}, {2002, 2}, {104, 3}, {2002, 3}, {102, 3}, {kSentinel, 3}}));
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_STREQ(reinterpret_cast<const char*>(commands[4].mailbox.data()), "asked on the Library form");
    EXPECT_TRUE(catcher.boxes().empty()) << catcher.boxes()[0].text;
}

}  // namespace
}  // namespace search_test
