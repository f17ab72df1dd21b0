// The in-place site a control may activate through without a window of its own: the view's
// device context lent to it, invalidation of the view, mouse capture, keyboard focus and the
// view's default processing, as the control sees them and as the view shows them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include "case_name.h"
#include "container_harness.h"
#include "framework/core/handles.h"
#include "window_pixels.h"

using namespace container_test;
using fixtures::WindowPixels;

namespace {

// Each test calls the windowless site as a control would, checks the returned code, and then
// checks the effect from outside: pixels of the view window, its pending update region, or the
// system's focus and capture. CreateItem normally leaves the control in place in the view, and the
// fixtures build on that with one control, two controls, or a control that is deliberately not
// active. Pending repaints are flushed with UpdateWindow before a check that depends on them, and
// the fixtures that hold sites release them before the container is torn down.
constexpr COLORREF kWhite = RGB(255, 255, 255);  // the view class's background
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr RECT kItem = {0, 0, 96, 96};  // a 2540 x 2540 HIMETRIC control on a 96 dpi screen
constexpr RECT kClient = {0, 0, ContainerHost::kViewWidth, ContainerHost::kViewHeight};

// An empty or inverted rectangle counts as 0, so expected rectangles such as {0, 0, 0, 0} can be
// compared with a pixel count. The test on both sides matters: two negative extents would multiply
// to a positive area. {50, 40, 96, 96} gives 46 * 56 = 2576.
int Area(const RECT& r) {
    return r.right > r.left && r.bottom > r.top ? (r.right - r.left) * (r.bottom - r.top) : 0;
}

TestControlConfig Windowless() {
    TestControlConfig config;
    config.windowless = true;
    return config;
}

// One windowless control in place in the view, with the site it activated through.
class WindowlessItem : public ContainerTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function. Without this check,
        // the lines below would run on a container that isn't there.
        ASSERT_NO_FATAL_FAILURE(ContainerTest::SetUp());
        item = CreateItem(0x601, Windowless());
        ASSERT_TRUE(item);
        // Both sides must agree: the item records the windowless state, and the control reports
        // that it activated that way.
        ASSERT_TRUE(item->IsWindowless());
        ASSERT_TRUE(control().last()->windowless());
        site = SiteInterface<IOleInPlaceSiteWindowless>(*control().last(), IID_IOleInPlaceSiteWindowless);
        ASSERT_TRUE(site);
        UpdateWindow(host().viewWindow());  // the repaint asked for by the creation is over
    }
    void TearDown() override {
        // Gives back the reference to the site while the container that implements it still
        // exists.
        site.reset();
        ContainerTest::TearDown();
    }

    // A plain pointer: the fixture never deletes the item, and a test that deactivates it can
    // still use it.
    CTestContainer98Item* item = nullptr;
    ComPtr<IOleInPlaceSiteWindowless> site;
};

TEST_F(WindowlessItem, OneContextIsLentAtATime) {
    HDC first = Marker<HDC>(), second = Marker<HDC>(), third = Marker<HDC>();
    HRESULT hr = site->GetDC(nullptr, 0, &first);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, Marker<HDC>());

    // The first context is still out, so the second request must fail and null its output without
    // disturbing the first, which is released normally below.
    hr = site->GetDC(nullptr, 0, &second);
    EXPECT_EQ(hr, E_FAIL) << Hr(hr);
    EXPECT_EQ(second, nullptr);

    hr = site->ReleaseDC(first);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    // After the release, a context can be lent again, also with a flag that asks for the
    // background to be painted.
    hr = site->GetDC(nullptr, OLEDC_PAINTBKGND, &third);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_NE(third, nullptr);
    hr = site->ReleaseDC(third);
    EXPECT_EQ(hr, S_OK) << Hr(hr);

    hr = site->ReleaseDC(third);  // nothing is lent any more
    EXPECT_EQ(hr, E_UNEXPECTED) << Hr(hr);
    // Nothing is lent at this point, so the refusal can come only from the null output pointer.
    hr = site->GetDC(nullptr, 0, nullptr);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);
}

TEST_F(WindowlessItem, PaintingThroughTheSiteShowsInTheView) {
    ASSERT_EQ(control().last()->paintThroughSite(kRed), S_OK);
    const WindowPixels pixels = WindowPixels::Shown(host().viewWindow());
    // The two counts work together: the item is red all over, 96 * 96 = 9216 pixels, and the whole
    // client area has no more red than that, so none lies outside.
    EXPECT_EQ(pixels.Count(kRed, kItem), Area(kItem));
    EXPECT_EQ(pixels.Count(kRed, kClient), Area(kItem));
    EXPECT_EQ(pixels.At(200, 150), kWhite);
    // The last thing the control did with its site was to give the context back, and that
    // succeeded.
    EXPECT_EQ(control().last()->siteCalls().back(), "IOleInPlaceSiteWindowless::ReleaseDC 0x00000000");
}

struct ClipCase {
    const char* name;
    // No value means that the control passes a null rectangle, that is, asks for its whole area.
    std::optional<RECT> asked;
    RECT painted;  // where a fill of the whole client area lands
};

class LentContextClip : public WindowlessItem, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(LentContextClip, ControlDrawsOnlyInsideItsRectangle) {
    HDC dc = Marker<HDC>();
    const RECT* asked = GetParam().asked ? &*GetParam().asked : nullptr;
    HRESULT hr = site->GetDC(asked, 0, &dc);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    const OwnedBrush brush(CreateSolidBrush(kRed));
    FillRect(dc, &kClient, brush.get());
    hr = site->ReleaseDC(dc);
    EXPECT_EQ(hr, S_OK) << Hr(hr);

    const WindowPixels pixels = WindowPixels::Shown(host().viewWindow());
    EXPECT_EQ(pixels.Count(kRed, kClient), Area(GetParam().painted));
    EXPECT_EQ(pixels.Count(kRed, GetParam().painted), Area(GetParam().painted));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, LentContextClip,
                         ::testing::Values(ClipCase{"WholeItem", std::nullopt, kItem},
                                           ClipCase{"Overlapping", RECT{50, 40, 200, 200},
                                                    RECT{50, 40, 96, 96}},
                                           ClipCase{"Inside", RECT{10, 10, 30, 20}, RECT{10, 10, 30, 20}},
                                           ClipCase{"Outside", RECT{150, 150, 250, 250}, RECT{0, 0, 0, 0}}),
                         support::CaseName());

struct InvalidateCase {
    const char* name;
    std::function<HRESULT(IOleInPlaceSiteWindowless*)> invalidate;
    // The part that must turn white; the rest of the client area has to stay red.
    RECT erased;
};

HRESULT InvalidateRegion(IOleInPlaceSiteWindowless* site, const RECT& r) {
    const OwnedRegion region(CreateRectRgnIndirect(&r));
    return site->InvalidateRgn(region.get(), TRUE);
}

class Invalidation : public WindowlessItem, public ::testing::WithParamInterface<InvalidateCase> {};

// The view is painted red all over; what the invalidation erases turns back to the background.
TEST_P(Invalidation, ErasesOnlyWhatLiesInsideTheItem) {
    // Drawn straight onto the window and not by the view's own painting, so any part that is
    // repainted loses the red.
    PaintClient(host().viewWindow(), kClient, kRed);
    HRESULT hr = GetParam().invalidate(site.get());
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    // Region invalidation only marks the area; this makes the view repaint now, before the pixels
    // are read.
    UpdateWindow(host().viewWindow());

    const WindowPixels pixels = WindowPixels::Shown(host().viewWindow());
    // As many white pixels as the expected area, and all of them inside it: together they exclude
    // both too much and too little erasing.
    EXPECT_EQ(pixels.Count(kWhite, kClient), Area(GetParam().erased));
    EXPECT_EQ(pixels.Count(kWhite, GetParam().erased), Area(GetParam().erased));
}

INSTANTIATE_TEST_SUITE_P(
    Areas, Invalidation,
    ::testing::Values(
        InvalidateCase{"WholeItem",
                       [](IOleInPlaceSiteWindowless* s) { return s->InvalidateRect(nullptr, TRUE); }, kItem},
        InvalidateCase{"RectOutside",
                       [](IOleInPlaceSiteWindowless* s) {
                           const RECT r{150, 150, 250, 250};
                           return s->InvalidateRect(&r, TRUE);
                       },
                       RECT{0, 0, 0, 0}},
        InvalidateCase{"RectOverlapping",
                       [](IOleInPlaceSiteWindowless* s) {
                           const RECT r{60, 50, 300, 200};
                           return s->InvalidateRect(&r, TRUE);
                       },
                       RECT{60, 50, 96, 96}},
        InvalidateCase{"RegionInside",
                       [](IOleInPlaceSiteWindowless* s) {
                           return InvalidateRegion(s, {20, 30, 40, 50});
                       },
                       RECT{20, 30, 40, 50}},
        InvalidateCase{"RegionStickingOut",
                       [](IOleInPlaceSiteWindowless* s) {
                           return InvalidateRegion(s, {80, 80, 150, 150});
                       },
                       kItem},
        InvalidateCase{"NullRegion",
                       [](IOleInPlaceSiteWindowless* s) { return s->InvalidateRgn(nullptr, TRUE); }, kItem}),
    support::CaseName());

TEST_F(WindowlessItem, RectangleInvalidationRepaintsAtOnceRegionInvalidationLater) {
    RECT pending{};
    const RECT inside{20, 30, 40, 50};
    HRESULT hr = InvalidateRegion(site.get(), inside);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_TRUE(GetUpdateRect(host().viewWindow(), &pending, FALSE));
    EXPECT_TRUE(EqualRect(&pending, &inside));

    UpdateWindow(host().viewWindow());
    hr = site->InvalidateRect(&inside, TRUE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_FALSE(GetUpdateRect(host().viewWindow(), &pending, FALSE));
}

TEST_F(WindowlessItem, DeactivationEndsTheWindowlessStateAndForgetsTheFocus) {
    HRESULT hr = site->SetFocus(TRUE);
    // The test ends here if the focus wasn't taken, because the null focus item after deactivation
    // would then prove nothing.
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    ASSERT_EQ(host().view().FocusItem(), item);
    // Only the in-place state ends. The item stays loaded, and the fixture still holds its site
    // until TearDown.
    item->Deactivate();
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    EXPECT_FALSE(item->IsWindowless());
    EXPECT_EQ(host().view().FocusItem(), nullptr);
    EXPECT_TRUE(control().last()->called("IOleInPlaceObject::InPlaceDeactivate"));
}

// Two controls in place in one view, each with its windowless site.
class TwoItems : public ContainerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ContainerTest::SetUp());
        for (unsigned i = 0; i < 2; ++i) {
            // The two controls get the class numbers 0x611 and 0x612. The site is fetched in the
            // same turn, because control() refers to the class created last.
            items[i] = CreateItem(0x611 + i, Windowless());
            ASSERT_TRUE(items[i]);
            sites[i] =
                SiteInterface<IOleInPlaceSiteWindowless>(*control().last(), IID_IOleInPlaceSiteWindowless);
            ASSERT_TRUE(sites[i]);
        }
    }
    void TearDown() override {
        for (auto& s : sites) s.reset();
        ContainerTest::TearDown();
    }

    // The same index in both arrays means the same control.
    CTestContainer98Item* items[2] = {};
    ComPtr<IOleInPlaceSiteWindowless> sites[2];
};

TEST_F(TwoItems, LosingTheFocusClearsItWhicheverItemHeldIt) {
    HRESULT hr = sites[0]->SetFocus(TRUE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(host().view().FocusItem(), items[0]);
    // A windowless control has no window to take the focus, so the system focus goes to the view
    // and the view remembers which item it stands for.
    EXPECT_EQ(GetFocus(), host().viewWindow());
    hr = sites[0]->GetFocus();
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    // S_FALSE is the regular answer "not you" from an active control's site; an error would mean
    // that the question couldn't be answered.
    hr = sites[1]->GetFocus();
    EXPECT_EQ(hr, S_FALSE) << Hr(hr);

    // This item doesn't hold the focus, yet giving it up clears the focus item of the other one.
    // The view's OnItemFocus, by contrast, ignores a loss reported by an item that isn't the focus
    // item.
    hr = sites[1]->SetFocus(FALSE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(host().view().FocusItem(), nullptr);
    hr = sites[0]->GetFocus();
    EXPECT_EQ(hr, S_FALSE) << Hr(hr);
}

TEST_F(TwoItems, OnlyTheHolderReleasesTheCapture) {
    HRESULT hr = sites[0]->SetCapture(TRUE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(GetCapture(), host().viewWindow());
    hr = sites[0]->GetCapture();
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    hr = sites[1]->GetCapture();
    EXPECT_EQ(hr, S_FALSE) << Hr(hr);

    // Releasing a capture that another item holds succeeds but changes nothing. The focus behaves
    // differently: there, any item's release clears it.
    hr = sites[1]->SetCapture(FALSE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(GetCapture(), host().viewWindow());
    EXPECT_EQ(host().view().CaptureItem(), items[0]);

    // The holder's release ends both the view's record and the system's capture; one without the
    // other would send mouse messages to the wrong place.
    hr = sites[0]->SetCapture(FALSE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(host().view().CaptureItem(), nullptr);
}

struct ActivateExCase {
    const char* name;
    DWORD flags;
    bool pendingUpdate;
    // TRUE tells the control that it needn't redraw itself on activation.
    BOOL noRedraw;
    BOOL windowless;
};

class InPlaceActivateEx : public ContainerTest, public ::testing::WithParamInterface<ActivateExCase> {};

// How often the control was asked for its windowless in-place object, answered or refused.
size_t WindowlessQueries(const fixtures::TestControlInstance& control) {
    return support::CountOf(control.calls(), "QueryInterface IOleInPlaceObjectWindowless") +
           support::CountOf(control.calls(), "QueryInterface IOleInPlaceObjectWindowless refused");
}

// A control in place with a window of its own tells its site again how it is active.
TEST_P(InPlaceActivateEx, WindowlessOnlyWithTheFlagAndRedrawOnlyWhenAnUpdateIsPending) {
    const ActivateExCase& p = GetParam();
    CTestContainer98Item* item = CreateItem(0x621);
    ASSERT_TRUE(item);
    auto site = SiteInterface<IOleInPlaceSiteEx>(*control().last(), IID_IOleInPlaceSiteEx);
    ASSERT_TRUE(site);
    UpdateWindow(host().viewWindow());
    if (p.pendingUpdate) InvalidateRect(host().viewWindow(), nullptr, TRUE);
    const size_t queriesBefore = WindowlessQueries(*control().last());

    BOOL noRedraw = Marker<BOOL>();
    HRESULT hr = site->OnInPlaceActivateEx(&noRedraw, p.flags);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(noRedraw, p.noRedraw);
    EXPECT_EQ(item->IsWindowless(), p.windowless);
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeState);
    EXPECT_EQ(WindowlessQueries(*control().last()) - queriesBefore, p.windowless ? 1u : 0u);

    hr = site->OnInPlaceActivateEx(nullptr, p.flags);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
}

INSTANTIATE_TEST_SUITE_P(Flags, InPlaceActivateEx,
                         ::testing::Values(ActivateExCase{"WithWindow", 0, false, TRUE, FALSE},
                                           ActivateExCase{"WithWindowUpdatePending", 0, true, FALSE, FALSE},
                                           ActivateExCase{"Windowless", ACTIVATE_WINDOWLESS, false, TRUE,
                                                          TRUE}),
                         support::CaseName());

// A view that, while it dispatches WM_GETTEXT, lets a control ask for the default processing.
class AskingView : public CTestContainer98View {
public:
    // While this is null, the view behaves like its base class. It holds no reference, so whoever
    // sets it must clear it before letting go of the site.
    IOleInPlaceSiteWindowless* site = nullptr;
    HRESULT answer = E_FAIL;
    // Neither this nor the E_FAIL above is an expected outcome, so values left from the start
    // can't pass for an answer.
    LRESULT result = -7;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETTEXT && site) {
            // The site is expected to ignore these arguments and process the message being
            // dispatched. If it used WM_NULL, no text would be copied.
            answer = site->OnDefWindowMessage(WM_NULL, 0, 0, &result);  // arguments that would do nothing
            return result;
        }
        return CTestContainer98View::WindowProc(message, wParam, lParam);
    }
};

class WindowlessDefaultProcessing : public ContainerTest {};

TEST_F(WindowlessDefaultProcessing, RunsForTheMessageTheViewIsDispatching) {
    auto* view = new AskingView;
    UseContainer(new CTestContainer98Doc, view);
    ASSERT_TRUE(CreateItem(0x631, Windowless()));
    auto site = SiteInterface<IOleInPlaceSiteWindowless>(*control().last(), IID_IOleInPlaceSiteWindowless);
    ASSERT_TRUE(site);

    // Outside the view's dispatch there is nothing to process.
    LRESULT outside = -7;
    // Even with a proper message there is no dispatch to continue, so the call is refused and the
    // result is set from -7 to 0.
    HRESULT hr = site->OnDefWindowMessage(WM_GETTEXT, 0, 0, &outside);
    EXPECT_EQ(hr, E_UNEXPECTED) << Hr(hr);
    EXPECT_EQ(outside, 0);
    hr = site->OnDefWindowMessage(WM_NULL, 0, 0, nullptr);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);

    // Set only around the one message that is meant to ask; it is cleared again before the site's
    // reference goes away.
    view->site = site.get();
    char text[16] = "marker";
    const LRESULT copied = host().send(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    view->site = nullptr;
    EXPECT_EQ(view->answer, S_OK) << Hr(view->answer);
    // The window's text replaced "marker", so the default processing ran with the buffer of the
    // original message. WM_GETTEXT returns the length without the terminator, 4 for "view", and
    // both the control and the sender see it.
    EXPECT_STREQ(text, "view");
    EXPECT_EQ(view->result, 4);
    EXPECT_EQ(copied, 4);
}

struct InactiveCase {
    const char* name;
    std::function<HRESULT(IOleInPlaceSiteWindowless*)> call;
};

HRESULT DCInto(IOleInPlaceSiteWindowless* site) {
    HDC dc = Marker<HDC>();
    HRESULT hr = site->GetDC(nullptr, 0, &dc);
    // Folds two checks into the one code that the table compares. If a refused call leaves the
    // output at its marker, E_ABORT takes the place of E_UNEXPECTED and the test fails.
    return dc == nullptr ? hr : E_ABORT;  // the context must come back null
}

struct InactiveSetup {
    const char* name;
    DWORD miscStatus;
    bool deactivate;  // in place first, then deactivated
};

class NotActiveInAView : public ContainerTest,
                         public ::testing::WithParamInterface<std::tuple<InactiveSetup, InactiveCase>> {};

// A control that is not in place in a view gets E_UNEXPECTED, and the view stays as it was.
TEST_P(NotActiveInAView, SiteRefusesWhatNeedsTheView) {
    const InactiveSetup& setup = std::get<0>(GetParam());
    TestControlConfig config = Windowless();
    // Replaces the harness's flags. Without OLEMISC_ACTIVATEWHENVISIBLE, the control is created
    // but never goes in place.
    config.miscStatus = setup.miscStatus;
    CTestContainer98Item* item = CreateItem(0x641, config);
    ASSERT_TRUE(item);
    auto site = SiteInterface<IOleInPlaceSiteWindowless>(*control().last(), IID_IOleInPlaceSiteWindowless);
    ASSERT_TRUE(site);
    if (setup.deactivate) item->Deactivate();
    // Both setups must arrive at the same state by their different ways before the call is tried.
    ASSERT_EQ(item->GetItemState(), COleClientItem::loadedState);
    // With the focus elsewhere and no update pending, a call that touched the view in spite of its
    // refusal would show in the checks below.
    SetFocus(host().topWindow());
    UpdateWindow(host().viewWindow());

    HRESULT hr = std::get<1>(GetParam()).call(site.get());
    EXPECT_EQ(hr, E_UNEXPECTED) << Hr(hr);
    EXPECT_EQ(host().view().FocusItem(), nullptr);
    EXPECT_EQ(host().view().CaptureItem(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NE(GetFocus(), host().viewWindow());
    // A null rectangle only asks whether an update is pending.
    EXPECT_FALSE(GetUpdateRect(host().viewWindow(), nullptr, FALSE));
    EXPECT_FALSE(item->IsWindowless());
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
}

// Two setups times eight calls make sixteen tests. The two questions, GetCapture and GetFocus,
// must also give E_UNEXPECTED here, not the S_FALSE that an active control gets.
INSTANTIATE_TEST_SUITE_P(
    Calls, NotActiveInAView,
    ::testing::Combine(
        ::testing::Values(InactiveSetup{"NeverActive", OLEMISC_SETCLIENTSITEFIRST, false},
                          InactiveSetup{"Deactivated",
                                        OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE, true}),
        ::testing::Values(
            InactiveCase{"GetDC", DCInto},
            InactiveCase{"ReleaseDC", [](IOleInPlaceSiteWindowless* s) { return s->ReleaseDC(nullptr); }},
            InactiveCase{"InvalidateRect",
                         [](IOleInPlaceSiteWindowless* s) { return s->InvalidateRect(nullptr, TRUE); }},
            InactiveCase{"InvalidateRgn",
                         [](IOleInPlaceSiteWindowless* s) {
                             return InvalidateRegion(s, {1, 1, 5, 5});
                         }},
            InactiveCase{"SetCapture", [](IOleInPlaceSiteWindowless* s) { return s->SetCapture(TRUE); }},
            InactiveCase{"GetCapture", [](IOleInPlaceSiteWindowless* s) { return s->GetCapture(); }},
            InactiveCase{"SetFocus", [](IOleInPlaceSiteWindowless* s) { return s->SetFocus(TRUE); }},
            InactiveCase{"GetFocus", [](IOleInPlaceSiteWindowless* s) { return s->GetFocus(); }})),
    [](const auto& info) {
        // Gives names such as Deactivated_GetDC. GoogleTest demands that they be unique and made
        // of letters, digits and underscores. The first part is made a std::string because two C
        // strings can't be joined with +.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class WindowlessActivation : public ContainerTest {};

// Whether a redraw is needed can only be told in a view.
TEST_F(WindowlessActivation, WithoutAViewTheRedrawQuestionIsRefused) {
    TestControlConfig config = Windowless();
    // Leaves out OLEMISC_ACTIVATEWHENVISIBLE, so the control is loaded but in no view.
    config.miscStatus = OLEMISC_SETCLIENTSITEFIRST;
    CTestContainer98Item* item = CreateItem(0x642, config);
    ASSERT_TRUE(item);
    auto site = SiteInterface<IOleInPlaceSiteWindowless>(*control().last(), IID_IOleInPlaceSiteWindowless);
    ASSERT_TRUE(site);
    BOOL noRedraw = Marker<BOOL>();
    HRESULT hr = site->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
    EXPECT_EQ(hr, E_UNEXPECTED) << Hr(hr);
    // The refused call leaves this output alone, unlike GetDC, which nulls its context.
    EXPECT_EQ(noRedraw, Marker<BOOL>());
    // The refusal comes before any change of state: although the flag asks for windowless
    // activation, the item doesn't record it.
    EXPECT_FALSE(item->IsWindowless());
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
}

}  // namespace
