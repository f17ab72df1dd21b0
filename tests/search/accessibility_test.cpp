// What a screen reader hears of the Search form through oleacc, in NPOVAX.dll through a browser:
// the query line is named by the caption painted above it (the page's QueryString), not by the
// query it holds, and the button by its caption "Search".
#include <gtest/gtest.h>

#include <string>

#include "accessibility.h"
#include "case_name.h"
#include "hresult_text.h"
#include "search_fixture.h"
#include "tests/fixtures/fake_browser.h"

using support::Hr;

namespace search_test {
namespace {

struct CaptionCase {
    const char* name;
    fake_browser::Attributes attributes;
    const wchar_t* queryName;
};

class AccessibleForm : public SearchTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(AccessibleForm, NamesTheQueryLineByItsCaptionAndTheButtonSearch) {
    NoAgent none;
    fake_browser::FakeBrowser browser;
    ASSERT_TRUE(browser.started());
    fake_browser::BrowserWindow window(900, 80);
    fake_browser::Attributes attributes = {{"classid", kSearchClassText}};
    attributes.insert(attributes.end(), GetParam().attributes.begin(), GetParam().attributes.end());
    {
        fake_browser::PluginInstance instance(browser, attributes);
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
        ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
        HWND query = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (query = FindQueryLine(window.handle())) != nullptr; }));
        SetWindowTextA(query, "typed query");
        EXPECT_FALSE(support::OleaccLoaded()) << "showing the form loads no oleacc";

        const support::AccessibleView line = support::AccessibleClientOf(query);
        ASSERT_EQ(Hr(line.hr), Hr(S_OK));
        EXPECT_EQ(line.name, GetParam().queryName);
        EXPECT_EQ(line.role, support::StandardClientOf(query).role) << "the rest is the standard object's";
        EXPECT_EQ(TextOf(query), "typed query");

        HWND searchButton = GetDlgItem(GetParent(query), kSearchButtonId);
        const support::AccessibleView button = support::AccessibleClientOf(searchButton);
        ASSERT_EQ(Hr(button.hr), Hr(S_OK));
        EXPECT_EQ(button.name, L"Search");
        EXPECT_EQ(button.role, support::StandardClientOf(searchButton).role);
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    }
    PumpMessages();
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Captions, AccessibleForm,
                         ::testing::Values(CaptionCase{"Default", {}, L"Query Text:"},
                                           CaptionCase{"Cyrillic",
                                                       {{"QueryString", "\xC8\xF1\xEA\xE0\xF2\xFC:"}},
                                                       L"\x0418\x0441\x043A\x0430\x0442\x044C:"}),
                         support::CaseName());

}  // namespace
}  // namespace search_test
