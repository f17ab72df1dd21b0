// The Search control in NPOVAX.dll through the fake browser, with the substitute agent on the
// other side: what the initial update asks the agent and shows, what Enter, Tab and typed
// characters do in the query line (the browser pre-translates nothing), the queries and area
// changes that reach the agent's mailbox, a page's Enabled, the messages a user sees and the
// form's colours and caption font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <olectl.h>

#include "case_name.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "held_keys.h"
#include "hresult_text.h"
#include "search_fixture.h"
#include "tests/fixtures/fake_browser.h"
#include "tests/fixtures/message_box_catcher.h"
#include "tests/fixtures/window_pixels.h"

using agent_driver::LoggedCommand;
using fake_browser::Attributes;
using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using fixtures::MessageBoxCatcher;

namespace search_test {
namespace {

constexpr unsigned kSentinel = 9999;  // a command the agent logs as unknown

const char kVersionMismatch[] =
    "Incompatible version of \"TRESSEL.OCX\" used.\nRestart Orvanta Search Agent and try again";

std::vector<unsigned> Identifiers(const std::vector<LoggedCommand>& commands) {
    std::vector<unsigned> identifiers;
    for (const LoggedCommand& command : commands) identifiers.push_back(command.identifier);
    return identifiers;
}

bool AllZero(const std::vector<unsigned char>& bytes) {
    for (unsigned char byte : bytes)
        if (byte != 0) return false;
    return true;
}

std::string TextAt(const std::vector<unsigned char>& mailbox) {
    return std::string(reinterpret_cast<const char*>(mailbox.data()),
                       strnlen(reinterpret_cast<const char*>(mailbox.data()), mailbox.size()));
}

class InBrowser : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // The module's registration entered the control in the category the container asks.
        ASSERT_TRUE(browser_.started());
    }
    void TearDown() override {
        if (instance_) {
            EXPECT_EQ(instance_->Destroy(), NPERR_NO_ERROR);
            EXPECT_FALSE(IsWindow(form_)) << "NPP_Destroy ends the form";
        }
        instance_.reset();
        PumpMessages();
        EXPECT_EQ(browser_.Shutdown(), NPERR_NO_ERROR);
    }

    // The page's embed tag: the Search control with the attributes given; its form is up and
    // its initial update has given the query line the focus (unless told that it cannot).
    void Embed(const Attributes& extra = {}, bool focused = true) {
        Attributes attributes = {{"classid", kSearchClassText}};
        attributes.insert(attributes.end(), extra.begin(), extra.end());
        instance_ = std::make_unique<PluginInstance>(browser_, attributes);
        ASSERT_EQ(instance_->newResult(), NPERR_NO_ERROR);
        ASSERT_EQ(instance_->SetWindow(&window_.npWindow()), NPERR_NO_ERROR);
        ASSERT_TRUE(PumpUntil([&] {
            query_ = FindQueryLine(window_.handle());
            return query_ && (GetFocus() == query_ || !focused);
        })) << "the form's initial update focuses its query line";
        form_ = GetParent(query_);
        button_ = GetDlgItem(form_, kSearchButtonId);
        areas_ = GetDlgItem(form_, kAreaListId);
    }
    void Press(HWND window, UINT key) {
        PostMessageA(window, WM_KEYDOWN, key, 1);
        PumpMessages();
    }
    // What the agent logged up to a sentinel posted now: posted commands arrive in order.
    std::vector<LoggedCommand> CommandsSoFar(const AgentOnBase& agent, std::size_t expected) {
        PostMessageA(agent.Window(), WM_COMMAND, kSentinel, 0);
        std::vector<LoggedCommand> commands = agent.Commands(expected + 1);
        EXPECT_FALSE(commands.empty());
        if (!commands.empty()) {
            EXPECT_EQ(commands.back().identifier, kSentinel);
            commands.pop_back();
        }
        return commands;
    }

    FakeBrowser browser_;
    BrowserWindow window_{640, 120};
    std::unique_ptr<PluginInstance> instance_;
    HWND form_ = nullptr, query_ = nullptr, button_ = nullptr, areas_ = nullptr;
};

TEST_F(InBrowser, InitialUpdateFillsTheAreasThenTheQueryFromAClearedMailboxEach) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    agent.SetQuery(tressel_.Mailbox(), "virus scan");
    MessageBoxCatcher catcher;
    Embed();
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, 3);
    ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{102, 104, 2002}));
    EXPECT_TRUE(AllZero(commands[1].mailbox)) << "104 goes out over a mailbox of zeros";
    EXPECT_TRUE(AllZero(commands[2].mailbox)) << "2002 goes out over a mailbox of zeros";
    EXPECT_EQ(AreaTexts(areas_), (std::vector<std::string>{"Docs", "Mail"}));
    EXPECT_EQ(SendMessageA(areas_, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(areas_)) << "the list is filled all the same, and stays hidden";
    EXPECT_EQ(TextOf(query_), "virus scan");
    EXPECT_TRUE(catcher.boxes().empty());
}

struct AreasCase {
    const char* name;
    const char* replyHex;  // the agent's answer to 104
    std::vector<std::string> areas;
    LRESULT selection;
    bool versionMismatch;  // the message shows, and 2002 is never sent
};

class AreasReply : public InBrowser, public ::testing::WithParamInterface<AreasCase> {};

TEST_P(AreasReply, FillsTheListOrShowsTheVersionMismatch) {
    const AreasCase& c = GetParam();
    AgentOnBase agent(c.replyHex);
    ASSERT_TRUE(agent.running());
    agent.SetQuery(tressel_.Mailbox(), "abc");
    MessageBoxCatcher catcher;
    Embed();
    EXPECT_EQ(AreaTexts(areas_), c.areas);
    EXPECT_EQ(SendMessageA(areas_, CB_GETCURSEL, 0, 0), c.selection);
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, c.versionMismatch ? 2 : 3);
    if (c.versionMismatch) {
        EXPECT_EQ(Identifiers(commands), (std::vector<unsigned>{102, 104}));
        EXPECT_EQ(TextOf(query_), "") << "the query line is not filled";
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].text, kVersionMismatch);
        EXPECT_EQ(catcher.boxes()[0].caption, "Orvanta Search Agent");
        EXPECT_EQ(catcher.boxes()[0].style, UINT(MB_OK));
    } else {
        EXPECT_EQ(Identifiers(commands), (std::vector<unsigned>{102, 104, 2002}));
        EXPECT_EQ(TextOf(query_), "abc");
        EXPECT_TRUE(catcher.boxes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AreasReply,
    ::testing::Values(
        AreasCase{"TwoNamesSecondCurrent",
                  "23 00 02 00 00 00 01 00 00 00 04 00 44 6F 63 73 01 00 00",
                  {"Docs", ""},
                  1,
                  false},
        AreasCase{"NoNames", "14 00 00 00 00 00 00 00 00 00", {}, CB_ERR, false},
        AreasCase{"NameSentWithLengthZero", "19 00 01 00 00 00 00 00 00 00 00 00", {""}, 0, false},
        AreasCase{"CurrentOutsideTheList", "1A 00 01 00 00 00 05 00 00 00 01 00 41", {"A"}, CB_ERR, false},
        AreasCase{"NothingWritten", "00", {}, CB_ERR, true},
        AreasCase{"NamesBeyondItsSize",
                  "14 00 03 00 00 00 00 00 00 00 01 00 41 01 00 42 01 00 43",
                  {},
                  CB_ERR,
                  true}),
    support::CaseName());

TEST_F(InBrowser, AnEmptyQueryFromTheAgentLeavesTheQueryLineAsItIs) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, 2);
    EXPECT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002}));
    EXPECT_EQ(TextOf(query_), "");
}

TEST_F(InBrowser, APageWithoutActiveBaseAsksForAntiVirusSoTheAgentOnItKeepsRunning) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    EXPECT_EQ(agent_driver::AgentWindows(), std::vector<HWND>{agent.Window()}) << "no other base asked for";
    EXPECT_EQ(Identifiers(CommandsSoFar(agent, 2)), (std::vector<unsigned>{104, 2002}));
}

TEST_F(InBrowser, EnterInTheQueryLinePostsTheQueryAndLeavesTheLineAsItIs) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    SetWindowTextA(query_, "hello world");
    Press(query_, VK_RETURN);
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, 3);
    ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002, 102}));
    EXPECT_EQ(TextAt(commands[2].mailbox), "hello world");
    EXPECT_EQ(TextOf(query_), "hello world");
    EXPECT_EQ(GetFocus(), query_);
}

TEST_F(InBrowser, AQueryLongerThanTheMailboxIsCutTo2047Characters) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    SetWindowTextA(query_, std::string(3000, 'q').c_str());
    SendMessageA(button_, BM_CLICK, 0, 0);
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, 3);
    ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002, 102}));
    const std::vector<unsigned char>& mailbox = commands[2].mailbox;
    ASSERT_EQ(mailbox.size(), 2048u);
    EXPECT_EQ(std::string(mailbox.begin(), mailbox.begin() + 2047), std::string(2047, 'q'));
    EXPECT_EQ(mailbox[2047], 0);
}

TEST_F(InBrowser, TabInTheQueryLineMovesTheFocusToTheSearchButton) {
    NoAgent none;
    Embed();
    Press(query_, VK_TAB);
    EXPECT_EQ(GetFocus(), button_);
}

struct LeavingCase {
    const char* name;
    bool fromButton;  // else from the query line
    bool shift;
};

class LeavingTheForm : public InBrowser, public ::testing::WithParamInterface<LeavingCase> {};

// Tab on the Search button, Shift+Tab on the query line: the browser moves the focus on.
TEST_P(LeavingTheForm, TabAtTheFormsEdgeHandsTheFocusAndTheKeyToTheBrowsersWindow) {
    const LeavingCase& c = GetParam();
    NoAgent none;
    Embed();
    HWND from = c.fromButton ? button_ : query_;
    SetFocus(from);
    ASSERT_EQ(GetFocus(), from);
    {
        support::HeldKeys keys(c.shift ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
        Press(from, VK_TAB);
    }
    EXPECT_EQ(GetFocus(), window_.handle());
    EXPECT_EQ(window_.keys(), (std::vector<fake_browser::BrowserWindow::Key>{{VK_TAB, c.shift, true}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingTheForm,
                         ::testing::Values(LeavingCase{"TabOnTheSearchButton", true, false},
                                           LeavingCase{"ShiftTabOnTheQueryLine", false, true}),
                         support::CaseName());

TEST_F(InBrowser, ACyrillicLetterArrivingAsUtf16IsTypedAsItsCodePageByte) {
    NoAgent none;
    Embed();
    PostMessageA(query_, WM_CHAR, 0x0410, 1);  // CYRILLIC CAPITAL LETTER A
    PostMessageA(query_, WM_CHAR, 0x044F, 1);  // CYRILLIC SMALL LETTER YA
    PostMessageA(query_, WM_CHAR, 'z', 1);
    PumpMessages();
    EXPECT_EQ(TextOf(query_), "\xC0\xFFz");
}

TEST_F(InBrowser, SearchWithAnEmptyQueryShowsTheWarningOnceAndPostsNothing) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    MessageBoxCatcher catcher;
    Press(query_, VK_RETURN);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, "Empty query string!");
    EXPECT_EQ(catcher.boxes()[0].caption, "TRESSEL") << "the module's application title";
    EXPECT_EQ(catcher.boxes()[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(Identifiers(CommandsSoFar(agent, 2)), (std::vector<unsigned>{104, 2002}));
    EXPECT_EQ(tressel_.Mailbox()[0], 0) << "the mailbox holds the empty text";
}

// The sizes that dialog windows of this thread are given (WM_SIZE), from a hook on the thread's
// sent messages while the object lives.
class DialogSizes {
public:
    DialogSizes() {
        current_ = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    ~DialogSizes() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    DialogSizes(const DialogSizes&) = delete;
    DialogSizes& operator=(const DialogSizes&) = delete;
    bool hooked() const { return hook_ != nullptr; }
    const std::vector<SIZE>& sizes() const { return sizes_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        char className[16] = "";
        if (code == HC_ACTION && current_ && sent->message == WM_SIZE &&
            GetClassNameA(sent->hwnd, className, sizeof className) && std::strcmp(className, "#32770") == 0)
            current_->sizes_.push_back({LOWORD(sent->lParam), HIWORD(sent->lParam)});
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline DialogSizes* current_ = nullptr;
    HHOOK hook_ = nullptr;
    std::vector<SIZE> sizes_;
};

TEST_F(InBrowser, TheFormIsSizedAtItsCreationAndOnceByItsLayoutToTheBrowsersWindow) {
    NoAgent none;
    std::vector<SIZE> sizes;
    {
        DialogSizes recorded;
        ASSERT_TRUE(recorded.hooked());
        Embed();
        sizes = recorded.sizes();
    }
    RECT browser{}, form{};
    GetClientRect(window_.handle(), &browser);
    GetClientRect(form_, &form);
    EXPECT_TRUE(EqualRect(&form, &browser)) << "the form fills the browser's window";
    // The template's size, then the layout's: the plug-in's move of the new form to the
    // control's extent comes before the layout, so that nothing lays the form out twice.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].cx, browser.right);
    EXPECT_EQ(sizes[1].cy, browser.bottom);
}

TEST_F(InBrowser, WithoutAnAgentTheFormComesUpEmptyAndSearchShowsNothing) {
    NoAgent none;
    MessageBoxCatcher catcher;
    Embed();
    EXPECT_TRUE(AreaTexts(areas_).empty());
    Press(query_, VK_RETURN);
    SetWindowTextA(query_, "anything");
    Press(query_, VK_RETURN);
    EXPECT_TRUE(catcher.boxes().empty()) << "the agent is looked for first";
    EXPECT_TRUE(agent_driver::AgentWindows().empty()) << "nothing started an agent";
}

struct ShortRequestCase {
    const char* name;
    unsigned command;
    std::vector<unsigned char> data;  // what the short request puts ahead of the zeros
};

class ShortAfterLong : public InBrowser, public ::testing::WithParamInterface<ShortRequestCase> {};

// A long query went before: none of it may be read after the short request's own bytes.
TEST_P(ShortAfterLong, LeavesOnlyZerosAfterTheShortRequestsData) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    SetWindowTextA(query_, ("..\\..\\outside\\secret.txt" + std::string(1500, 'x')).c_str());
    SendMessageA(button_, BM_CLICK, 0, 0);
    ASSERT_EQ(agent.Commands(3).size(), 3u) << "the agent has read the long query";
    if (GetParam().command == 102) {
        SetWindowTextA(query_, "ab");
        SendMessageA(button_, BM_CLICK, 0, 0);
    } else {
        SendMessageA(areas_, CB_SETCURSEL, 1, 0);
        SendMessageA(form_, WM_COMMAND, MAKEWPARAM(kAreaListId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(areas_));
    }
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, 4);
    ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002, 102, GetParam().command}));
    std::vector<unsigned char> expected(2048, 0);
    std::copy(GetParam().data.begin(), GetParam().data.end(), expected.begin());
    EXPECT_EQ(commands[3].mailbox, expected);
}

INSTANTIATE_TEST_SUITE_P(Requests, ShortAfterLong,
                         ::testing::Values(ShortRequestCase{"Search", 102, {'a', 'b', 0}},
                                           ShortRequestCase{"AreaPicked", 107, {1, 0, 0, 0}}),
                         support::CaseName());

TEST_F(InBrowser, AnAreaListWithoutSelectionSendsNothing) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed();
    SendMessageA(areas_, CB_SETCURSEL, WPARAM(-1), 0);
    SendMessageA(form_, WM_COMMAND, MAKEWPARAM(kAreaListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(areas_));
    EXPECT_EQ(Identifiers(CommandsSoFar(agent, 2)), (std::vector<unsigned>{104, 2002}));
}

struct EnabledCase {
    const char* name;
    const char* attribute;  // the page's "Enabled"
    bool enabled;
};

class EnabledFromThePage : public InBrowser, public ::testing::WithParamInterface<EnabledCase> {};

TEST_P(EnabledFromThePage, DecidesWhetherTheFormAndItsChildrenTakeInputAndSearch) {
    const EnabledCase& c = GetParam();
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Embed({{"Enabled", c.attribute}}, c.enabled);
    ASSERT_EQ(Identifiers(agent.Commands(2)), (std::vector<unsigned>{104, 2002})) << "the initial update ran";
    EXPECT_EQ(IsWindowEnabled(form_) != FALSE, c.enabled);
    EXPECT_EQ(IsWindowEnabled(query_) != FALSE, c.enabled);
    EXPECT_EQ(IsWindowEnabled(button_) != FALSE, c.enabled);
    EXPECT_EQ(GetFocus() == query_, c.enabled) << "a disabled query line takes no focus";
    SetWindowTextA(query_, "asked");
    Press(query_, VK_RETURN);
    if (!c.enabled) SendMessageA(button_, BM_CLICK, 0, 0);
    PumpMessages();
    std::vector<LoggedCommand> commands = CommandsSoFar(agent, c.enabled ? 3 : 2);
    if (c.enabled) {
        ASSERT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002, 102}));
        EXPECT_EQ(TextAt(commands[2].mailbox), "asked");
    } else {
        EXPECT_EQ(Identifiers(commands), (std::vector<unsigned>{104, 2002})) << "neither Enter nor a click";
    }
}

INSTANTIATE_TEST_SUITE_P(Attributes, EnabledFromThePage,
                         ::testing::Values(EnabledCase{"Zero", "0", false},
                                           EnabledCase{"False", "False", false},
                                           EnabledCase{"True", "-1", true}),
                         support::CaseName());

struct PaintCase {
    const char* name;
    Attributes attributes;
    COLORREF background;
    bool caption;  // white text where the caption stands
};

class Painting : public InBrowser, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(Painting, TheCaptionIsWhiteAtItsPlaceOverTheBackColour) {
    NoAgent none;
    Embed(GetParam().attributes);
    fixtures::WindowPixels pixels = fixtures::WindowPixels::Capture(form_);
    EXPECT_EQ(pixels.At(4, 60), GetParam().background);
    EXPECT_EQ(pixels.At(300, 70), GetParam().background);
    const int white = pixels.Count(RGB(255, 255, 255), RECT{9, 4, 120, 22});
    if (GetParam().caption)
        EXPECT_GT(white, 10) << "the caption's letters";
    else
        EXPECT_EQ(white, 0);
    EXPECT_EQ(pixels.Count(RGB(255, 255, 255), RECT{0, 0, 9, 22}), 0) << "nothing left of (9, 4)";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Painting,
    ::testing::Values(
        PaintCase{"Defaults", {}, RGB(0, 0, 128), true},
        PaintCase{"PageColour", {{"BackColor", "65280"}}, RGB(0, 255, 0), true},
        PaintCase{"BlankCaption", {{"QueryString", " "}, {"BackColor", "255"}}, RGB(255, 0, 0), false}),
    support::CaseName());

// The extent of a text in the stock font's default description ("MS Sans Serif", 8 points, normal
// weight), made as a control makes its stock font.
SIZE ExtentInStockFont(const char* text) {
    wchar_t face[] = L"MS Sans Serif";
    FONTDESC description = {sizeof(FONTDESC), face,  {{80000, 0}}, FW_NORMAL,
                            DEFAULT_CHARSET,  FALSE, FALSE,        FALSE};
    ComPtr<IFont> font;
    SIZE extent = {};
    HFONT handle = nullptr;
    EXPECT_EQ(support::Hr(OleCreateFontIndirect(&description, IID_IFont, font.put_void())),
              support::Hr(S_OK));
    if (!font || FAILED(font->get_hFont(&handle))) return extent;
    WindowDC screen(nullptr);
    HGDIOBJ previous = SelectObject(screen.get(), handle);
    GetTextExtentPoint32A(screen.get(), text, lstrlenA(text), &extent);
    SelectObject(screen.get(), previous);
    return extent;
}

TEST_F(InBrowser, TheCaptionIsWrittenInTheStockFont) {
    NoAgent none;
    Embed();
    const RECT ink = fixtures::WindowPixels::Capture(form_).Extent(RGB(255, 255, 255), RECT{0, 0, 640, 25});
    const SIZE extent = ExtentInStockFont("Query Text:");
    ASSERT_GT(extent.cx, 0);
    EXPECT_GE(ink.left, 9);
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.right, 9 + extent.cx) << "no wider than the text in the stock font";
    EXPECT_LE(ink.bottom, 4 + extent.cy) << "no taller than the text in the stock font";
    EXPECT_GE(ink.right - ink.left, extent.cx * 3 / 4) << "the whole caption";
}

}  // namespace
}  // namespace search_test
