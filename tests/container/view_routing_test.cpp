// The view's routing of keyboard and mouse messages: the active control's accelerators, Tab,
// and the focus bookkeeping.
#include <gtest/gtest.h>

#include "case_name.h"
#include "container_harness.h"

using namespace container_test;

namespace {

// The tests send messages to the view window and then read two records: the calls that the control
// saw and the messages that reached the view's own procedure. Routing happens only while the
// view's m_bRouteMessages is on, so each test that needs it sets it first. The view's focus item
// links the parts: it is where Tab starts and whose control is offered the other keys. An item
// sets it by reporting its focus, and a loss of focus or the item's deletion takes it away.
struct RouteCase {
    const char* name;
    BOOL route;
    HRESULT accelerator;
    UINT message;
    WPARAM wParam;
    bool offered;  // the control's TranslateAccelerator saw the message
    bool reached;  // the view window's own procedure got it
};

class Routing : public ContainerTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, ActiveControlSeesInputFirstOnlyWhileRoutingIsOn) {
    const RouteCase& p = GetParam();
    TestControlConfig config;
    config.acceleratorResult = p.accelerator;
    CTestContainer98Item* item = CreateItem(0x301, config);
    ASSERT_TRUE(item);
    // The control must be UI active to be a candidate for input at all; otherwise the cases with
    // routing off would prove nothing about the switch.
    ASSERT_TRUE(item->DoVerb(OLEIVERB_UIACTIVATE, &host().view()));
    host().view().m_bRouteMessages = p.route;
    // Activation can send messages of its own; they must not count as having reached the view.
    host().clearReceived();

    host().send(p.message, p.wParam);

    // Builds the text under which the control logs the call. WM_KEYDOWN with 'A' gives "... 0x100
    // 65".
    char expectedCall[64];
    std::snprintf(expectedCall, sizeof expectedCall, "IOleInPlaceActiveObject::TranslateAccelerator 0x%x %u",
                  p.message, unsigned(p.wParam));
    EXPECT_EQ(control().last()->called(expectedCall), p.offered);
    const std::vector<Received> reached = {{p.message, p.wParam}};
    // The record must hold exactly this one message or, by the next check, nothing at all. A
    // message that arrived twice or changed would fail both ways.
    EXPECT_EQ(host().received() == reached, p.reached);
    EXPECT_EQ(host().received().empty(), !p.reached);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Routing,
    ::testing::Values(RouteCase{"Off", FALSE, S_OK, WM_KEYDOWN, 'A', false, true},
                      RouteCase{"OffTab", FALSE, S_FALSE, WM_KEYDOWN, VK_TAB, false, true},
                      RouteCase{"NotTranslated", TRUE, S_FALSE, WM_KEYDOWN, 'A', true, true},
                      RouteCase{"Translated", TRUE, S_OK, WM_KEYDOWN, 'A', true, false},
                      RouteCase{"TranslatedMouse", TRUE, S_OK, WM_LBUTTONDOWN, MK_LBUTTON, true, false},
                      RouteCase{"TranslatedSysKey", TRUE, S_OK, WM_SYSKEYDOWN, VK_F10, true, false},
                      RouteCase{"TranslatedMouseMove", TRUE, S_OK, WM_MOUSEMOVE, 0, true, false},
                      RouteCase{"UnicodeCharNotOffered", TRUE, S_OK, WM_UNICHAR, 'A', false, true},
                      RouteCase{"WheelNotOffered", TRUE, S_OK, WM_MOUSEWHEEL, 0, false, true},
                      RouteCase{"XButtonNotOffered", TRUE, S_OK, WM_XBUTTONDOWN, 0, false, true},
                      RouteCase{"HorizontalWheelNotOffered", TRUE, S_OK, WM_MOUSEHWHEEL, 0, false, true},
                      RouteCase{"OtherMessageNotOffered", TRUE, S_OK, WM_USER + 5, 0, false, false}),
    support::CaseName());

class TabKey : public ContainerTest {};

TEST_F(TabKey, IsConsumedWithoutItemsDownAndUp) {
    host().view().m_bRouteMessages = TRUE;
    host().send(WM_KEYDOWN, VK_TAB);
    host().send(WM_KEYUP, VK_TAB);
    // An ordinary key at the end shows that the record works and that both Tab messages, down and
    // up, were consumed even with no item to move to.
    host().send(WM_KEYDOWN, 'A');
    const std::vector<Received> expected = {{WM_KEYDOWN, 'A'}};
    EXPECT_EQ(host().received(), expected);
}

struct TabCase {
    const char* name;
    DWORD extraStatus;
    bool uiActivated;
    bool displayAsDefault;
    support::CallSequence tabCalls;  // what the Tab key-down and key-up bring the control
};

class TabOnControl : public ContainerTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOnControl, MovesTheUserInterfaceToTheControlAsItsStatusAllows) {
    TestControlConfig config;
    config.miscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | GetParam().extraStatus;
    CTestContainer98Item* item = CreateItem(0x302, config);
    ASSERT_TRUE(item);
    host().view().m_bRouteMessages = TRUE;
    host().clearReceived();
    const size_t before = control().last()->methodCalls().size();

    host().send(WM_KEYDOWN, VK_TAB);
    host().send(WM_KEYUP, VK_TAB);

    const auto all = control().last()->methodCalls();
    EXPECT_TRUE(support::MatchesSequence({all.begin() + long(before), all.end()}, GetParam().tabCalls));
    EXPECT_EQ(item->IsUIActive(), GetParam().uiActivated);
    EXPECT_EQ(item->IsDisplayAsDefault(), GetParam().displayAsDefault);
    EXPECT_TRUE(host().received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    MiscStatus, TabOnControl,
    ::testing::Values(
        TabCase{"Plain",
                0,
                true,
                false,
                {{"IOleObject::GetMiscStatus", "1"},
                 {"IOleObject::DoVerb", "-4"},
                 {"IOleInPlaceActiveObject::TranslateAccelerator", "0x101 9"}}},
        TabCase{"Button",
                OLEMISC_ACTSLIKEBUTTON,
                true,
                true,
                {{"IOleObject::GetMiscStatus", "1"},
                 {"IOleObject::DoVerb", "-4"},
                 {"IOleControl::OnAmbientPropertyChange", "-713"},
                 {"IOleInPlaceActiveObject::TranslateAccelerator", "0x101 9"}}},
        TabCase{"NoUIActivate", OLEMISC_NOUIACTIVATE, false, false, {{"IOleObject::GetMiscStatus", "1"}}},
        TabCase{"NoUIActivateButton",
                OLEMISC_NOUIACTIVATE | OLEMISC_ACTSLIKEBUTTON,
                false,
                true,
                {{"IOleObject::GetMiscStatus", "1"}, {"IOleControl::OnAmbientPropertyChange", "-713"}}}),
    support::CaseName());

TEST_F(TabKey, MovesFromTheFocusItemToTheNextAndWrapsRound) {
    CTestContainer98Item* a = CreateItem(0x303);
    CTestContainer98Item* b = CreateItem(0x304);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(host().doc().NextItemInTabOrder(nullptr), a);
    EXPECT_EQ(host().doc().NextItemInTabOrder(a), b);
    EXPECT_EQ(host().doc().NextItemInTabOrder(b), a);
    host().view().m_bRouteMessages = TRUE;

    // Tab starts from the view's focus item, so the focus is reported by hand before each key:
    // from a it goes to b, and from b, the last, back to a.
    host().view().OnItemFocus(a, TRUE);
    host().send(WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(b->IsUIActive());
    EXPECT_FALSE(a->IsUIActive());

    host().view().OnItemFocus(b, TRUE);
    host().send(WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(a->IsUIActive());
    EXPECT_FALSE(b->IsUIActive());
}

class FocusItem : public ContainerTest {};

// As a browser gives the focus to the plug-in's window: the view hands it to the control's.
TEST_F(FocusItem, AFocusGivenToTheViewGoesToTheWindowOfTheFocusItemElseTheFirstItem) {
    CTestContainer98Item* a = CreateItem(0x308);
    TestControlClass& first = control();
    CTestContainer98Item* b = CreateItem(0x309);
    TestControlClass& second = control();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->DoVerb(OLEIVERB_INPLACEACTIVATE, &host().view()));
    ASSERT_TRUE(b->DoVerb(OLEIVERB_INPLACEACTIVATE, &host().view()));
    ASSERT_TRUE(IsWindow(first.last()->window()) && IsWindow(second.last()->window()));
    SetFocus(host().topWindow());
    SetFocus(host().viewWindow());
    EXPECT_EQ(GetFocus(), first.last()->window()) << "the first item in Tab order";
    host().view().OnItemFocus(b, TRUE);
    SetFocus(host().topWindow());
    SetFocus(host().viewWindow());
    EXPECT_EQ(GetFocus(), second.last()->window()) << "the focus item";
}

TEST_F(FocusItem, LosingFocusByAnotherItemLeavesTheFocusItem) {
    CTestContainer98Item* a = CreateItem(0x305);
    // control() gives the class registered last, so each one is kept before the next CreateItem.
    TestControlClass& first = control();
    CTestContainer98Item* b = CreateItem(0x306);
    TestControlClass& second = control();
    ASSERT_TRUE(a && b);
    host().view().m_bRouteMessages = TRUE;

    a->NotifyFocus(TRUE);
    // Item b never had the focus, so its report of a loss must not take the focus item from a. The
    // key sent next shows that input still goes to a's control.
    host().view().OnItemFocus(b, FALSE);
    EXPECT_EQ(host().view().FocusItem(), a);
    host().send(WM_KEYDOWN, 'A');
    EXPECT_TRUE(first.last()->called("IOleInPlaceActiveObject::TranslateAccelerator 0x100 65"));
    EXPECT_FALSE(second.last()->called("IOleInPlaceActiveObject::TranslateAccelerator 0x100 65"));

    a->NotifyFocus(FALSE);
    EXPECT_EQ(host().view().FocusItem(), nullptr);
}

TEST_F(FocusItem, DeletedItemIsNoLongerTheTarget) {
    CTestContainer98Item* item = CreateItem(0x307);
    ASSERT_TRUE(item);
    host().view().m_bRouteMessages = TRUE;
    item->NotifyFocus(TRUE);
    host().view().CaptureFor(item);
    // The item is gone after this; the pointer must not be used again. The view has to drop both
    // of its own pointers to it and give up the system's mouse capture.
    item->Delete(TRUE);
    EXPECT_EQ(host().view().FocusItem(), nullptr);
    EXPECT_EQ(host().view().CaptureItem(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    host().clearReceived();
    host().send(WM_KEYDOWN, 'A');
    const std::vector<Received> expected = {{WM_KEYDOWN, 'A'}};
    EXPECT_EQ(host().received(), expected);
}

}  // namespace
