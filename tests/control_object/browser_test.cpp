// The painting control in our own container: "NPOVAX.dll" driven by the fake browser hosts it
// from an embed tag, hands it the tag's attributes through its property bag, activates it in
// place in the browser's window and releases it at NPP_Destroy.
#include <gtest/gtest.h>

#include <string>

#include "control_host.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"
#include "tests/fixtures/fake_browser.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;

namespace control_object_test {
namespace {

BOOL CALLBACK FindControlWindow(HWND window, LPARAM found) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "AfxOleControl") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

class InBrowser : public ControlTest {
protected:
    fixtures::SafeForInitializingMark mark_{control_probe::kPaintingClsid};
};

TEST_F(InBrowser, TheEmbedsAttributesReachTheControlByNameAndItIsActiveInTheBrowsersWindow) {
    ASSERT_EQ(mark_.result(), S_OK);
    FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    BrowserWindow window;
    const std::string classid = fixtures::PageClassId(control_probe::kPaintingClsid);
    {
        PluginInstance instance(
            browser, {{"classid", classid.c_str()}, {"Caption", "From the page"}, {"Count", "12"}});
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        EXPECT_EQ(record().liveControls, 1);
        EXPECT_STREQ(record().loaded.caption, "From the page");
        EXPECT_EQ(record().loaded.count, 12);
        EXPECT_FALSE(record().loaded.armed) << "an attribute the tag lacks takes its default";

        HWND control = nullptr;
        EnumChildWindows(window.handle(), FindControlWindow, reinterpret_cast<LPARAM>(&control));
        ASSERT_NE(control, nullptr) << "the control's window is in the browser's window";
        EXPECT_TRUE(IsWindowVisible(control));
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
        EXPECT_EQ(record().liveControls, 0) << "NPP_Destroy releases the control";
        EXPECT_FALSE(IsWindow(control));
    }
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

}  // namespace
}  // namespace control_object_test
