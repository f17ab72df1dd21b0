// Temporary window objects, which message decoding makes for windows without an object of
// their own, end with the dispatch that made them instead of piling up for the module's life.
#include <gtest/gtest.h>

#include "framework/core/handles.h"
#include "framework/framework.h"
#include "tests/framework/recording_window.h"

namespace {

constexpr UINT kNestedMessage = WM_APP + 20;

// Takes the focus messages with their decoded other window; while handling WM_SETFOCUS it can
// dispatch a message to a second window object and then look at its argument again.
class FocusWindow : public CWnd {
public:
    int setFocusCalls = 0, killFocusCalls = 0;
    HWND lastOther = nullptr, lastOtherParent = nullptr;
    CWnd* nestedTarget = nullptr;
    bool argumentSurvivedNesting = true;

    void OnSetFocus(CWnd* oldWnd) {
        ++setFocusCalls;
        lastOther = oldWnd ? oldWnd->m_hWnd : nullptr;
        CWnd* parent = oldWnd ? oldWnd->GetParent() : nullptr;
        lastOtherParent = parent ? parent->m_hWnd : nullptr;
        if (!oldWnd || !nestedTarget) return;
        ::SendMessageA(nestedTarget->m_hWnd, kNestedMessage, 0, 0);
        argumentSurvivedNesting = argumentSurvivedNesting && CWnd::FromHandle(oldWnd->m_hWnd) == oldWnd &&
                                  CWnd::GetTempMapSize() > 0;
    }
    void OnKillFocus(CWnd* newWnd) {
        ++killFocusCalls;
        lastOther = newWnd ? newWnd->m_hWnd : nullptr;
    }
    LRESULT OnNested(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FocusWindow, CWnd)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(kNestedMessage, OnNested)
END_MESSAGE_MAP()

class TemporaryWindowObjects : public testing::Test {
protected:
    void SetUp() override {
        CWnd::DeleteTempMap();
        ASSERT_TRUE(m_framed.get());
        ASSERT_TRUE(m_object.SubclassWindow(m_framed.get()));
    }
    void TearDown() override { m_object.UnsubclassWindow(); }

    // Every window is inside one top-level window, so focus changes activate nothing.
    OwnedWindow m_top{CreateRecordingWindow(nullptr, {0, 0, 300, 200})};
    OwnedWindow m_framed{CreateRecordingWindow(m_top.get(), {0, 0, 80, 60})};
    OwnedWindow m_plainParent{CreateRecordingWindow(m_top.get(), {100, 0, 180, 60})};
    FocusWindow m_object;
};

TEST_F(TemporaryWindowObjects, FocusChangesWithEverNewWindowsLeaveNoneBehind) {
    constexpr int kChanges = 200;
    for (int change = 0; change < kChanges; ++change) {
        OwnedWindow other(CreateRecordingWindow(m_plainParent.get(), {0, 0, 40, 30}));
        ASSERT_TRUE(other.get());
        SetFocus(m_framed.get());
        SetFocus(other.get());
        ASSERT_NE(m_object.lastOther, nullptr) << "change " << change << ": the decoded new focus";
        SetFocus(m_framed.get());
        ASSERT_EQ(m_object.lastOther, other.get()) << "change " << change << ": the decoded old focus";
        ASSERT_EQ(m_object.lastOtherParent, m_plainParent.get()) << "change " << change;
        ASSERT_EQ(CWnd::GetTempMapSize(), 0u) << "change " << change;
    }
    EXPECT_GE(m_object.setFocusCalls, kChanges);
    EXPECT_GE(m_object.killFocusCalls, kChanges);
}

TEST_F(TemporaryWindowObjects, ANestedDispatchKeepsWhatTheOuterHandlerHolds) {
    OwnedWindow nestedWindow(CreateRecordingWindow(m_top.get(), {0, 100, 80, 160}));
    FocusWindow nested;
    ASSERT_TRUE(nested.SubclassWindow(nestedWindow.get()));
    m_object.nestedTarget = &nested;
    OwnedWindow other(CreateRecordingWindow(m_top.get(), {200, 0, 280, 60}));
    SetFocus(other.get());
    const int before = m_object.setFocusCalls;
    SetFocus(m_framed.get());
    EXPECT_EQ(m_object.setFocusCalls, before + 1);
    EXPECT_TRUE(m_object.argumentSurvivedNesting);
    EXPECT_EQ(CWnd::GetTempMapSize(), 0u);
    nested.UnsubclassWindow();
}

TEST_F(TemporaryWindowObjects, OneMadeOutsideDispatchLivesUntilItsWindowIsGone) {
    OwnedWindow other(CreateRecordingWindow(m_top.get(), {200, 0, 280, 60}));
    CWnd* held = CWnd::FromHandle(other.get());
    ASSERT_NE(held, nullptr);
    SendMessageA(m_framed.get(), kNestedMessage, 0, 0);
    EXPECT_EQ(CWnd::GetTempMapSize(), 1u) << "its window still exists";
    EXPECT_EQ(CWnd::FromHandle(other.get()), held);
    DestroyWindow(other.get());
    SendMessageA(m_framed.get(), kNestedMessage, 0, 0);
    EXPECT_EQ(CWnd::GetTempMapSize(), 0u) << "its window ended";
}

}  // namespace
