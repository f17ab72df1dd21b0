// Window objects laid over real windows: handle map, subclassing, message maps, views.
#include <gtest/gtest.h>

#include "case_name.h"
#include "framework/framework.h"
#include "tests/framework/recording_window.h"

namespace {

// Handles WM_APP itself (decoded), WM_SIZE with decoded sizes, and WM_APP + 1 through Default().
class BaseWindow : public CWnd {
public:
    std::vector<std::string> handled;
    MSG currentAtApp{};
    int postNcDestroyCalls = 0;

    LRESULT OnApp(WPARAM w, LPARAM l) {
        currentAtApp = *GetCurrentMessage();
        handled.push_back("OnApp(" + std::to_string(w) + "," + std::to_string(l) + ")");
        return 42;
    }
    LRESULT OnAppDefault(WPARAM, LPARAM) {
        handled.push_back("OnAppDefault");
        return Default();
    }
    void OnSize(UINT type, int cx, int cy) {
        handled.push_back("OnSize(" + std::to_string(type) + "," + std::to_string(cx) + "," +
                          std::to_string(cy) + ")");
    }

protected:
    void PostNcDestroy() override { ++postNcDestroyCalls; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
ON_MESSAGE(WM_APP, OnApp)
ON_MESSAGE(WM_APP + 1, OnAppDefault)
ON_WM_SIZE()
END_MESSAGE_MAP()

// Adds a handler of its own; the base's entries stay reachable through the chained map.
class DerivedWindow : public BaseWindow {
public:
    LRESULT OnApp2(WPARAM, LPARAM) {
        handled.push_back("OnApp2");
        return 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWindow, BaseWindow)
ON_MESSAGE(WM_APP + 2, OnApp2)
END_MESSAGE_MAP()

TEST(FrameworkWindowSubclassing, RoutesThroughTheObjectAndGivesTheOriginalProcedureBack) {
    WindowHolder window(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    ASSERT_TRUE(window.hwnd);
    ASSERT_EQ(WNDPROC(GetWindowLongPtrA(window.hwnd, GWLP_WNDPROC)), RecordingWindowProc());

    BaseWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.hwnd));
    EXPECT_NE(WNDPROC(GetWindowLongPtrA(window.hwnd, GWLP_WNDPROC)), RecordingWindowProc());
    EXPECT_EQ(CWnd::FromHandlePermanent(window.hwnd), &object);
    EXPECT_EQ(CWnd::FromHandle(window.hwnd), &object);
    EXPECT_FALSE(BaseWindow().SubclassWindow(window.hwnd)) << "a window has one object";

    EXPECT_EQ(object.UnsubclassWindow(), window.hwnd);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrA(window.hwnd, GWLP_WNDPROC)), RecordingWindowProc());
    EXPECT_EQ(CWnd::FromHandlePermanent(window.hwnd), nullptr);
    EXPECT_EQ(object.m_hWnd, nullptr);

    ReceivedMessages().clear();
    EXPECT_EQ(SendMessageA(window.hwnd, WM_APP, 1, 2), 0) << "no object routes it any more";
    EXPECT_EQ(MessagesReceivedBy(window.hwnd), std::vector<UINT>{WM_APP});
    EXPECT_TRUE(object.handled.empty());
}

TEST(FrameworkWindowHandleMap, ForeignWindowsGetTemporaryObjectsOnly) {
    WindowHolder window(CreateRecordingWindow(nullptr, {0, 0, 50, 50}));
    CWnd* temporary = CWnd::FromHandle(window.hwnd);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, window.hwnd);
    EXPECT_EQ(CWnd::FromHandle(window.hwnd), temporary) << "one temporary object per window";
    EXPECT_EQ(CWnd::FromHandlePermanent(window.hwnd), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrA(window.hwnd, GWLP_WNDPROC)), RecordingWindowProc());
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

struct DispatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expectedResult;
    std::vector<std::string> expectedHandlers;
    bool reachesOriginal;
};

class FrameworkMessageMapDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(FrameworkMessageMapDispatch, HandlersGetDecodedArgumentsAndTheRestGoesToTheOriginal) {
    const DispatchCase& c = GetParam();
    WindowHolder window(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    DerivedWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.hwnd));
    ReceivedMessages().clear();

    EXPECT_EQ(SendMessageA(window.hwnd, c.message, c.wParam, c.lParam), c.expectedResult);
    EXPECT_EQ(object.handled, c.expectedHandlers);
    std::vector<UINT> expectedOriginal;
    if (c.reachesOriginal) expectedOriginal.push_back(c.message);
    EXPECT_EQ(MessagesReceivedBy(window.hwnd), expectedOriginal);
    object.UnsubclassWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameworkMessageMapDispatch,
    testing::Values(
        DispatchCase{"BaseHandler", WM_APP, 5, 6, 42, {"OnApp(5,6)"}, false},
        DispatchCase{"DerivedHandler", WM_APP + 2, 0, 0, 2, {"OnApp2"}, false},
        DispatchCase{"DefaultReachesOriginal", WM_APP + 1, 0, 0, 0, {"OnAppDefault"}, true},
        DispatchCase{"UnmappedReachesOriginal", WM_APP + 7, 0, 0, kOriginalAnswer, {}, true},
        DispatchCase{
            "SizeDecoded", WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 30), 0, {"OnSize(0,120,30)"}, false}),
    support::CaseName());

TEST(FrameworkCurrentMessage, IsTheOneBeingDispatched) {
    WindowHolder window(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    BaseWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.hwnd));
    SendMessageA(window.hwnd, WM_APP, 11, 22);
    EXPECT_EQ(object.currentAtApp.hwnd, window.hwnd);
    EXPECT_EQ(object.currentAtApp.message, UINT(WM_APP));
    EXPECT_EQ(object.currentAtApp.wParam, WPARAM(11));
    EXPECT_EQ(object.currentAtApp.lParam, LPARAM(22));
    EXPECT_EQ(CWnd::GetCurrentMessage()->message, 0u) << "outside dispatch";
    MSG msg{window.hwnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(object.PreTranslateMessage(&msg));
    object.UnsubclassWindow();
}

TEST(FrameworkWindowDestruction, EndsTheObjectsAttachmentAndCallsPostNcDestroy) {
    HWND hwnd = CreateRecordingWindow(nullptr, {0, 0, 50, 50});
    BaseWindow object;
    ASSERT_TRUE(object.SubclassWindow(hwnd));
    ReceivedMessages().clear();
    ASSERT_TRUE(object.DestroyWindow());
    EXPECT_EQ(object.postNcDestroyCalls, 1);
    EXPECT_EQ(object.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    std::vector<UINT> original = MessagesReceivedBy(hwnd);
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(original.back(), UINT(WM_NCDESTROY)) << "the window's own procedure saw its end";
}

// A view over a recording window that counts its drawing and updates.
class TestView : public CView {
public:
    explicit TestView(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~TestView() override {
        if (m_destroyed) *m_destroyed = true;
    }
    int draws = 0;
    struct Update {
        CView* sender;
        LPARAM hint;
        CObject* object;
    };
    std::vector<Update> updates;
    void OnDraw(CDC* dc) override {
        if (dc->GetSafeHdc()) ++draws;
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
        updates.push_back({sender, hint, object});
        CView::OnUpdate(sender, hint, object);
    }

private:
    bool* m_destroyed;
};

class TestDocument : public CDocument {
public:
    explicit TestDocument(bool* destroyed) : m_destroyed(destroyed) {}
    ~TestDocument() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST(FrameworkDocumentViews, UpdateAllViewsReachesEveryOtherViewWhichRepaintsWithErase) {
    WindowHolder frame(CreateRecordingWindow(nullptr, {0, 0, 300, 200}));
    WindowHolder left(CreateRecordingWindow(frame.hwnd, {0, 0, 100, 100}));
    WindowHolder right(CreateRecordingWindow(frame.hwnd, {100, 0, 200, 100}));
    bool docDestroyed = false;
    TestDocument doc(&docDestroyed);
    doc.m_bAutoDelete = FALSE;
    auto* leftView = new TestView;
    auto* rightView = new TestView;
    ASSERT_TRUE(leftView->SubclassWindow(left.hwnd));
    ASSERT_TRUE(rightView->SubclassWindow(right.hwnd));
    doc.AddView(leftView);
    doc.AddView(rightView);
    EXPECT_EQ(leftView->GetDocument(), &doc);
    UpdateWindow(frame.hwnd);
    ValidateRect(left.hwnd, nullptr);
    ValidateRect(right.hwnd, nullptr);
    ReceivedMessages().clear();
    const int leftDraws = leftView->draws, rightDraws = rightView->draws;

    CObject* hintObject = leftView;
    doc.UpdateAllViews(leftView, 1, hintObject);
    ASSERT_EQ(rightView->updates.size(), 1u);
    EXPECT_EQ(rightView->updates[0].sender, leftView);
    EXPECT_EQ(rightView->updates[0].hint, LPARAM(1));
    EXPECT_EQ(rightView->updates[0].object, hintObject);
    EXPECT_TRUE(leftView->updates.empty()) << "the sender is not updated";

    RECT update{}, client{};
    EXPECT_TRUE(GetUpdateRect(right.hwnd, &update, FALSE));
    GetClientRect(right.hwnd, &client);
    EXPECT_TRUE(EqualRect(&update, &client)) << "the whole client area is invalid";
    EXPECT_FALSE(GetUpdateRect(left.hwnd, nullptr, FALSE));

    UpdateWindow(right.hwnd);
    EXPECT_EQ(rightView->draws, rightDraws + 1);
    EXPECT_EQ(leftView->draws, leftDraws);
    EXPECT_EQ(MessagesReceivedBy(right.hwnd), std::vector<UINT>{WM_ERASEBKGND})
        << "painting goes to the view; the background erase to the window's own procedure";

    doc.RemoveView(leftView);
    doc.RemoveView(rightView);
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
    EXPECT_FALSE(docDestroyed) << "not auto-deleted";
    leftView->DestroyWindow();
    rightView->DestroyWindow();
}

TEST(FrameworkDocumentViews, AViewWithoutAWindowInvalidatesNoOtherWindow) {
    HWND unrelated = CreateRecordingWindow(nullptr, {0, 0, 100, 100});
    ShowWindow(unrelated, SW_SHOW);
    UpdateWindow(unrelated);
    ASSERT_FALSE(GetUpdateRect(unrelated, nullptr, FALSE)) << "painted before the update";
    bool docDestroyed = false;
    TestDocument doc(&docDestroyed);
    doc.m_bAutoDelete = FALSE;
    auto* view = new TestView;
    doc.AddView(view);

    doc.UpdateAllViews(nullptr);
    ASSERT_EQ(view->updates.size(), 1u) << "the windowless view was updated";
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(unrelated, &update, FALSE))
        << "invalid " << update.left << "," << update.top << "," << update.right << "," << update.bottom;
    view->Invalidate();
    EXPECT_FALSE(GetUpdateRect(unrelated, nullptr, FALSE));

    doc.RemoveView(view);
    delete view;
    DestroyWindow(unrelated);
}

TEST(FrameworkDocumentViews, DestroyingTheWindowEndsTheViewAndItsPlaceInTheDocument) {
    HWND hwnd = CreateRecordingWindow(nullptr, {0, 0, 100, 100});
    bool docDestroyed = false, viewDestroyed = false;
    TestDocument doc(&docDestroyed);
    doc.m_bAutoDelete = FALSE;
    auto* view = new TestView(&viewDestroyed);
    ASSERT_TRUE(view->SubclassWindow(hwnd));
    doc.AddView(view);
    POSITION pos = doc.GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(doc.GetNextView(pos), view);
    EXPECT_EQ(pos, nullptr);

    DestroyWindow(hwnd);
    EXPECT_TRUE(viewDestroyed);
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(FrameworkDocumentViews, AnAutoDeleteDocumentEndsWithItsLastView) {
    for (BOOL autoDelete : {TRUE, FALSE}) {
        HWND hwnd = CreateRecordingWindow(nullptr, {0, 0, 100, 100});
        bool docDestroyed = false;
        auto* doc = new TestDocument(&docDestroyed);
        doc->m_bAutoDelete = autoDelete;
        auto* view = new TestView;
        view->SubclassWindow(hwnd);
        doc->AddView(view);
        doc->RemoveView(view);
        EXPECT_EQ(docDestroyed, bool(autoDelete)) << "auto-delete " << autoDelete;
        if (!docDestroyed) delete doc;
        DestroyWindow(hwnd);
    }
}

TEST(FrameworkFrameWindow, LaidOverAnExistingWindowAndTakenOffAgain) {
    WindowHolder outer(CreateRecordingWindow(nullptr, {0, 0, 300, 200}));
    WindowHolder inner(CreateRecordingWindow(outer.hwnd, {0, 0, 100, 100}));
    CFrameWnd frame;
    EXPECT_EQ(CWnd::FromHandle(inner.hwnd)->GetParentFrame(), nullptr);
    ASSERT_TRUE(frame.SubclassWindow(outer.hwnd));
    EXPECT_EQ(CWnd::FromHandle(inner.hwnd)->GetParentFrame(), &frame);
    ReceivedMessages().clear();
    EXPECT_EQ(SendMessageA(outer.hwnd, WM_APP + 7, 0, 0), kOriginalAnswer)
        << "the window's own procedure answers";
    EXPECT_EQ(frame.UnsubclassWindow(), outer.hwnd);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrA(outer.hwnd, GWLP_WNDPROC)), RecordingWindowProc());
    CWnd::DeleteTempMap();
}

}  // namespace
