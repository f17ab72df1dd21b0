// The form's children in the bare test site, whose loop pre-translates nothing: keys posted to
// the edit line still move the focus and press the default button, the records handed to the
// form, the characters that arrive as UTF-16 codes, and the default-push-button look.
#include <gtest/gtest.h>

#include "case_name.h"
#include "form_host.h"
#include "hresult_text.h"

using support::Hr;

namespace form_test {
namespace {

class Children : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        Activate(kSizableClsid);
        query_ = Child(IDC_TEST_QUERY);
        SetFocus(query_);
        PumpMessages();
        ASSERT_EQ(GetFocus(), query_);
    }
    // A key pressed and released on the focused window, as the system posts it.
    void Press(UINT key) {
        HWND focus = GetFocus();
        PostMessageA(focus, WM_KEYDOWN, key, 0x000F0001);
        PostMessageA(focus, WM_KEYUP, key, LPARAM(0xC00F0001));
        PumpMessages();
    }
    static LONG Type(HWND button) { return GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK; }
    HWND query_ = nullptr;
};

TEST_F(Children, TabInTheEditMovesTheFocusToTheNextTabStop) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Child(IDC_TEST_SEARCH));
}

TEST_F(Children, ShiftTabOnTheFirstTabStopLeavesTheFormForTheContainer) {
    const LONG clears = record().defIdClears;
    {
        HeldKeys keys({VK_SHIFT});
        Press(VK_TAB);
    }
    EXPECT_EQ(GetFocus(), query_) << "the container moves the focus on, this one does not";
    EXPECT_GT(record().defIdClears, clears);
}

struct ButtonKeyCase {
    const char* name;
    int from;  // the button with the focus
    UINT key;
    bool shift;
    int to;        // the child with the focus after
    UINT command;  // the button the form heard clicked; 0: none
};

class ButtonKeys : public Children, public ::testing::WithParamInterface<ButtonKeyCase> {};

// The bare site pre-translates nothing: only the button's own hand-over reaches the form.
TEST_P(ButtonKeys, TabAndEnterOnAButtonReachTheFormsRouting) {
    const ButtonKeyCase& c = GetParam();
    HWND from = Child(c.from);
    SetFocus(from);
    PumpMessages();
    ASSERT_EQ(GetFocus(), from);
    const LONG commands = record().commands;
    {
        HeldKeys keys(c.shift ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
        Press(c.key);
    }
    EXPECT_EQ(GetFocus(), Child(c.to));
    EXPECT_EQ(record().commands, commands + (c.command ? 1 : 0));
    if (c.command) {
        EXPECT_EQ(record().lastCommand, c.command);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKeys,
    ::testing::Values(ButtonKeyCase{"TabToTheNextButton", IDC_TEST_SEARCH, VK_TAB, false, IDC_TEST_OTHER, 0},
                      ButtonKeyCase{"ShiftTabToTheEdit", IDC_TEST_SEARCH, VK_TAB, true, IDC_TEST_QUERY, 0},
                      ButtonKeyCase{"EnterPressesTheFocusedButton", IDC_TEST_SEARCH, VK_RETURN, false,
                                    IDC_TEST_SEARCH, IDC_TEST_SEARCH}),
    support::CaseName());

TEST_F(Children, EnterInTheEditPressesTheDefaultButtonAndLeavesTheTextAlone) {
    SetWindowTextA(query_, "query");
    const LONG commands = record().commands;
    Press(VK_RETURN);
    EXPECT_EQ(record().commands, commands + 1);
    EXPECT_EQ(record().lastCommand, UINT(IDC_TEST_SEARCH));
    char text[32] = {};
    GetWindowTextA(query_, text, sizeof text);
    EXPECT_STREQ(text, "query");
    EXPECT_EQ(GetFocus(), query_);
}

struct ForwardCase {
    const char* name;
    UINT message;
    WPARAM code;
};

class KeyRecords : public Children, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(KeyRecords, EnterAndTabReachTheFormAsARecordNamingTheForm) {
    const LONG forwarded = record().forwarded;
    const LPARAM arrived = 0x001C0003;
    SendMessageA(query_, GetParam().message, GetParam().code, arrived);
    ASSERT_EQ(record().forwarded, forwarded + 1);
    const MSG& got = record().lastForwarded;
    EXPECT_EQ(got.hwnd, Form());
    EXPECT_EQ(got.message, GetParam().message);
    EXPECT_EQ(got.wParam, GetParam().code);
    EXPECT_EQ(got.lParam, arrived);
    EXPECT_EQ(got.time, 0u);
    EXPECT_EQ(got.pt.x, 0);
    EXPECT_EQ(got.pt.y, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyRecords,
                         ::testing::Values(ForwardCase{"KeyDownEnter", WM_KEYDOWN, VK_RETURN},
                                           ForwardCase{"KeyUpEnter", WM_KEYUP, VK_RETURN},
                                           ForwardCase{"CharEnter", WM_CHAR, '\r'},
                                           ForwardCase{"CharTab", WM_CHAR, '\t'},
                                           ForwardCase{"KeyUpTab", WM_KEYUP, VK_TAB}),
                         support::CaseName());

struct TypedCase {
    const char* name;
    WPARAM code;
    const char* text;  // what the edit holds after "ab" and the character
};

class Typing : public Children, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(Typing, OtherCharactersReachTheEditAndUtf16CodesBecomeTheAnsiCodePagesByte) {
    SetWindowTextA(query_, "ab");
    SendMessageA(query_, EM_SETSEL, 2, 2);
    const LONG forwarded = record().forwarded;
    SendMessageA(query_, WM_CHAR, GetParam().code, 1);
    char text[32] = {};
    GetWindowTextA(query_, text, sizeof text);
    EXPECT_STREQ(text, GetParam().text);
    EXPECT_EQ(record().forwarded, forwarded) << "the form does not see the character";
}

INSTANTIATE_TEST_SUITE_P(Characters, Typing,
                         ::testing::Values(TypedCase{"Letter", 'x', "abx"},
                                           TypedCase{"Backspace", VK_BACK, "a"},
                                           TypedCase{"CyrillicA", 0x0410, "ab\xC0"},
                                           TypedCase{"CyrillicYa", 0x044F, "ab\xFF"},
                                           TypedCase{"Cp1251Byte", 0xC0, "ab\xC0"}),
                         support::CaseName());

TEST_F(Children, AMouseReleaseOnAButtonClicksItAndReachesTheForm) {
    const LONG commands = record().commands, forwarded = record().forwarded;
    HWND other = Child(IDC_TEST_OTHER);
    SendMessageA(other, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageA(other, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(record().commands, commands + 1);
    EXPECT_EQ(record().lastCommand, UINT(IDC_TEST_OTHER));
    ASSERT_EQ(record().forwarded, forwarded + 1);
    const MSG& got = record().lastForwarded;
    EXPECT_EQ(got.message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(got.lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(got.pt.x, 5);
    EXPECT_EQ(got.pt.y, 6);
    EXPECT_EQ(got.time, 0u);
}

// The container's own button stands for a window outside the form that looks like a default
// button: the dialog manager of the form never restyles it.
TEST_F(Children, TheEditTakesTheDefaultLookFromTheWindowThatHadTheFocus) {
    SetFocus(hostButton_.get());
    SendMessageA(hostButton_.get(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(query_);
    EXPECT_EQ(Type(hostButton_.get()), BS_PUSHBUTTON);
}

TEST_F(Children, LeavingTheEditLeavesNoButtonDrawnAsTheDefault) {
    for (HWND button : {Child(IDC_TEST_SEARCH), Child(IDC_TEST_OTHER), hostButton_.get()})
        SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    const LONG clears = record().defIdClears;
    SetFocus(hostButton_.get());
    EXPECT_EQ(Type(Child(IDC_TEST_SEARCH)), BS_PUSHBUTTON);
    EXPECT_EQ(Type(Child(IDC_TEST_OTHER)), BS_PUSHBUTTON);
    EXPECT_EQ(Type(hostButton_.get()), BS_PUSHBUTTON) << "the window that gets the focus";
    EXPECT_EQ(record().defIdClears, clears + 1);
}

TEST_F(Children, AButtonLosingTheFocusClearsTheFormsDefaultButtonAndRestylesNothing) {
    SetFocus(Child(IDC_TEST_SEARCH));
    SendMessageA(hostButton_.get(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    const LONG clears = record().defIdClears;
    SetFocus(hostButton_.get());
    EXPECT_EQ(record().defIdClears, clears + 1);
    EXPECT_EQ(Type(hostButton_.get()), BS_DEFPUSHBUTTON);
}

}  // namespace
}  // namespace form_test
