// The test form in our own container: "NPOVAX.dll" driven by the fake browser hosts it from an
// embed tag, loads its query from the tag, runs its initial update in the browser's window, lets
// Enter in its edit line press its default button, and releases it at NPP_Destroy. Tab and
// Shift+Tab move through its tab stops, buttons included, and from its last (first) one hand the
// focus and the key to the browser's window.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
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

struct BrowserKeyCase {
    const char* name;
    int from;  // the child with the focus
    bool shift;
    int to;              // the child with the focus after; 0: the browser's window
    bool leavesTheForm;  // the browser's window got the Tab and the form lost its default button
};

class BrowserKeys : public InBrowser, public ::testing::WithParamInterface<BrowserKeyCase> {};

TEST_P(BrowserKeys, TabMovesThroughTheFormAndFromItsEdgeToTheBrowsersWindow) {
    const BrowserKeyCase& c = GetParam();
    ASSERT_EQ(mark_.result(), S_OK);
    FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    BrowserWindow window;
    const std::string classid = fixtures::PageClassId(kSizableClsid);
    {
        PluginInstance instance(browser, {{"classid", classid.c_str()}});
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        PumpMessages();
        HWND form = record().lastInitialUpdateForm;
        ASSERT_TRUE(IsWindow(form));
        HWND from = GetDlgItem(form, c.from);
        SetFocus(from);
        PumpMessages();
        ASSERT_EQ(GetFocus(), from);
        const LONG clears = record().defIdClears;
        {
            HeldKeys keys(c.shift ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
            PostMessageA(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
            PostMessageA(from, WM_KEYUP, VK_TAB, LPARAM(0xC00F0001));
            PumpMessages();
        }
        EXPECT_EQ(GetFocus(), c.to ? GetDlgItem(form, c.to) : window.handle());
        using Keys = std::vector<BrowserWindow::Key>;
        const Keys expected = c.leavesTheForm ? Keys{{VK_TAB, c.shift, true}} : Keys{};
        EXPECT_EQ(window.keys(), expected);
        if (c.leavesTheForm) {
            EXPECT_GT(record().defIdClears, clears) << "the form has no default button";
        }
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    }
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeys,
    ::testing::Values(BrowserKeyCase{"TabInTheEdit", IDC_TEST_QUERY, false, IDC_TEST_SEARCH, false},
                      BrowserKeyCase{"TabOnAButton", IDC_TEST_SEARCH, false, IDC_TEST_OTHER, false},
                      BrowserKeyCase{"ShiftTabOnAButton", IDC_TEST_OTHER, true, IDC_TEST_SEARCH, false},
                      BrowserKeyCase{"TabOnTheLastTabStop", IDC_TEST_OTHER, false, 0, true},
                      BrowserKeyCase{"ShiftTabOnTheFirstTabStop", IDC_TEST_QUERY, true, 0, true}),
    support::CaseName());

}  // namespace
}  // namespace form_test
