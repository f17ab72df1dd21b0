// The link under the mouse: a press takes the mouse and the focus, a release over the link is one
// click, and neither repaints anything of a link whose look does not change: a link has no pressed
// look, and one that has the focus keeps its frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "case_name.h"
#include "hyperlink_host.h"
#include "message_box_catcher.h"
#include "window_pixels.h"

namespace hyperlink_test {
namespace {

constexpr COLORREF kLinkBlue = RGB(0, 0, 255);

// Every message by which the link or its control is painted, sent or taken from the queue on
// this thread while the recorder lives, as "message window" with the window as "link" or "control".
class PaintRecorder {
public:
    PaintRecorder(HWND link, HWND control)
        : link_(link),
          control_(control),
          sent_(SetWindowsHookExA(WH_CALLWNDPROC, Sent, nullptr, GetCurrentThreadId())),
          taken_(SetWindowsHookExA(WH_GETMESSAGE, Taken, nullptr, GetCurrentThreadId())) {
        t_recorder = this;
    }
    ~PaintRecorder() {
        UnhookWindowsHookEx(sent_);
        UnhookWindowsHookEx(taken_);
        t_recorder = nullptr;
    }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    bool hooked() const { return sent_ && taken_; }
    const std::vector<std::string>& paints() const { return paints_; }

private:
    static const char* PaintName(UINT message) {
        switch (message) {
        case WM_PAINT: return "WM_PAINT";
        case WM_ERASEBKGND: return "WM_ERASEBKGND";
        case WM_NCPAINT: return "WM_NCPAINT";
        case WM_DRAWITEM: return "WM_DRAWITEM";
        case WM_CTLCOLORBTN: return "WM_CTLCOLORBTN";
        case WM_PRINTCLIENT: return "WM_PRINTCLIENT";
        default: return nullptr;
        }
    }
    void Record(HWND window, UINT message) {
        const char* name = PaintName(message);
        if (!name || (window != link_ && window != control_)) return;
        paints_.push_back(std::string(name) + (window == link_ ? " link" : " control"));
    }
    static LRESULT CALLBACK Sent(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && t_recorder) {
            const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            t_recorder->Record(sent->hwnd, sent->message);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK Taken(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && wParam == PM_REMOVE && t_recorder) {
            const auto* taken = reinterpret_cast<const MSG*>(lParam);
            t_recorder->Record(taken->hwnd, taken->message);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline thread_local PaintRecorder* t_recorder = nullptr;
    HWND link_, control_;
    HHOOK sent_, taken_;
    std::vector<std::string> paints_;
};

class LinkPress : public HyperlinkTest {
protected:
    void SetUp() override {
        HyperlinkTest::SetUp();
        Load({{L"Title", L"Getting started"}, {L"HSEARCHDOCUMENT", L"7"}, {L"Query", L"abc"}});
        Activate();
        link_ = LinkButton();
        ASSERT_NE(link_, nullptr);
        RECT client = {};
        GetClientRect(link_, &client);
        inside_ = MAKELPARAM(client.right / 2, client.bottom / 2);
    }
    // The link's message as the mouse's arrives, run with everything it leads to.
    void Mouse(UINT message, LPARAM at) {
        PostMessageA(link_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        PumpMessages();
    }
    void FocusTheLink() {
        SetFocus(link_);
        PumpMessages();
        ASSERT_EQ(GetFocus(), link_);
    }

    HWND link_ = nullptr;
    LPARAM inside_ = 0;
};

TEST_F(LinkPress, PressAndReleaseOfTheFocusedLinkRepaintNothingAndAskTheAgentOnce) {
    FakeAgent agent(tressel_.Mailbox());
    FocusTheLink();
    PaintRecorder recorder(link_, Control());
    ASSERT_TRUE(recorder.hooked());
    Mouse(WM_LBUTTONDOWN, inside_);
    Mouse(WM_LBUTTONUP, inside_);

    EXPECT_EQ(recorder.paints(), std::vector<std::string>{}) << "the link looks the same throughout";
    ASSERT_EQ(agent.commands().size(), 1u);
    EXPECT_EQ(agent.commands()[0].wParam, WPARAM(ID_AGENT_DOCUMENT));
}

TEST_F(LinkPress, TheLinkLooksTheSameBeforeWhilePressedAndAfter) {
    FakeAgent agent(tressel_.Mailbox());
    FocusTheLink();
    const auto shown = [&] {
        RedrawWindow(link_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return fixtures::WindowPixels::Shown(link_);
    };
    const fixtures::WindowPixels before = shown();
    ASSERT_GT(before.Count(kLinkBlue, RECT{0, 0, before.Width(), 1}), 0) << "the focus frame";
    Mouse(WM_LBUTTONDOWN, inside_);
    const fixtures::WindowPixels pressed = shown();
    Mouse(WM_LBUTTONUP, inside_);
    const fixtures::WindowPixels after = shown();

    int pressedDiffers = 0, afterDiffers = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            pressedDiffers += pressed.At(x, y) != before.At(x, y);
            afterDiffers += after.At(x, y) != before.At(x, y);
        }
    EXPECT_EQ(pressedDiffers, 0) << "no pressed look";
    EXPECT_EQ(afterDiffers, 0);
    EXPECT_EQ(agent.commands().size(), 1u);
}

TEST_F(LinkPress, APressTakesTheMouseAndTheFocusAndItsReleaseGivesTheMouseBack) {
    FakeAgent agent(tressel_.Mailbox());
    SetFocus(host_.get());
    PumpMessages();
    ASSERT_NE(GetFocus(), link_);
    Mouse(WM_LBUTTONDOWN, inside_);
    EXPECT_EQ(GetCapture(), link_);
    EXPECT_EQ(GetFocus(), link_);
    RedrawWindow(link_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const fixtures::WindowPixels pixels = fixtures::WindowPixels::Shown(link_);
    EXPECT_GT(pixels.Count(kLinkBlue, RECT{0, 0, pixels.Width(), 1}), 0) << "the focus frame shows";
    EXPECT_TRUE(agent.commands().empty()) << "a press alone clicks nothing";
    Mouse(WM_LBUTTONUP, inside_);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), link_);
    EXPECT_EQ(agent.commands().size(), 1u);
}

// Who holds the mouse each time a dialog is activated on this thread while the object lives; the
// boxes are then left to a catcher installed earlier.
class CaptureAtDialogs {
public:
    CaptureAtDialogs() : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
        t_current = this;
    }
    ~CaptureAtDialogs() {
        UnhookWindowsHookEx(hook_);
        t_current = nullptr;
    }
    CaptureAtDialogs(const CaptureAtDialogs&) = delete;
    CaptureAtDialogs& operator=(const CaptureAtDialogs&) = delete;

    std::vector<HWND> holders;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && t_current) {
            char name[16] = {};
            GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
            if (std::strcmp(name, "#32770") == 0) t_current->holders.push_back(GetCapture());
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline thread_local CaptureAtDialogs* t_current = nullptr;
    HHOOK hook_;
};

TEST_F(HyperlinkTest, TheVersionMismatchOfAClickedLinkShowsWithTheMouseFree) {
    FakeAgent agent(tressel_.Mailbox());
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"5"}, {L"Query", std::wstring(1009, L'q')}});
    Activate();
    HWND link = LinkButton();
    RECT client = {};
    GetClientRect(link, &client);
    const LPARAM inside = MAKELPARAM(client.right / 2, client.bottom / 2);
    fixtures::MessageBoxCatcher catcher;
    CaptureAtDialogs capture;
    PostMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    PostMessageA(link, WM_LBUTTONUP, 0, inside);
    PumpMessages();

    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, kVersionMismatch);
    ASSERT_EQ(capture.holders.size(), 1u);
    EXPECT_EQ(capture.holders[0], nullptr) << "the box's buttons take the mouse";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(agent.commands().empty());
}

// One step of the mouse's traffic: a button message at a place, or another window taking the mouse.
struct MouseStep {
    UINT message;  // 0: another window takes the capture
    bool inside;
};

struct PressCase {
    const char* name;
    std::vector<MouseStep> steps;
    std::size_t clicks;
};

class PressSequences : public LinkPress, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressSequences, ClickTheLinkAsOftenAsAReleaseEndsAPressOverIt) {
    FakeAgent agent(tressel_.Mailbox());
    fixtures::HostWindow elsewhere(50, 50);
    RECT client = {};
    GetClientRect(link_, &client);
    const LPARAM outside = MAKELPARAM(client.right + 5, client.bottom / 2);
    for (const MouseStep& step : GetParam().steps) {
        if (step.message == 0) {
            SetCapture(elsewhere.get());
            PumpMessages();
            continue;
        }
        Mouse(step.message, step.inside ? inside_ : outside);
    }
    EXPECT_EQ(agent.commands().size(), GetParam().clicks);
    EXPECT_NE(GetCapture(), link_) << "the link holds the mouse no longer";
    ReleaseCapture();
}

INSTANTIATE_TEST_SUITE_P(
    Link, PressSequences,
    ::testing::Values(
        PressCase{"ReleasedOverTheLink", {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, true}}, 1},
        PressCase{"ReleasedBesideTheLink", {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, false}}, 0},
        PressCase{"ReleasedWithoutAPress", {{WM_LBUTTONUP, true}}, 0},
        PressCase{"ReleasedAgainAfterTheClick",
                  {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, true}, {WM_LBUTTONUP, true}},
                  1},
        // The second press of a double click is the owner-drawn button's BN_DOUBLECLICKED.
        PressCase{
            "DoubleClicked",
            {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, true}, {WM_LBUTTONDBLCLK, true}, {WM_LBUTTONUP, true}},
            1},
        PressCase{
            "MouseTakenAwayWhilePressed", {{WM_LBUTTONDOWN, true}, {0, true}, {WM_LBUTTONUP, true}}, 0}),
    support::CaseName());

}  // namespace
}  // namespace hyperlink_test
