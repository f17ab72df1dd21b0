// The link for keyboard users, in "NPOVAX.dll" driven by the fake browser: the focus that the
// browser gives the plug-in's window reaches the link, which shows it with a frame, Enter or
// Space clicks it, and Tab or Shift+Tab hands the focus and the key back to the browser's window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agentlink/agent_commands.h"
#include "held_keys.h"
#include "hyperlink_host.h"
#include "tests/fixtures/fake_browser.h"
#include "window_pixels.h"

namespace hyperlink_test {
namespace {

using Bytes = std::vector<unsigned char>;
using fake_browser::BrowserWindow;

// Handle 7, search set 3, query abc.
const Bytes kRequest = {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                        0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61, 0x62, 0x63};
constexpr COLORREF kLinkBlue = RGB(0, 0, 255);

class LinkInBrowser : public HyperlinkTest {
protected:
    void SetUp() override {
        HyperlinkTest::SetUp();
        ASSERT_TRUE(browser_.started());
        instance_ = std::make_unique<fake_browser::PluginInstance>(
            browser_, fake_browser::Attributes{{"classid", kHyperlinkClassId},
                                               {"Title", "Getting started"},
                                               {"HSEARCHDOCUMENT", "7"},
                                               {"Query", "abc"},
                                               {"SEARCHSET_INDEX", "3"}});
        ASSERT_EQ(instance_->SetWindow(&window_.npWindow()), NPERR_NO_ERROR);
        PumpMessages();
        link_ = FindChild(window_.handle(), kLinkButtonId, "CUSTOM_BUTTON");
        ASSERT_NE(link_, nullptr);
    }
    void TearDown() override {
        if (instance_) {
            EXPECT_EQ(instance_->Destroy(), NPERR_NO_ERROR);
        }
        instance_.reset();
        EXPECT_EQ(browser_.Shutdown(), NPERR_NO_ERROR);
        HyperlinkTest::TearDown();
    }
    // As a browser moves the focus into an embed without tab stops: to the plug-in's window.
    void FocusThePluginsWindow() {
        SetFocus(window_.handle());
        SetFocus(FindWindowExA(window_.handle(), nullptr, "ActiveXViev", nullptr));
        PumpMessages();
    }
    void Press(UINT key) {
        PostMessageA(GetFocus(), WM_KEYDOWN, key, 0x00000001);
        PostMessageA(GetFocus(), WM_KEYUP, key, LPARAM(0xC0000001));
        PumpMessages();
    }
    // Link-blue pixels on the link's top row, as shown now.
    int BlueOnTopRow() const {
        RedrawWindow(link_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const fixtures::WindowPixels pixels = fixtures::WindowPixels::Shown(link_);
        return pixels.Count(kLinkBlue, RECT{0, 0, pixels.Width(), 1});
    }

    fake_browser::FakeBrowser browser_;
    BrowserWindow window_{400, 60};
    std::unique_ptr<fake_browser::PluginInstance> instance_;
    HWND link_ = nullptr;
};

TEST_F(LinkInBrowser, TheFocusGivenToThePluginsWindowReachesTheLinkWhichShowsIt) {
    SetFocus(window_.handle());
    PumpMessages();
    ASSERT_NE(GetFocus(), link_);
    EXPECT_EQ(BlueOnTopRow(), 0) << "no frame without the focus";
    FocusThePluginsWindow();
    EXPECT_EQ(GetFocus(), link_);
    EXPECT_GT(BlueOnTopRow(), 0) << "a frame in the link's colour while it has the focus";
    SetFocus(window_.handle());
    PumpMessages();
    EXPECT_EQ(BlueOnTopRow(), 0) << "the frame goes with the focus";
}

class ClickKeys : public LinkInBrowser, public ::testing::WithParamInterface<UINT> {};

TEST_P(ClickKeys, TheKeyOnTheFocusedLinkAsksTheAgentOnce) {
    FakeAgent agent(tressel_.Mailbox());
    FocusThePluginsWindow();
    ASSERT_EQ(GetFocus(), link_);
    Press(GetParam());
    ASSERT_EQ(agent.commands().size(), 1u);
    EXPECT_EQ(agent.commands()[0].wParam, WPARAM(ID_AGENT_DOCUMENT));
    EXPECT_EQ(
        Bytes(agent.commands()[0].mailbox.begin(), agent.commands()[0].mailbox.begin() + kRequest.size()),
        kRequest);
    EXPECT_EQ(GetFocus(), link_);
}

INSTANTIATE_TEST_SUITE_P(Keys, ClickKeys, ::testing::Values(UINT(VK_RETURN), UINT(VK_SPACE)),
                         [](const auto& info) { return info.param == VK_RETURN ? "Enter" : "Space"; });

TEST_F(LinkInBrowser, ASpaceReleasedWithoutItsPressOnTheLinkClicksNothing) {
    FakeAgent agent(tressel_.Mailbox());
    FocusThePluginsWindow();
    ASSERT_EQ(GetFocus(), link_);
    PostMessageA(link_, WM_KEYUP, VK_SPACE, LPARAM(0xC0000001));
    PumpMessages();
    EXPECT_TRUE(agent.commands().empty());
}

class LeavingKeys : public LinkInBrowser, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingKeys, TabOnTheLinkHandsTheFocusAndTheKeyToTheBrowsersWindow) {
    const bool shift = GetParam();
    FakeAgent agent(tressel_.Mailbox());
    FocusThePluginsWindow();
    ASSERT_EQ(GetFocus(), link_);
    {
        support::HeldKeys keys(shift ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
        Press(VK_TAB);
    }
    EXPECT_EQ(GetFocus(), window_.handle());
    EXPECT_EQ(window_.keys(), (std::vector<BrowserWindow::Key>{{VK_TAB, shift, true}}));
    EXPECT_TRUE(agent.commands().empty()) << "Tab clicks nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingKeys, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ShiftTab" : "Tab"; });

}  // namespace
}  // namespace hyperlink_test
