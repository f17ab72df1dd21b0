// An agent that takes long to answer the initial update's sent commands: one that answers late
// but within the control's wait still fills the form; one blocked in its handler is given up, and
// the control carries on with its form as it was, reading nothing the agent writes afterwards.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "agentlink/agent_commands.h"
#include "search_embed.h"
#include "search_host.h"
#include "tests/fixtures/message_box_catcher.h"

using agent_driver::AgentSwitches;
using agent_driver::Gate;
using agent_driver::LoggedCommand;

namespace search_test {
namespace {

constexpr unsigned kSentinel = 9999;  // a command the agent logs as unknown

std::vector<unsigned> Identifiers(const std::vector<LoggedCommand>& commands) {
    std::vector<unsigned> identifiers;
    for (const LoggedCommand& command : commands) identifiers.push_back(command.identifier);
    return identifiers;
}

// Opens the gate when the object goes, or after a long while should the control wait for good,
// so that a control that never gives up fails the test rather than hanging it.
class GateOpener {
public:
    explicit GateOpener(const Gate& gate)
        : gate_(gate), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), thread_([this] {
              WaitForSingleObject(done_.get(), 30000);
              gate_.Open();
          }) {}
    ~GateOpener() {
        SetEvent(done_.get());
        thread_.join();
    }

private:
    const Gate& gate_;
    KernelHandle done_;
    std::thread thread_;
};

TEST_F(PageTest, AnAgentThatAnswersLateButInTimeStillFillsTheForm) {
    AgentSwitches slow;
    slow.answerDelayMs = 1500;  // well inside kAgentAnswerTimeoutMs, for each of 104 and 2002
    AgentOnBase agent(slow);
    ASSERT_TRUE(agent.running());
    agent.SetQuery(tressel_.Mailbox(), "virus scan");
    fixtures::MessageBoxCatcher catcher;
    SearchEmbed embed(browser_, {});
    ASSERT_TRUE(embed.up());

    EXPECT_EQ(AreaTexts(embed.areas()), (std::vector<std::string>{"Docs", "Mail"}));
    EXPECT_EQ(TextOf(embed.query()), "virus scan");
    EXPECT_TRUE(catcher.boxes().empty()) << catcher.boxes()[0].text;
}

TEST_F(PageTest, AnAgentHungInItsAnswerIsGivenUpAndTheFormCarriesOnAsItWas) {
    Gate answers("answers");
    AgentSwitches hung;
    hung.answerGate = answers.Name();
    AgentOnBase agent(hung);
    ASSERT_TRUE(agent.running());
    agent.SetQuery(tressel_.Mailbox(), "virus scan");
    GateOpener opener(answers);
    fixtures::MessageBoxCatcher catcher;
    SearchEmbed embed(browser_, {});

    ASSERT_TRUE(embed.up()) << "the initial update went on and focused the query line";
    EXPECT_EQ(GetFocus(), embed.query());
    EXPECT_TRUE(AreaTexts(embed.areas()).empty());
    EXPECT_EQ(TextOf(embed.query()), "");
    EXPECT_TRUE(catcher.boxes().empty()) << catcher.boxes()[0].text;

    // Let go, the agent answers 104 into a mailbox that the control no longer reads; the control
    // sent nothing after it.
    answers.Open();
    PostMessageA(agent.Window(), WM_COMMAND, kSentinel, 0);
    EXPECT_EQ(Identifiers(agent.Commands(3)), (std::vector<unsigned>{102, 104, kSentinel}));
    PumpMessages();
    EXPECT_TRUE(AreaTexts(embed.areas()).empty());
    EXPECT_EQ(TextOf(embed.query()), "");
    EXPECT_TRUE(catcher.boxes().empty());
}

}  // namespace
}  // namespace search_test
