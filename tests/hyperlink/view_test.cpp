// What a user sees of the link: the control as large as its title in the link font (nothing
// without a document), the blue title at the bottom left on the control's background colour, the
// path as the link's tooltip, and the forms the module's templates make.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "case_name.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "hyperlink_host.h"
#include "tests/unload/process_resources.h"
#include "window_pixels.h"

using support::Hr;

namespace hyperlink_test {
namespace {

// The title's size in the font the module draws links with.
SIZE TextSize(const char* text) {
    OwnedFont font(CreateFontA(-12, 0, 0, 0, FW_THIN, FALSE, TRUE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial"));
    MemoryDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ previous = SelectObject(dc.get(), font.get());
    SIZE size = {};
    GetTextExtentPoint32A(dc.get(), text, int(std::strlen(text)), &size);
    SelectObject(dc.get(), previous);
    return size;
}

SIZEL Himetric(SIZE pixels) {
    WindowDC screen(nullptr);
    return {MulDiv(pixels.cx, 2540, GetDeviceCaps(screen.get(), LOGPIXELSX)),
            MulDiv(pixels.cy, 2540, GetDeviceCaps(screen.get(), LOGPIXELSY))};
}

TEST_F(HyperlinkTest, TheControlIsAsLargeAsItsTitleAndItsLinkSitsAtTheBottomLeft) {
    Load({{L"Title", L"Getting started"}, {L"HSEARCHDOCUMENT", L"7"}});
    const SIZE text = TextSize("Getting started");
    ASSERT_GT(text.cx, 0);
    EXPECT_EQ(Extent().cx, Himetric(text).cx);
    EXPECT_EQ(Extent().cy, Himetric(text).cy);

    Activate();
    RECT client = {}, button = {};
    GetClientRect(Control(), &client);
    GetWindowRect(LinkButton(), &button);
    MapWindowPoints(nullptr, Control(), reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, 0);
    EXPECT_EQ(button.bottom, client.bottom);
    EXPECT_EQ(button.right - button.left, text.cx);
    EXPECT_EQ(button.bottom - button.top, text.cy);
}

TEST_F(HyperlinkTest, WithoutADocumentTheControlHasNoSizeButShowsUndefined) {
    Load({});
    EXPECT_EQ(Extent().cx, 0);
    EXPECT_EQ(Extent().cy, 0);
    Activate();
    UpdateWindow(Control());
    const fixtures::WindowPixels pixels = fixtures::WindowPixels::Shown(LinkButton());
    EXPECT_GT(pixels.Count(RGB(0, 0, 255), RECT{0, 0, pixels.Width(), pixels.Height()}), 0)
        << "the link text \"Undefined\" is drawn";
}

TEST_F(HyperlinkTest, TheLinkIsBlueOnTheBackgroundColourAndTheRestOfTheControlTooIsThatColour) {
    const COLORREF background = RGB(0x40, 0x80, 0x20);
    Load({{L"Title", L"Getting started"},
          {L"HSEARCHDOCUMENT", L"7"},
          {L"BackColor", std::to_wstring(background)}});
    Activate();
    RedrawWindow(Control(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const fixtures::WindowPixels pixels = fixtures::WindowPixels::Shown(Control());
    RECT button = {};
    GetWindowRect(LinkButton(), &button);
    MapWindowPoints(nullptr, Control(), reinterpret_cast<POINT*>(&button), 2);
    const int blue = pixels.Count(RGB(0, 0, 255), button);
    EXPECT_GT(blue, 0) << "the title is drawn in blue";
    EXPECT_GT(pixels.Count(background, button), 0);
    // Smoothed edges of the letters lie between the two colours.
    int foreign = 0;
    for (int y = button.top; y < button.bottom; ++y)
        for (int x = button.left; x < button.right; ++x) {
            const COLORREF c = pixels.At(x, y);
            if (GetRValue(c) > 0x40 || GetGValue(c) > 0x80 || GetBValue(c) < 0x20) ++foreign;
        }
    EXPECT_EQ(foreign, 0) << "nothing but the title on the background colour";
    EXPECT_EQ(pixels.Count(RGB(0, 0, 255), RECT{0, 0, pixels.Width(), button.top}), 0);
    EXPECT_EQ(pixels.At(pixels.Width() - 1, 0), background);
    EXPECT_EQ(pixels.At(button.right + 1, pixels.Height() - 1), background);
}

struct ToolTipSearch {
    HWND tool, found;
};

// A tooltip's first tool, with its text in text.
bool FirstTool(HWND tooltip, TOOLINFOA& tool, char* text) {
    tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    return SendMessageA(tooltip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

BOOL CALLBACK FindToolTip(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<ToolTipSearch*>(lParam);
    char name[32] = {}, text[MAX_PATH] = {};
    GetClassNameA(window, name, sizeof name);
    TOOLINFOA tool;
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && FirstTool(window, tool, text) &&
        reinterpret_cast<HWND>(tool.uId) == search->tool)
        search->found = window;
    return search->found == nullptr;
}

// The tooltip of this thread whose tool is the window, or null.
HWND ToolTipFor(HWND tool) {
    ToolTipSearch search{tool, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(HyperlinkTest, TheLinkShowsThePathAsItsTooltip) {
    Load({{L"Title", L"Report"}, {L"Path", L"C:\\docs\\\x0430\x0431\x0432.txt"}, {L"HSEARCHDOCUMENT", L"7"}});
    Activate();
    MoveMouseOver(LinkButton());
    HWND tooltip = ToolTipFor(LinkButton());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[MAX_PATH] = {};
    TOOLINFOA tool;
    ASSERT_TRUE(FirstTool(tooltip, tool, text));
    EXPECT_STREQ(text, "C:\\docs\\\xE0\xE1\xE2.txt") << "the path in the code page 1251";
}

TEST_F(HyperlinkTest, TheTooltipEndsWithTheLinksWindowsWhileTheControlLivesOn) {
    Load({{L"Title", L"Report"}, {L"Path", L"C:\\docs\\report.txt"}, {L"HSEARCHDOCUMENT", L"7"}});
    Activate();
    MoveMouseOver(LinkButton());
    HWND tooltip = ToolTipFor(LinkButton());
    ASSERT_NE(tooltip, nullptr);
    ASSERT_EQ(GetWindow(tooltip, GW_OWNER), host_.get()) << "the page's window owns the tooltip";
    ASSERT_EQ(Hr(object_->Close(OLECLOSE_NOSAVE)), Hr(S_OK));
    EXPECT_EQ(Control(), nullptr);
    EXPECT_FALSE(IsWindow(tooltip)) << "the container still holds the control";
}

// A page of many links makes no tooltip window for a link that the mouse never reaches.
TEST_F(HyperlinkTest, TheTooltipIsMadeOnceWhenTheMouseFirstMovesOverTheLink) {
    Load({{L"Title", L"Report"}, {L"Path", L"C:\\docs\\report.txt"}, {L"HSEARCHDOCUMENT", L"7"}});
    const size_t before = unload_test::TopLevelWindows();
    Activate();
    EXPECT_EQ(ToolTipFor(LinkButton()), nullptr) << "no tooltip before the mouse comes";
    EXPECT_EQ(unload_test::TopLevelWindows(), before) << "the link made no popup";
    MoveMouseOver(LinkButton());
    HWND tooltip = ToolTipFor(LinkButton());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), host_.get()) << "the page's window owns the tooltip";
    MoveMouseOver(LinkButton());
    EXPECT_EQ(ToolTipFor(LinkButton()), tooltip);
    EXPECT_EQ(unload_test::TopLevelWindows(), before + 1) << "one tooltip, however often the mouse moves";
}

TEST_F(HyperlinkTest, TheLinkIsAnOwnerDrawnPointingHandButtonThatStaysOwnerDrawnWithTheFocus) {
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"7"}});
    Activate();
    HWND button = LinkButton();
    ASSERT_NE(button, nullptr);
    char name[32] = {}, text[32] = {};
    GetClassNameA(button, name, sizeof name);
    GetWindowTextA(button, text, sizeof text);
    EXPECT_STREQ(name, "CUSTOM_BUTTON");
    EXPECT_STREQ(text, "Image");
    EXPECT_EQ(DWORD(GetWindowLongA(button, GWL_STYLE)), 0x5000000Bu);
    SetFocus(button);
    PumpMessages();
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

struct TemplateCase {
    const char* name;
    int id;
    DWORD style;
    short cx, cy;
    WORD items;
};

class Templates : public HyperlinkTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(Templates, AreChildDialogsInMsSansSerif8OfTheirSize) {
    const TemplateCase& c = GetParam();
    HRSRC found = FindResourceA(registration_.module(), MAKEINTRESOURCEA(c.id), MAKEINTRESOURCEA(5));
    ASSERT_NE(found, nullptr);
    const auto* dialog =
        static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(registration_.module(), found)));
    EXPECT_EQ(dialog->style, c.style);
    EXPECT_EQ(dialog->cx, c.cx);
    EXPECT_EQ(dialog->cy, c.cy);
    EXPECT_EQ(dialog->cdit, c.items);
    // After the menu, class and title (each empty: one zero word) come the point size and face.
    const auto* words = reinterpret_cast<const WORD*>(dialog + 1);
    ASSERT_EQ(words[0], 0);
    ASSERT_EQ(words[1], 0);
    ASSERT_EQ(words[2], 0);
    EXPECT_EQ(words[3], 8);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(words + 4)), L"MS Sans Serif");
}

INSTANTIATE_TEST_SUITE_P(Hyperlink, Templates,
                         ::testing::Values(TemplateCase{"LinkForm", 203, DS_SETFONT | WS_CHILD, 115, 14, 0},
                                           TemplateCase{"PropertyPage", 200, DS_SETFONT | WS_CHILD, 250, 62,
                                                        1}),
                         support::CaseName());

}  // namespace
}  // namespace hyperlink_test
