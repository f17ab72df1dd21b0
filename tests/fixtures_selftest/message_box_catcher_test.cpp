#include "message_box_catcher.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace {

using fixtures::MessageBoxCatcher;

struct BoxCase {
    const char* name;
    UINT style;
    int answer;    // 0: the catcher's own choice
    int returned;  // what MessageBoxA returns to its caller
};

class MessageBoxCatcherTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxCatcherTest, RecordsTextCaptionAndStyleAndPressesAButton) {
    const BoxCase& c = GetParam();
    MessageBoxCatcher catcher;
    // Zero skips the call, leaving the choice to the catcher. The cases below expect Cancel where
    // there is one, No for Yes/No, and Abort for Abort/Retry/Ignore.
    if (c.answer) catcher.answerWith(c.answer);
    // Cyrillic text in code page 1251, as the system's own messages are.
    const char text[] = "\xcf\xf0\xe8\xe2\xe5\xf2, line one\nline two";
    int result = MessageBoxA(nullptr, text, "Caption", c.style);
    EXPECT_EQ(result, c.returned);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, text);
    EXPECT_EQ(catcher.boxes()[0].caption, "Caption");
    EXPECT_EQ(catcher.boxes()[0].style, c.style) << std::hex << catcher.boxes()[0].style;
    EXPECT_TRUE(catcher.windows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxCatcherTest,
    ::testing::Values(BoxCase{"Ok", MB_OK, 0, IDOK},
                      BoxCase{"OkWithExclamation", MB_OK | MB_ICONEXCLAMATION, 0, IDOK},
                      BoxCase{"OkCancelClosedAsCancel", MB_OKCANCEL | MB_ICONQUESTION, 0, IDCANCEL},
                      BoxCase{"YesNoClosedAsNo", MB_YESNO | MB_ICONHAND, 0, IDNO},
                      BoxCase{"YesNoAnsweredYes", MB_YESNO, IDYES, IDYES},
                      BoxCase{"YesNoCancelClosedAsCancel", MB_YESNOCANCEL | MB_ICONASTERISK, 0, IDCANCEL},
                      BoxCase{"RetryCancelAnsweredRetry", MB_RETRYCANCEL, IDRETRY, IDRETRY},
                      BoxCase{"AbortRetryIgnoreAnsweredIgnore", MB_ABORTRETRYIGNORE | MB_ICONHAND, IDIGNORE,
                              IDIGNORE},
                      BoxCase{"AbortRetryIgnoreClosedAsAbort", MB_ABORTRETRYIGNORE, 0, IDABORT}),
    support::CaseName());

TEST(MessageBoxCatcher, RecordsBoxesInOrderAndTheInnermostCatcherTakesThem) {
    MessageBoxCatcher outer;
    {
        MessageBoxCatcher inner;
        MessageBoxA(nullptr, "first", "One", MB_OK);
        MessageBoxA(nullptr, "second", "Two", MB_OKCANCEL);
        ASSERT_EQ(inner.boxes().size(), 2u);
        EXPECT_EQ(inner.boxes()[0].text, "first");
        EXPECT_EQ(inner.boxes()[1].caption, "Two");
        // The boxes must not be recorded twice, once by each catcher.
        EXPECT_TRUE(outer.boxes().empty());
    }
    MessageBoxA(nullptr, "third", "Three", MB_OK);
    ASSERT_EQ(outer.boxes().size(), 1u);
    EXPECT_EQ(outer.boxes()[0].text, "third");
}

}  // namespace
