// Activation states of items: one UI-active item at a time, and the default-button flag.
#include <gtest/gtest.h>

#include "case_name.h"
#include "container_harness.h"

using namespace container_test;

namespace {

// Drives items through activation, default-button changes, event traffic and the loss of their
// view, and checks that item and control agree afterwards. Each test registers a test control,
// acts through the item or through the control's site, and then reads what the control recorded.
// The notifications in heard accumulate, so the test that compares them clears them just before
// the step it examines. The records behind last() are still read after the container has ended,
// which is how the final deactivation calls are checked.
class ItemActivation : public ContainerTest {};

TEST_F(ItemActivation, FirstItemIsUIDeactivatedBeforeTheSecondBecomesUIActive) {
    TestControlClass& first = RegisterControl(0x201);
    TestControlClass& second = RegisterControl(0x202);
    RecordingItem* a = NewRecordingItem();
    RecordingItem* b = NewRecordingItem();
    ASSERT_TRUE(a->CreateControl(TestControlClsid(0x201), nullptr, IID_NULL, nullptr));
    ASSERT_TRUE(b->CreateControl(TestControlClsid(0x202), nullptr, IID_NULL, nullptr));
    ASSERT_TRUE(a->DoVerb(OLEIVERB_UIACTIVATE, &host().view()));
    ASSERT_TRUE(a->IsUIActive());

    // Creating both items and activating a has already caused notifications; dropping them leaves
    // only what b's activation causes.
    heard.clear();
    ASSERT_TRUE(b->DoVerb(OLEIVERB_UIACTIVATE, &host().view()));

    // Comparing whole vectors also fixes the order: a must leave its UI-active state before b
    // enters it. It drops one step only, to activeState, so its control stays in place.
    const std::vector<Notification> expected = {{a, OLE_CHANGED_STATE, COleClientItem::activeState},
                                                {b, OLE_CHANGED_STATE, COleClientItem::activeUIState}};
    EXPECT_EQ(StateChanges(heard), expected);
    EXPECT_FALSE(first.last()->uiActive());
    EXPECT_TRUE(first.last()->inPlaceActive());
    EXPECT_TRUE(second.last()->uiActive());
    EXPECT_TRUE(first.last()->called("IOleInPlaceObject::UIDeactivate"));
}

struct DefaultCase {
    const char* name;
    // Applied in order; must not be empty, because the test reads back().
    std::vector<BOOL> settings;
    size_t notifications;
};

class DisplayAsDefault : public ContainerTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DisplayAsDefault, ControlHearsOnlyOfChanges) {
    CTestContainer98Item* item = CreateItem(0x203);
    ASSERT_TRUE(item);
    for (BOOL setting : GetParam().settings) item->SetDisplayAsDefault(setting);
    EXPECT_EQ(support::CountOf(control().last()->methodCalls(), "IOleControl::OnAmbientPropertyChange -713"),
              GetParam().notifications);
    EXPECT_EQ(item->IsDisplayAsDefault(), GetParam().settings.back());
}

INSTANTIATE_TEST_SUITE_P(Sequences, DisplayAsDefault,
                         ::testing::Values(DefaultCase{"TrueTwice", {TRUE, TRUE}, 1},
                                           DefaultCase{"TrueTwiceThenFalse", {TRUE, TRUE, FALSE}, 2},
                                           DefaultCase{"FalseFromStart", {FALSE}, 0},
                                           DefaultCase{"AnyNonZeroIsTrue", {TRUE, 2}, 1}),
                         support::CaseName());

TEST_F(ItemActivation, DisplayAsDefaultWithoutOleControlOnlyStoresTheFlag) {
    TestControlConfig config;
    config.has.oleControl = false;
    CTestContainer98Item* item = CreateItem(0x204, config);
    ASSERT_TRUE(item);
    item->SetDisplayAsDefault(TRUE);
    EXPECT_TRUE(item->IsDisplayAsDefault());
    EXPECT_EQ(support::CountOf(control().last()->methodCalls(), "IOleControl::OnAmbientPropertyChange -713"),
              0u);
}

TEST_F(ItemActivation, EventsAndPropertyChangesReachTheItemsSinks) {
    CTestContainer98Item* item = CreateItem(0x205);
    ASSERT_TRUE(item);
    fixtures::TestControlInstance& c = *control().last();
    EXPECT_EQ(c.fireEvent(1), S_OK);
    EXPECT_EQ(c.firePropertyChanged(1), S_OK);
    EXPECT_EQ(c.requestEdit(1), S_OK);

    // The event sink answers only its own interface; IDispatch is not it.
    ComPtr<IUnknown> events, dispatch;
    EXPECT_EQ(c.querySite(fixtures::DIID_DTestControlEvents, events.put_void()), S_OK);
    EXPECT_NE(events.get(), nullptr);
    // The site may refuse IDispatch or answer with another object; only getting the event sink
    // back is ruled out.
    HRESULT hr2 = c.querySite(IID_IDispatch, dispatch.put_void());
    EXPECT_TRUE(FAILED(hr2) || dispatch.get() != events.get()) << Hr(hr2);
}

TEST_F(ItemActivation, BindHostIsMadeOnceAndHandedToQuickActivation) {
    CTestContainer98Item* item = CreateItem(0x206);
    ASSERT_TRUE(item);
    IBindHost* first = item->EnsureBindHost();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(item->EnsureBindHost(), first);
    ASSERT_TRUE(control().last()->quickActivateSeen().has_value());
    EXPECT_TRUE(control().last()->quickActivateSeen()->bindHost);
}

struct EndedViewCase {
    const char* name;
    bool windowless;
    support::ExpectedCall deactivation;  // the control's report of its deactivation to the site
};

class EndedView : public ContainerTest, public ::testing::WithParamInterface<EndedViewCase> {};

TEST_P(EndedView, AUIActiveControlDeactivatesAndIsReleasedAfterTheViewWindowIsGone) {
    TestControlConfig config;
    config.windowless = GetParam().windowless;
    CTestContainer98Item* item = CreateItem(0x207, config);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, &host().view()));
    ASSERT_TRUE(control().last()->uiActive());
    ASSERT_EQ(control().last()->windowless(), GetParam().windowless);

    host().destroyViewWindow();
    EXPECT_EQ(item->GetContainerView(), nullptr);

    // The control, still active, asks its site for the window it lives in.
    auto site = SiteInterface<IOleInPlaceSite>(*control().last(), IID_IOleInPlaceSite);
    ASSERT_TRUE(site);
    HWND window = Marker<HWND>();
    HRESULT windowHr = site->GetWindow(&window);
    EXPECT_EQ(windowHr, E_FAIL) << Hr(windowHr);
    EXPECT_EQ(window, nullptr);
    HRESULT canHr = site->CanInPlaceActivate();
    EXPECT_EQ(canHr, S_FALSE) << Hr(canHr);
    site.reset();
    EndContainer();
    const auto& siteCalls = control().last()->siteCalls();
    // The control's last reports: out of its user interface, then out of place.
    EXPECT_TRUE(support::MatchesSequence(
        siteCalls,
        {support::AnyCalls(), {"IOleInPlaceSite::OnUIDeactivate", "0x00000000"}, GetParam().deactivation}));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EndedView,
    ::testing::Values(
        EndedViewCase{"Windowed", false, {"IOleInPlaceSite::OnInPlaceDeactivate", "0x00000000"}},
        EndedViewCase{"Windowless", true, {"IOleInPlaceSiteEx::OnInPlaceDeactivateEx", "0x00000000"}}),
    support::CaseName());

}  // namespace
