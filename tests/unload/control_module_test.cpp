// The controls' module lives as long as the browser keeps the plug-in: a page whose links go
// leaves TRESSEL.OCX loaded for the next page, so that the next page loads nothing again, and
// NP_Shutdown lets it go, whether the browser left its pages first or not.
#include <gtest/gtest.h>

#include "tests/fixtures/fake_browser.h"
#include "tests/unload/link_page.h"

namespace unload_test {
namespace {

TEST(ControlModule, StaysLoadedFromPageToPageAndGoesWhenThePluginShutsDown) {
    ASSERT_FALSE(ControlModuleLoaded()) << "TRESSEL.OCX was loaded before the browser started";
    LinkPage searchPage(1), resultsPage(3);
    fake_browser::FakeBrowser browser;
    ASSERT_TRUE(browser.started());

    ASSERT_TRUE(searchPage.ShowAndLeave(browser));
    EXPECT_TRUE(ControlModuleLoaded()) << "after the first page's link went";
    ASSERT_TRUE(resultsPage.ShowAndLeave(browser));
    EXPECT_TRUE(ControlModuleLoaded()) << "after the second page's links went";

    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
    EXPECT_FALSE(ControlModuleLoaded()) << "after NP_Shutdown";
}

TEST(ControlModule, GoesWhenThePluginShutsDownWithALinkStillShown) {
    ASSERT_FALSE(ControlModuleLoaded()) << "TRESSEL.OCX was loaded before the browser started";
    fake_browser::FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    fake_browser::BrowserWindow window(320, 22);
    fake_browser::PluginInstance link(browser, {{"classid", "2E46102A-386D-11D2-AA32-00409580A05E"},
                                                {"Title", "Hit 1"},
                                                {"Path", "C:\\docs\\hit.txt"},
                                                {"HSEARCHDOCUMENT", "1"}});
    ASSERT_EQ(link.newResult(), NPERR_NO_ERROR);
    ASSERT_EQ(link.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
    ASSERT_TRUE(ControlModuleLoaded()) << "the link's module while the link is shown";

    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
    link.Abandon();  // NP_Shutdown ended it
    EXPECT_FALSE(ControlModuleLoaded()) << "after NP_Shutdown";
}

}  // namespace
}  // namespace unload_test
