// The control in the two containers a page meets: NPOVAX.dll in a browser, which loads it from
// the embed tag's attributes, with the substitute agent taking the click; and Wine's atl host,
// which loads it from a stream, with the click reaching an agent window.
#include <gtest/gtest.h>

#include <vector>

#include "agentlink/agent_commands.h"
#include "atl_host.h"
#include "hresult_text.h"
#include "hyperlink_host.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/fake_browser.h"

using support::Hr;

namespace hyperlink_test {
namespace {

using Bytes = std::vector<unsigned char>;

// Handle 7, search set 3, query abc.
const Bytes kRequest = {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                        0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61, 0x62, 0x63};

TEST_F(HyperlinkTest, InTheBrowserTheTagsAttributesReachTheControlAndTheAgentGetsTheClick) {
    // The module's registration entered the control in the category the container asks.
    agent_driver::TempFolder folder;
    agent_driver::AgentSwitches switches;
    switches.commandLog = folder.PathOf("commands.log");
    agent_driver::AgentProcess agent;
    {
        agent_driver::ScopedAgentSwitches scoped(switches);
        agent = agent_driver::AgentProcess::Start();
    }
    ASSERT_TRUE(agent) << "the agent did not start";

    fake_browser::FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    fake_browser::BrowserWindow window(400, 60);
    {
        fake_browser::PluginInstance instance(browser, {{"classid", kHyperlinkClassId},
                                                        {"Title", "Getting started"},
                                                        {"Path", "C:\\docs\\start.txt"},
                                                        {"HSEARCHDOCUMENT", "7"},
                                                        {"Query", "abc"},
                                                        {"SEARCHSET_INDEX", "3"},
                                                        {"STATE", "0"}});
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        PumpMessages();
        HWND link = FindChild(window.handle(), kLinkButtonId, "CUSTOM_BUTTON");
        ASSERT_NE(link, nullptr) << "the link is in the browser's window";
        SendMessageA(link, BM_CLICK, 0, 0);
        PumpMessages();

        const agent_driver::CommandLogContents log = agent_driver::WaitForCommands(switches.commandLog, 1);
        ASSERT_EQ(log.commands.size(), 1u);
        EXPECT_EQ(log.commands[0].identifier, ID_AGENT_DOCUMENT);
        EXPECT_EQ(Bytes(log.commands[0].mailbox.begin(), log.commands[0].mailbox.begin() + kRequest.size()),
                  kRequest);
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    }
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

TEST_F(HyperlinkTest, InWinesAtlHostTheControlLoadsFromItsStreamAndTheClickReachesTheAgent) {
    Load({{L"Title", L"Getting started"},
          {L"HSEARCHDOCUMENT", L"7"},
          {L"Query", L"abc"},
          {L"SEARCHSET_INDEX", L"3"},
          {L"STATE", L"-1"}});
    ComPtr<IStream> stream = SavedStream();
    ASSERT_TRUE(stream);
    Release();

    FakeAgent agent(tressel_.Mailbox());
    fixtures::AtlHost atl;
    ASSERT_TRUE(atl.ready());
    OwnedWindow hostWindow(CreateWindowExA(0, "AtlAxWin", "", WS_CHILD | WS_VISIBLE, 10, 20, 240, 40,
                                           host_.get(), nullptr, GetModuleHandleA("atl.dll"), nullptr));
    ASSERT_TRUE(hostWindow);
    ComPtr<IUnknown> container;
    ASSERT_EQ(Hr(atl.Create(kHyperlinkClsid, hostWindow.get(), stream.get(), container.put())), Hr(S_OK));
    PumpMessages();
    HWND link = FindChild(hostWindow.get(), kLinkButtonId, "CUSTOM_BUTTON");
    ASSERT_NE(link, nullptr) << "the control is active in place in atl's window";
    SendMessageA(link, BM_CLICK, 0, 0);
    PumpMessages();

    ASSERT_EQ(agent.commands().size(), 1u);
    EXPECT_EQ(agent.commands()[0].wParam, WPARAM(ID_AGENT_DOCUMENT_STATE));
    EXPECT_EQ(
        Bytes(agent.commands()[0].mailbox.begin(), agent.commands()[0].mailbox.begin() + kRequest.size()),
        kRequest);
    container.reset();
    hostWindow.reset();
    PumpMessages();
}

}  // namespace
}  // namespace hyperlink_test
