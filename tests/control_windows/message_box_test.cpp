// The application's message box, as the message-box catcher sees it.
#include <gtest/gtest.h>

#include "case_name.h"
#include "message_box_catcher.h"
#include "framework/core/handles.h"
#include "framework/win/msgbox.h"

namespace control_windows {
namespace {

struct BoxCase {
    const char* name;
    const char* text;
    UINT type;
    int expectedAnswer;
};

class AppMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(AppMessageBox, ShowsTheTextWithTheApplicationTitleAndTheAskedButtonsAndIcon) {
    const BoxCase& c = GetParam();
    fixtures::MessageBoxCatcher catcher;
    EXPECT_EQ(AfxMessageBox(c.text, c.type), c.expectedAnswer);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, c.text);
    EXPECT_EQ(catcher.boxes()[0].caption, "Control Windows Test");
    EXPECT_EQ(catcher.boxes()[0].style, c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Types, AppMessageBox,
    ::testing::Values(BoxCase{"Warning", "Empty query string!", MB_OK | MB_ICONEXCLAMATION, IDOK},
                      BoxCase{"Plain", "Incompatible version", MB_OK, IDOK},
                      BoxCase{"Question", "\xC8\xF1\xEA\xE0\xF2\xFC?", MB_YESNO | MB_ICONQUESTION, IDNO}),
    support::CaseName());

thread_local HWND t_owner = nullptr;
thread_local HHOOK t_ownerHook = nullptr;

// Runs before the catcher's hook, which closes the box; the first activation is the box's, the
// next one its owner's when the box has gone.
LRESULT CALLBACK RecordOwner(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && !t_owner) t_owner = GetWindow(reinterpret_cast<HWND>(wParam), GW_OWNER);
    return CallNextHookEx(t_ownerHook, code, wParam, lParam);
}

TEST(AppMessageBoxOwner, IsTheActiveWindow) {
    OwnedWindow active(CreateWindowExA(0, "STATIC", "active", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                       200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    SetForegroundWindow(active.get());
    SetActiveWindow(active.get());
    ASSERT_EQ(GetActiveWindow(), active.get());
    fixtures::MessageBoxCatcher catcher;
    t_ownerHook = SetWindowsHookExA(WH_CBT, RecordOwner, nullptr, GetCurrentThreadId());
    AfxMessageBox("Owned");
    UnhookWindowsHookEx(t_ownerHook);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(t_owner, active.get());
}

}  // namespace
}  // namespace control_windows
