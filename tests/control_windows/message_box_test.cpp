// The application's message box, as the message-box catcher sees it.
#include <gtest/gtest.h>

#include "message_box_catcher.h"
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace control_windows
