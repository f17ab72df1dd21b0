// What a screen reader hears of a result link through oleacc: the link's title, while its window
// keeps the class, id, style and text "Image" that containers and scripts see; the rest of what
// it hears is the standard button's. A page that nobody asks does not load oleacc.
#include <gtest/gtest.h>
#include <oleacc.h>

#include "accessibility.h"
#include "case_name.h"
#include "hresult_text.h"
#include "hyperlink_host.h"

using support::Hr;

namespace hyperlink_test {
namespace {

struct TitleCase {
    const char* name;
    const wchar_t* title;
};

class AccessibleLink : public HyperlinkTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(AccessibleLink, IsNamedByItsTitleAndKeepsItsWindow) {
    Load({{L"Title", GetParam().title}, {L"Path", L"C:\\docs\\report.txt"}, {L"HSEARCHDOCUMENT", L"7"}});
    Activate();
    HWND link = LinkButton();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(support::OleaccLoaded()) << "showing a link loads no oleacc";

    const support::AccessibleView view = support::AccessibleClientOf(link);
    ASSERT_EQ(Hr(view.hr), Hr(S_OK));
    EXPECT_EQ(view.name, GetParam().title);
    const support::AccessibleView standard = support::StandardClientOf(link);
    EXPECT_EQ(standard.name, L"Image") << "what every link was named before";
    EXPECT_EQ(view.role, standard.role) << "the rest is the standard object's";

    char className[32] = {}, text[32] = {};
    GetClassNameA(link, className, sizeof className);
    GetWindowTextA(link, text, sizeof text);
    EXPECT_STREQ(className, "CUSTOM_BUTTON");
    EXPECT_EQ(GetDlgCtrlID(link), kLinkButtonId);
    EXPECT_EQ(DWORD(GetWindowLongA(link, GWL_STYLE)), 0x5000000Bu);
    EXPECT_STREQ(text, "Image");
}

INSTANTIATE_TEST_SUITE_P(
    Titles, AccessibleLink,
    ::testing::Values(TitleCase{"Latin", L"Getting started"},
                      TitleCase{"Cyrillic",
                                L"\x041E\x0442\x0447\x0451\x0442 \x0437\x0430 \x043C\x0430\x0439"}),
    support::CaseName());

// A screen reader may keep what it was answered after the page has gone: the answer still
// names the link, and the module stays loaded until the reader lets it go.
TEST_F(HyperlinkTest, AnAnswerAReaderKeepsNamesTheLinkAndHoldsTheModuleAfterThePageWent) {
    Load({{L"Title", L"Getting started"}, {L"HSEARCHDOCUMENT", L"7"}});
    Activate();
    IAccessible* kept = support::HoldAccessibleClient(LinkButton());
    ASSERT_NE(kept, nullptr);
    Release();
    EXPECT_EQ(Hr(registration_.Call("DllCanUnloadNow")), Hr(S_FALSE)) << "while the reader holds the answer";
    EXPECT_EQ(support::ViewOf(kept).name, L"Getting started");
    kept->Release();
    EXPECT_EQ(Hr(registration_.Call("DllCanUnloadNow")), Hr(S_OK)) << "once the reader let it go";
}

}  // namespace
}  // namespace hyperlink_test
