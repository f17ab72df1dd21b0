// The test form in our own container: "NPOVAX.dll" driven by the fake browser hosts it from an
// embed tag, loads its query from the tag, runs its initial update in the browser's window, lets
// Enter in its edit line press its default button, and releases it at NPP_Destroy.
#include <gtest/gtest.h>

#include <string>

#include "form_host.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"
#include "tests/fixtures/fake_browser.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;

namespace form_test {
namespace {

class InBrowser : public FormTest {
protected:
    fixtures::SafeForInitializingMark mark_{kSizableClsid};
};

TEST_F(InBrowser, TheFormLoadsItsQueryFromTheTagRunsItsInitialUpdateAndTakesEnter) {
    ASSERT_EQ(mark_.result(), S_OK);
    FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    BrowserWindow window;
    const std::string classid = fixtures::PageClassId(kSizableClsid);
    const LONG updates = record().initialUpdates, commands = record().commands;
    {
        PluginInstance instance(browser,
                                {{"classid", classid.c_str()}, {"QueryString", "\xCF\xF0\xE8\xE2\xE5\xF2"}});
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        PumpMessages();
        EXPECT_EQ(record().liveControls, 1);
        EXPECT_EQ(record().initialUpdates, updates + 1);
        HWND form = record().lastInitialUpdateForm;
        ASSERT_TRUE(IsWindow(form));
        EXPECT_TRUE(IsChild(window.handle(), form)) << "the form is in the browser's window";
        EXPECT_TRUE(IsWindowVisible(form));
        HWND query = GetDlgItem(form, IDC_TEST_QUERY);
        char text[32] = {};
        GetWindowTextA(query, text, sizeof text);
        EXPECT_STREQ(text, "\xCF\xF0\xE8\xE2\xE5\xF2") << "the tag's text in the code page 1251";

        SetFocus(query);
        PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
        PumpMessages();
        EXPECT_EQ(record().commands, commands + 1);
        EXPECT_EQ(record().lastCommand, UINT(IDC_TEST_SEARCH));

        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
        EXPECT_EQ(record().liveControls, 0) << "NPP_Destroy releases the control";
        EXPECT_FALSE(IsWindow(form));
    }
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

}  // namespace
}  // namespace form_test
