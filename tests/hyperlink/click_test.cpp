// A click on the link, as the agent sees it: the DocumentRequest in the mailbox with zeros after
// it and the one command posted after it, nothing without a document or without an agent, and the
// version-mismatch message, owned by the control, for a request that does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "agentlink/shared_section.h"
#include "case_name.h"
#include "hresult_text.h"
#include "hyperlink_host.h"
#include "message_box_catcher.h"
#include "tests/fixtures/agent_driver.h"

namespace hyperlink_test {
namespace {

using Bytes = std::vector<unsigned char>;

// The owner of every dialog activated on this thread while the object lives; the boxes are then
// left to a catcher installed earlier.
class DialogOwners {
public:
    DialogOwners() : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
        s_current = this;
    }
    ~DialogOwners() {
        UnhookWindowsHookEx(hook_);
        s_current = nullptr;
    }
    std::vector<HWND> owners;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && s_current) {
            char name[16] = {};
            GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
            if (std::strcmp(name, "#32770") == 0)
                s_current->owners.push_back(GetWindow(reinterpret_cast<HWND>(wParam), GW_OWNER));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline DialogOwners* s_current = nullptr;
    HHOOK hook_;
};

Bytes Head(const std::vector<unsigned char>& mailbox, std::size_t count) {
    return Bytes(mailbox.begin(), mailbox.begin() + count);
}

// The mailbox from offset on, as zeros.
Bytes ZerosFrom(std::size_t offset) { return Bytes(kMailboxSize - offset, 0); }
Bytes Tail(const std::vector<unsigned char>& mailbox, std::size_t offset) {
    return Bytes(mailbox.begin() + offset, mailbox.end());
}

struct RequestCase {
    const char* name;
    const wchar_t* state;
    const wchar_t* query;
    WPARAM command;
    Bytes request;
};

class LinkClick : public HyperlinkTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(LinkClick, LeavesTheRequestInTheMailboxAndPostsOneCommand) {
    const RequestCase& c = GetParam();
    FakeAgent agent(tressel_.Mailbox());
    ASSERT_NE(agent.window(), nullptr);
    std::memset(tressel_.Mailbox(), 0xCC, kMailboxSize);
    Load({{L"Title", L"Report"},
          {L"Path", L"C:\\docs\\report.txt"},
          {L"HSEARCHDOCUMENT", L"7"},
          {L"SEARCHSET_INDEX", L"3"},
          {L"Query", c.query},
          {L"STATE", c.state}});
    Activate();
    fixtures::MessageBoxCatcher catcher;
    ClickLink();

    EXPECT_TRUE(catcher.boxes().empty());
    ASSERT_EQ(agent.commands().size(), 1u);
    EXPECT_EQ(agent.commands()[0].wParam, c.command);
    EXPECT_EQ(agent.commands()[0].lParam, 0);
    EXPECT_EQ(Head(agent.commands()[0].mailbox, c.request.size()), c.request);
    EXPECT_EQ(Tail(agent.commands()[0].mailbox, c.request.size()), ZerosFrom(c.request.size()))
        << "zeros after the request, where the mailbox held other bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LinkClick,
    ::testing::Values(RequestCase{"Document",
                                  L"0",
                                  L"abc",
                                  2000,
                                  {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00,
                                   0x00, 0x00, 0x03, 0x00, 0x61, 0x62, 0x63}},
                      RequestCase{"DocumentState",
                                  L"-1",
                                  L"abc",
                                  2001,
                                  {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00,
                                   0x00, 0x00, 0x03, 0x00, 0x61, 0x62, 0x63}},
                      RequestCase{"EmptyQuery",
                                  L"0",
                                  L"",
                                  2000,
                                  {0x1E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00,
                                   0x00, 0x00, 0x01, 0x00, 0x00}}),
    support::CaseName());

TEST_F(HyperlinkTest, AQueryOf1008BytesFillsTheRequestTo1024Bytes) {
    FakeAgent agent(tressel_.Mailbox());
    std::memset(tressel_.Mailbox(), 0xCC, kMailboxSize);
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"5"}, {L"Query", std::wstring(1008, L'q')}});
    Activate();
    ClickLink();

    ASSERT_EQ(agent.commands().size(), 1u);
    const std::vector<unsigned char>& mailbox = agent.commands()[0].mailbox;
    EXPECT_EQ(mailbox[0] | mailbox[1] << 8, 29 + 1008) << "the memory size";
    EXPECT_EQ(mailbox[14] | mailbox[15] << 8, 1008) << "the text length";
    EXPECT_EQ(mailbox[1023], 'q');
    EXPECT_EQ(Tail(mailbox, 1024), ZerosFrom(1024))
        << "zeros from 1,024 on, where the mailbox held other bytes";
}

TEST_F(HyperlinkTest, AShortRequestAfterALongOneLeavesOnlyZerosAfterItsOwnBytes) {
    FakeAgent agent(tressel_.Mailbox());
    Load({{L"Title", L"Report"},
          {L"HSEARCHDOCUMENT", L"7"},
          {L"SEARCHSET_INDEX", L"3"},
          {L"Query", L"..\\..\\outside\\secret.txt"}});
    Activate();
    ClickLink();
    ASSERT_EQ(support::Hr(Put(4, Variant::Text(L"a"))), support::Hr(S_OK)) << "Query";
    ClickLink();

    ASSERT_EQ(agent.commands().size(), 2u);
    const Bytes shortRequest = {0x1E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
                                0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x61};
    const std::vector<unsigned char>& mailbox = agent.commands()[1].mailbox;
    EXPECT_EQ(Head(mailbox, shortRequest.size()), shortRequest);
    EXPECT_EQ(Tail(mailbox, shortRequest.size()), ZerosFrom(shortRequest.size()))
        << "nothing of the long request after the short one";
}

TEST_F(HyperlinkTest, AQueryOf1009BytesShowsTheVersionMismatchOwnedByTheControlAndPostsNothing) {
    FakeAgent agent(tressel_.Mailbox());
    std::memset(tressel_.Mailbox(), 0xCC, kMailboxSize);
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"5"}, {L"Query", std::wstring(1009, L'q')}});
    Activate();
    // Another window stays active (the link's notification comes without the mouse taking the
    // focus), so that a box owned by the active window would show it.
    fixtures::HostWindow elsewhere(50, 50);
    SetActiveWindow(elsewhere.get());
    ASSERT_EQ(GetActiveWindow(), elsewhere.get());
    fixtures::MessageBoxCatcher catcher;
    DialogOwners owners;
    SendMessageA(Control(), WM_COMMAND, MAKEWPARAM(kLinkButtonId, BN_CLICKED), LPARAM(LinkButton()));
    PumpMessages();

    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, kVersionMismatch);
    EXPECT_EQ(catcher.boxes()[0].caption, "Orvanta Search Agent");
    EXPECT_EQ(catcher.boxes()[0].style, UINT(MB_OK));
    ASSERT_EQ(owners.owners.size(), 1u);
    EXPECT_EQ(owners.owners[0], GetAncestor(Control(), GA_ROOT)) << "the control's window owns the box";
    EXPECT_TRUE(agent.commands().empty());
    EXPECT_EQ(tressel_.Mailbox()[0], 0xCC) << "the mailbox keeps what it held";
}

TEST_F(HyperlinkTest, WithoutADocumentAClickNeitherLooksForNorStartsTheAgent) {
    agent_driver::AgentRegistryGuard registry;
    registry.Set(kEngineValue, agent_driver::AgentExecutable());
    Load({{L"Title", L"Report"}, {L"Query", L"abc"}});
    Activate();
    fixtures::MessageBoxCatcher catcher;
    ClickLink();

    EXPECT_TRUE(agent_driver::AgentWindows().empty()) << "no agent was started";
    EXPECT_TRUE(catcher.boxes().empty());
}

TEST_F(HyperlinkTest, WithoutADocumentTheAgentIsSentNothing) {
    FakeAgent agent(tressel_.Mailbox());
    std::memset(tressel_.Mailbox(), 0xCC, kMailboxSize);
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"-1"}, {L"Query", L"abc"}});
    Activate();
    ClickLink();

    EXPECT_TRUE(agent.commands().empty());
    EXPECT_EQ(tressel_.Mailbox()[0], 0xCC);
}

TEST_F(HyperlinkTest, WithNoAgentAndNoWayToStartOneAClickDoesNothingAndSaysNothing) {
    agent_driver::AgentRegistryGuard registry;
    registry.Remove(kEngineValue);
    std::memset(tressel_.Mailbox(), 0xCC, kMailboxSize);
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"5"}, {L"Query", L"abc"}});
    Activate();
    fixtures::MessageBoxCatcher catcher;
    ClickLink();

    EXPECT_TRUE(catcher.boxes().empty());
    EXPECT_TRUE(catcher.windows().empty());
    EXPECT_EQ(tressel_.Mailbox()[0], 0xCC) << "nothing written";
}

}  // namespace
}  // namespace hyperlink_test
