// A results page of many links in NPOVAX.dll through a browser, one embed window per link in one
// page window: every link is shown, each click hands the agent that link's document, only links
// the mouse has moved over have a tooltip window, and once the page goes the process's top-level
// windows and GDI objects are back where they were. The page coming up moves no keyboard focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hyperlink_host.h"
#include "tests/fixtures/fake_browser.h"
#include "tests/unload/process_resources.h"

namespace hyperlink_test {
namespace {

constexpr int kLinks = 60;
constexpr int kLinkHeight = 22;
constexpr WPARAM kDocumentCommand = 2000;

// The document handle of a request in the mailbox: after the size, the count and the set index.
LONG RequestedDocument(const std::vector<unsigned char>& mailbox) {
    return LONG(mailbox[10] | mailbox[11] << 8 | mailbox[12] << 16 | mailbox[13] << 24);
}

// One link's embed: its own child window of the page window, and the instance in it.
struct LinkEmbed {
    OwnedWindow window;
    NPWindow npWindow = {};
    std::string title;
    std::unique_ptr<fake_browser::PluginInstance> instance;
};

class ManyLinks : public HyperlinkTest {
protected:
    // The page of `count` links, each embed a child window of the page window, top to bottom.
    void ShowPage(int count) {
        for (int hit = 1; hit <= count && !HasFatalFailure(); ++hit) {
            auto embed = std::make_unique<LinkEmbed>();
            const int top = (hit - 1) * kLinkHeight;
            embed->window.reset(CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                                top, 320, kLinkHeight, page_.handle(), nullptr, nullptr,
                                                nullptr));
            ASSERT_TRUE(embed->window);
            NPWindow& w = embed->npWindow;
            w.window = embed->window.get();
            w.y = top;
            w.width = 320;
            w.height = kLinkHeight;
            w.clipRect = {0, 0, uint16_t(kLinkHeight), 320};
            w.type = NPWindowTypeWindow;
            embed->title = "Hit " + std::to_string(hit);
            const std::string document = std::to_string(hit);
            embed->instance = std::make_unique<fake_browser::PluginInstance>(
                browser_, fake_browser::Attributes{{"classid", kHyperlinkClassId},
                                                   {"Title", embed->title.c_str()},
                                                   {"Path", "C:\\docs\\hit.txt"},
                                                   {"HSEARCHDOCUMENT", document.c_str()}});
            ASSERT_EQ(embed->instance->newResult(), NPERR_NO_ERROR);
            ASSERT_EQ(embed->instance->SetWindow(&embed->npWindow), NPERR_NO_ERROR);
            PumpMessages();
            embeds_.push_back(std::move(embed));
        }
    }
    // Answers how many embed windows still held a window of the plug-in after NPP_Destroy.
    int ClosePage() {
        for (auto& embed : embeds_) EXPECT_EQ(embed->instance->Destroy(), NPERR_NO_ERROR);
        PumpMessages();
        int kept = 0;
        for (auto& embed : embeds_) kept += GetWindow(embed->window.get(), GW_CHILD) != nullptr;
        embeds_.clear();
        PumpMessages();
        return kept;
    }
    HWND LinkOf(int hit) const {
        return FindChild(embeds_[hit - 1]->window.get(), kLinkButtonId, "CUSTOM_BUTTON");
    }

    fake_browser::FakeBrowser browser_;
    fake_browser::BrowserWindow page_{340, kLinks* kLinkHeight};
    std::vector<std::unique_ptr<LinkEmbed>> embeds_;
};

TEST_F(ManyLinks, EveryLinkIsShownAndSendsItsOwnDocumentAndThePageLeavesNothingWhenItGoes) {
    ASSERT_TRUE(browser_.started());
    FakeAgent agent(tressel_.Mailbox());
    ASSERT_NE(agent.window(), nullptr);
    // The first page loads the module and the system's classes, and fills the system's cache of
    // device contexts as far as its windows paint at once; all of that stays for the process.
    ShowPage(kLinks);
    EXPECT_EQ(ClosePage(), 0);
    const unload_test::GuiResources before = unload_test::MeasureGui();

    ShowPage(kLinks);
    for (int hit = 1; hit <= kLinks; hit += 2) MoveMouseOver(LinkOf(hit));
    EXPECT_EQ(unload_test::TopLevelWindows(), before.windows + kLinks / 2)
        << "one tooltip window for each link the mouse moved over, none for the others";
    for (int hit = 1; hit <= kLinks; ++hit) {
        HWND link = LinkOf(hit);
        ASSERT_NE(link, nullptr) << "link " << hit << " is shown";
        SendMessageA(link, BM_CLICK, 0, 0);
        PumpMessages();
    }
    ASSERT_EQ(agent.commands().size(), size_t(kLinks));
    for (int hit = 1; hit <= kLinks; ++hit) {
        EXPECT_EQ(agent.commands()[hit - 1].wParam, kDocumentCommand) << "link " << hit;
        EXPECT_EQ(RequestedDocument(agent.commands()[hit - 1].mailbox), hit) << "link " << hit;
    }
    EXPECT_EQ(ClosePage(), 0) << "embed windows that still hold a window of the plug-in";

    const unload_test::GuiResources after = unload_test::MeasureGui();
    EXPECT_EQ(after.windows, before.windows) << "top-level windows after the page of " << kLinks << " links";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "GDI objects after the page of " << kLinks << " links";
    EXPECT_EQ(browser_.Shutdown(), NPERR_NO_ERROR);
}

TEST_F(ManyLinks, ThePageComingUpLeavesTheKeyboardFocusWhereItWas) {
    ASSERT_TRUE(browser_.started());
    SetFocus(page_.handle());
    ASSERT_EQ(GetFocus(), page_.handle());
    ShowPage(5);
    const HWND focus = GetFocus();
    EXPECT_EQ(focus, page_.handle()) << "the focus went to link "
                                     << (focus == LinkOf(5) ? "5, the last" : "or window elsewhere");
    EXPECT_EQ(ClosePage(), 0);
    EXPECT_EQ(browser_.Shutdown(), NPERR_NO_ERROR);
}

}  // namespace
}  // namespace hyperlink_test
