// A results page that goes leaves nothing of its links behind: the agent's viewer hands every
// page to the same page window, so whatever a link keeps past its end piles up there. Many links
// come and go in one process, in NPOVAX.dll through a browser and in Wine's atl host, and the
// process's top-level windows and GDI objects are back where they were.
#include <gtest/gtest.h>

#include <string>

#include "atl_host.h"
#include "hresult_text.h"
#include "hyperlink_host.h"
#include "tests/fixtures/fake_browser.h"
#include "tests/unload/process_resources.h"

using support::Hr;

namespace hyperlink_test {
namespace {

constexpr int kLinks = 20;

using Held = unload_test::GuiResources;
using unload_test::MeasureGui;

void ExpectNothingLeft(const Held& before) {
    const Held after = MeasureGui();
    EXPECT_EQ(after.windows, before.windows) << "top-level windows after " << kLinks << " links";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "GDI objects after " << kLinks << " links";
}

// One results page with one link, embedded in the browser's window and torn down again.
void ShowAndCloseLinkPage(fake_browser::FakeBrowser& browser, fake_browser::BrowserWindow& window, int hit) {
    const std::string title = "Hit " + std::to_string(hit);
    fake_browser::PluginInstance instance(browser, {{"classid", kHyperlinkClassId},
                                                    {"Title", title.c_str()},
                                                    {"Path", "C:\\docs\\hit.txt"},
                                                    {"HSEARCHDOCUMENT", "7"}});
    ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
    ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
    PumpMessages();
    HWND link = FindChild(window.handle(), kLinkButtonId, "CUSTOM_BUTTON");
    ASSERT_NE(link, nullptr) << "the link is shown";
    MoveMouseOver(link);  // its tooltip made
    EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    PumpMessages();
}

TEST_F(HyperlinkTest, LinksThatComeAndGoInTheBrowsersPageWindowLeaveNoWindowOrGdiObject) {
    fake_browser::FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    fake_browser::BrowserWindow window(400, 60);
    // The first link loads the module and the system's classes, which stay for the process.
    ShowAndCloseLinkPage(browser, window, 0);
    const Held before = MeasureGui();
    for (int hit = 1; hit <= kLinks && !HasFatalFailure(); ++hit) ShowAndCloseLinkPage(browser, window, hit);
    ExpectNothingLeft(before);
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

class InAtlHost : public HyperlinkTest {
protected:
    void SetUp() override {
        HyperlinkTest::SetUp();
        ASSERT_TRUE(atl_.ready());
        Load({{L"Title", L"Getting started"}, {L"Path", L"C:\\docs\\start.txt"}, {L"HSEARCHDOCUMENT", L"7"}});
        saved_ = SavedStream();
        ASSERT_TRUE(saved_);
        Release();
    }

    // A link loaded from the saved stream in a host window of its own, and both gone again.
    void ShowAndCloseLink() {
        const LARGE_INTEGER start = {};
        saved_->Seek(start, STREAM_SEEK_SET, nullptr);
        OwnedWindow hostWindow(CreateWindowExA(0, "AtlAxWin", "", WS_CHILD | WS_VISIBLE, 10, 20, 240, 40,
                                               host_.get(), nullptr, GetModuleHandleA("atl.dll"), nullptr));
        ASSERT_TRUE(hostWindow);
        ComPtr<IUnknown> container;
        ASSERT_EQ(Hr(atl_.Create(kHyperlinkClsid, hostWindow.get(), saved_.get(), container.put())),
                  Hr(S_OK));
        PumpMessages();
        HWND link = FindChild(hostWindow.get(), kLinkButtonId, "CUSTOM_BUTTON");
        ASSERT_NE(link, nullptr) << "the link is shown";
        MoveMouseOver(link);  // its tooltip made
        container.reset();
        hostWindow.reset();
        PumpMessages();
    }

    fixtures::AtlHost atl_;
    ComPtr<IStream> saved_;
};

TEST_F(InAtlHost, LinksThatComeAndGoLeaveNoWindowOrGdiObject) {
    ShowAndCloseLink();
    const Held before = MeasureGui();
    for (int link = 0; link < kLinks && !HasFatalFailure(); ++link) ShowAndCloseLink();
    ExpectNothingLeft(before);
}

}  // namespace
}  // namespace hyperlink_test
