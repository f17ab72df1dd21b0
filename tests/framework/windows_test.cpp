// Window objects laid over real windows: handle map, subclassing, message maps, views.
#include <gtest/gtest.h>

#include "case_name.h"
#include "framework/core/handles.h"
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
    OwnedWindow window(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    ASSERT_TRUE(window.get());
    ASSERT_EQ(WNDPROC(GetWindowLongPtrA(window.get(), GWLP_WNDPROC)), RecordingWindowProc());

    BaseWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.get()));
    EXPECT_NE(WNDPROC(GetWindowLongPtrA(window.get(), GWLP_WNDPROC)), RecordingWindowProc());
    EXPECT_EQ(CWnd::FromHandlePermanent(window.get()), &object);
    EXPECT_EQ(CWnd::FromHandle(window.get()), &object);
    EXPECT_FALSE(BaseWindow().SubclassWindow(window.get())) << "a window has one object";

    EXPECT_EQ(object.UnsubclassWindow(), window.get());
    EXPECT_EQ(WNDPROC(GetWindowLongPtrA(window.get(), GWLP_WNDPROC)), RecordingWindowProc());
    EXPECT_EQ(CWnd::FromHandlePermanent(window.get()), nullptr);
    EXPECT_EQ(object.m_hWnd, nullptr);

    ReceivedMessages().clear();
    EXPECT_EQ(SendMessageA(window.get(), WM_APP, 1, 2), 0) << "no object routes it any more";
    EXPECT_EQ(MessagesReceivedBy(window.get()), std::vector<UINT>{WM_APP});
    EXPECT_TRUE(object.handled.empty());
}

TEST(FrameworkWindowSubclassing, AWindowJustMadeThatTheObjectCannotTakeOverIsDestroyed) {
    OwnedWindow first(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    BaseWindow object;
    ASSERT_TRUE(object.SubclassCreatedWindow(first.get()));
    EXPECT_EQ(CWnd::FromHandlePermanent(first.get()), &object);

    const HWND second = CreateRecordingWindow(nullptr, {0, 0, 200, 100});
    ASSERT_TRUE(IsWindow(second));
    EXPECT_FALSE(object.SubclassCreatedWindow(second)) << "the object has its window already";
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(object.m_hWnd, first.get());
    EXPECT_FALSE(BaseWindow().SubclassCreatedWindow(nullptr));

    EXPECT_EQ(object.UnsubclassWindow(), first.get());
    EXPECT_TRUE(IsWindow(first.get())) << "a window taken over stays";
}

TEST(FrameworkWindowHandleMap, ForeignWindowsGetTemporaryObjectsOnly) {
    OwnedWindow window(CreateRecordingWindow(nullptr, {0, 0, 50, 50}));
    CWnd* temporary = CWnd::FromHandle(window.get());
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, window.get());
    EXPECT_EQ(CWnd::FromHandle(window.get()), temporary) << "one temporary object per window";
    EXPECT_EQ(CWnd::FromHandlePermanent(window.get()), nullptr);
    EXPECT_EQ(WNDPROC(GetWindowLongPtrA(window.get(), GWLP_WNDPROC)), RecordingWindowProc());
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
    OwnedWindow window(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    DerivedWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.get()));
    ReceivedMessages().clear();

    EXPECT_EQ(SendMessageA(window.get(), c.message, c.wParam, c.lParam), c.expectedResult);
    EXPECT_EQ(object.handled, c.expectedHandlers);
    std::vector<UINT> expectedOriginal;
    if (c.reachesOriginal) expectedOriginal.push_back(c.message);
    EXPECT_EQ(MessagesReceivedBy(window.get()), expectedOriginal);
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
    OwnedWindow window(CreateRecordingWindow(nullptr, {0, 0, 200, 100}));
    BaseWindow object;
    ASSERT_TRUE(object.SubclassWindow(window.get()));
    SendMessageA(window.get(), WM_APP, 11, 22);
    EXPECT_EQ(object.currentAtApp.hwnd, window.get());
    EXPECT_EQ(object.currentAtApp.message, UINT(WM_APP));
    EXPECT_EQ(object.currentAtApp.wParam, WPARAM(11));
    EXPECT_EQ(object.currentAtApp.lParam, LPARAM(22));
    EXPECT_EQ(CWnd::GetCurrentMessage()->message, 0u) << "outside dispatch";
    MSG msg{window.get(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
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
    OwnedWindow frame(CreateRecordingWindow(nullptr, {0, 0, 300, 200}));
    OwnedWindow left(CreateRecordingWindow(frame.get(), {0, 0, 100, 100}));
    OwnedWindow right(CreateRecordingWindow(frame.get(), {100, 0, 200, 100}));
    bool docDestroyed = false;
    TestDocument doc(&docDestroyed);
    doc.m_bAutoDelete = FALSE;
    auto* leftView = new TestView;
    auto* rightView = new TestView;
    ASSERT_TRUE(leftView->SubclassWindow(left.get()));
    ASSERT_TRUE(rightView->SubclassWindow(right.get()));
    doc.AddView(leftView);
    doc.AddView(rightView);
    EXPECT_EQ(leftView->GetDocument(), &doc);
    UpdateWindow(frame.get());
    ValidateRect(left.get(), nullptr);
    ValidateRect(right.get(), nullptr);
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
    EXPECT_TRUE(GetUpdateRect(right.get(), &update, FALSE));
    GetClientRect(right.get(), &client);
    EXPECT_TRUE(EqualRect(&update, &client)) << "the whole client area is invalid";
    EXPECT_FALSE(GetUpdateRect(left.get(), nullptr, FALSE));

    UpdateWindow(right.get());
    EXPECT_EQ(rightView->draws, rightDraws + 1);
    EXPECT_EQ(leftView->draws, leftDraws);
    EXPECT_EQ(MessagesReceivedBy(right.get()), std::vector<UINT>{WM_ERASEBKGND})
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
    OwnedWindow outer(CreateRecordingWindow(nullptr, {0, 0, 300, 200}));
    OwnedWindow inner(CreateRecordingWindow(outer.get(), {0, 0, 100, 100}));
    CFrameWnd frame;
    EXPECT_EQ(CWnd::FromHandle(inner.get())->GetParentFrame(), nullptr);
    ASSERT_TRUE(frame.SubclassWindow(outer.get()));
    EXPECT_EQ(CWnd::FromHandle(inner.get())->GetParentFrame(), &frame);
    ReceivedMessages().clear();
    EXPECT_EQ(SendMessageA(outer.get(), WM_APP + 7, 0, 0), kOriginalAnswer)
        << "the window's own procedure answers";
    EXPECT_EQ(frame.UnsubclassWindow(), outer.get());
    EXPECT_EQ(WNDPROC(GetWindowLongPtrA(outer.get(), GWLP_WNDPROC)), RecordingWindowProc());
    CWnd::DeleteTempMap();
}

}  // namespace
