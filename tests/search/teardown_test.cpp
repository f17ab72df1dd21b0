// A page with the Search control that goes leaves nothing of the control behind: many forms come
// and go in one process, in NPOVAX.dll through a browser and in Wine's atl host, and the
// process's top-level windows and GDI objects are back where they were.
#include <gtest/gtest.h>

#include "atl_host.h"
#include "search_fixture.h"
#include "test_site.h"
#include "tests/fixtures/fake_browser.h"
#include "tests/unload/process_resources.h"

namespace search_test {
namespace {

constexpr int kForms = 10;

using Held = unload_test::GuiResources;
using unload_test::MeasureGui;

// The form is up and its initial update has run.
bool FormUp(HWND top) {
    return PumpUntil([&] {
        HWND query = FindQueryLine(top);
        return query && IsWindowVisible(GetParent(query));
    });
}

template <class ShowAndClose>
void ExpectFormsLeaveNothing(ShowAndClose showAndClose) {
    showAndClose();  // the first form loads the module and the system's classes for the process
    const Held before = MeasureGui();
    for (int form = 0; form < kForms && !::testing::Test::HasFatalFailure(); ++form) showAndClose();
    const Held after = MeasureGui();
    EXPECT_EQ(after.windows, before.windows) << "top-level windows after " << kForms << " forms";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "GDI objects after " << kForms << " forms";
}

TEST_F(SearchTest, FormsThatComeAndGoInTheBrowsersPageWindowLeaveNoWindowOrGdiObject) {
    NoAgent none;
    fake_browser::FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    fake_browser::BrowserWindow window(900, 80);
    ExpectFormsLeaveNothing([&] {
        fake_browser::PluginInstance instance(browser, {{"classid", kSearchClassText}});
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        ASSERT_TRUE(FormUp(window.handle())) << "the form is shown";
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
        PumpMessages();
    });
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

TEST_F(SearchTest, FormsThatComeAndGoInAtlsHostLeaveNoWindowOrGdiObject) {
    NoAgent none;
    fixtures::AtlHost atl;
    ASSERT_TRUE(atl.ready());
    fixtures::HostWindow host(640, 120);
    ExpectFormsLeaveNothing([&] {
        OwnedWindow window = atl.Host(kSearchClsid, host.get(), RECT{0, 0, 600, 80});
        ASSERT_TRUE(window);
        ASSERT_TRUE(FormUp(window.get())) << "the form is shown";
        window.reset();
        PumpMessages();
    });
}

}  // namespace
}  // namespace search_test
