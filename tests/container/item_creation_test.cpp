// Creation of a control item: what the control receives and in which order, what it ends up as,
// and what is left when creation fails.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "case_name.h"
#include "container_harness.h"
#include "framework/core/com_object.h"
#include "safe_for_initializing_mark.h"
#include "test_site.h"

using namespace container_test;

namespace {

// The page's data in a bag; at the end nothing of the control or the bag may be left.
class ItemCreation : public ContainerTest {
protected:
    // The base class takes the container down first; counting earlier would include references
    // that a living item or control may still hold.
    void TearDown() override {
        ContainerTest::TearDown();
        EXPECT_EQ(bagHeldElsewhere(), 0u);
    }
    // References to the bag that are not the test's own.
    ULONG bagHeldElsewhere() const { return bag->RefCount() - 1; }

    ComPtr<fixtures::TextBag> bag{
        new fixtures::TextBag({{L"QueryString", L"needle"}, {L"ActiveBase", L"Main"}})};
};

// After the load and the client site: the framework's advise sink and host names; the item's
// sinks connected; the extent read and the verb that activates the control in place.
const support::CallSequence kHostedByTheFramework = {
    {"IViewObject::SetAdvise", "1"}, {"IOleObject::Advise"}, {"IOleObject::SetHostNames"}};
const support::CallSequence kSinksConnected = {
    {"IConnectionPointContainer::FindConnectionPoint", "DTestControlEvents"},
    {"IConnectionPoint::Advise", "DTestControlEvents"},
    {"IConnectionPointContainer::FindConnectionPoint", "IPropertyNotifySink"},
    {"IConnectionPoint::Advise", "IPropertyNotifySink"}};
const support::CallSequence kSizedAndActivated = {{"IOleObject::GetMiscStatus", "1"},
                                                  {"IOleObject::GetExtent", "1"},
                                                  {"IOleObject::GetMiscStatus", "1"},
                                                  {"IOleObject::DoVerb", "-5"}};

support::CallSequence Joined(std::initializer_list<support::CallSequence> parts) {
    support::CallSequence joined;
    for (const support::CallSequence& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct SizeCase {
    const char* name;
    // In HIMETRIC units, 2540 to the inch. With nullopt the control offers no extent and the item
    // is expected to take 200 by 200 pixels.
    std::optional<SIZEL> extent;
    RECT expected;
};

class ItemSize : public ItemCreation, public ::testing::WithParamInterface<SizeCase> {};

// Pixels are extent * 96 / 2540: a width of 5080 gives 192 and a height of 1270 gives 48. The
// result is checked twice, once as the rectangle the control was given and once as the place where
// its window really is.
TEST_P(ItemSize, ControlIsPlacedAtItsExtentInPixels) {
    ASSERT_EQ(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX), 96) << "the cases are written for 96 dpi";
    TestControlConfig config;
    config.extent = GetParam().extent;
    CTestContainer98Item* item = CreateItem(0x101, config);
    ASSERT_TRUE(item);
    fixtures::TestControlInstance& c = *control().last();
    ASSERT_TRUE(c.inPlaceActive());
    EXPECT_TRUE(EqualRect(&c.positionRect(), &GetParam().expected));
    RECT window{};
    GetWindowRect(c.window(), &window);
    // GetWindowRect answers in screen coordinates, while the expected rectangle is relative to the
    // view. A null source window stands for the screen, and the RECT is converted as its two
    // corner points.
    MapWindowPoints(nullptr, host().viewWindow(), reinterpret_cast<POINT*>(&window), 2);
    EXPECT_TRUE(EqualRect(&window, &GetParam().expected))
        << window.left << "," << window.top << "," << window.right << "," << window.bottom;
    EXPECT_EQ(GetParent(c.window()), host().viewWindow());
}

INSTANTIATE_TEST_SUITE_P(Extents, ItemSize,
                         ::testing::Values(SizeCase{"none", std::nullopt, {0, 0, 200, 200}},
                                           SizeCase{"inch", SIZEL{2540, 2540}, {0, 0, 96, 96}},
                                           SizeCase{"wide", SIZEL{5080, 1270}, {0, 0, 192, 48}}),
                         support::CaseName());

// The control first moves itself to a 96 by 96 rectangle at (50, 40), then gets a new extent. The
// item must ignore that extent while active in place and take it over once it is merely loaded.
TEST_F(ItemCreation, ResizeFromExtentKeepsTheTopLeftCornerAndWaitsWhileInPlace) {
    CTestContainer98Item* item = CreateItem(0x102);
    ASSERT_TRUE(item);
    fixtures::TestControlInstance& c = *control().last();

    // The control moves itself while in place.
    ComPtr<IOleInPlaceSite> site;
    ASSERT_EQ(c.querySite(IID_IOleInPlaceSite, site.put_void()), S_OK);
    RECT moved{50, 40, 146, 136};
    EXPECT_EQ(site->OnPosRectChange(&moved), S_OK);
    EXPECT_TRUE(item->GetRect() == moved);

    // Only the control's own answer changes here; the item learns of it when UpdateSizeFromExtent
    // asks.
    c.config.extent = SIZEL{5080, 2540};
    item->UpdateSizeFromExtent();
    EXPECT_TRUE(item->GetRect() == moved) << "no resize while in place";

    item->Deactivate();
    ASSERT_EQ(item->GetItemState(), COleClientItem::loadedState);
    item->UpdateSizeFromExtent();
    // 5080 by 2540 HIMETRIC is 192 by 96 pixels, so right becomes 50 + 192 = 242 and bottom 40 +
    // 96 = 136, while left and top stay as the control had set them.
    EXPECT_TRUE(item->GetRect() == CRect(50, 40, 242, 136));
    // Given back before TearDown, which ends the container and then expects no leftover
    // references.
    site.reset();
}

// The rectangles the item hands the control's in-place object, recorded on the way.
struct ObjectRects {
    RECT position, clip;
};

// Stands between the item and the control's real in-place object: each call is passed on with its
// result, so the control behaves as it would without the recorder. Only SetObjectRects leaves a
// trace.
class RecordingInPlaceObject final : public ComObject<RecordingInPlaceObject, IOleInPlaceObject> {
public:
    RecordingInPlaceObject(ComPtr<IOleInPlaceObject> inner, std::vector<ObjectRects>& rects)
        : m_inner(std::move(inner)), m_rects(rects) {}
    STDMETHODIMP GetWindow(HWND* phwnd) override { return m_inner->GetWindow(phwnd); }
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override { return m_inner->ContextSensitiveHelp(enter); }
    STDMETHODIMP InPlaceDeactivate() override { return m_inner->InPlaceDeactivate(); }
    STDMETHODIMP UIDeactivate() override { return m_inner->UIDeactivate(); }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override {
        // The rectangles are copied because the pointers belong to the caller. A call with either
        // pointer null is not recorded but still reaches the control.
        if (position && clip) m_rects.push_back({*position, *clip});
        return m_inner->SetObjectRects(position, clip);
    }
    STDMETHODIMP ReactivateAndUndo() override { return m_inner->ReactivateAndUndo(); }

private:
    ComPtr<IOleInPlaceObject> m_inner;
    std::vector<ObjectRects>& m_rects;
};

// An item whose control's in-place object is reached through the recorder.
class RectsItem : public CTestContainer98Item {
public:
    RectsItem(CTestContainer98Doc* doc, std::vector<ObjectRects>& rects)
        : CTestContainer98Item(doc), m_rects(rects) {}

protected:
    // The pointer is exchanged before the base class runs, so whatever goes through
    // m_lpInPlaceObject from then on passes the recorder. The recorder keeps the original object
    // alive through its own reference. With no in-place object there is nothing to wrap.
    void OnActivate() override {
        if (m_lpInPlaceObject)
            m_lpInPlaceObject =
                ComPtr<IOleInPlaceObject>(new RecordingInPlaceObject(m_lpInPlaceObject, m_rects));
        CTestContainer98Item::OnActivate();
    }

private:
    std::vector<ObjectRects>& m_rects;
};

// A view that records the rectangle of every item it is told changed.
class RectsView : public CTestContainer98View {
public:
    std::vector<CRect> updates;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override {
        // An update may come without an item, as a null hint or another kind of object, and is
        // then only passed on. GetRect is read during the notification and copied, so an item
        // reported before and after a move leaves both its old and its new rectangle.
        if (hintObject && hintObject->IsKindOf(RUNTIME_CLASS(CTestContainer98Item)))
            updates.push_back(static_cast<CTestContainer98Item*>(hintObject)->GetRect());
        CTestContainer98View::OnUpdate(sender, hint, hintObject);
    }
};

// The rectangles recorded on the way outlive the container, whose item writes them.
class ItemPosition : public ContainerTest {
protected:
    std::vector<ObjectRects> rects;
};

// The item must pass the rectangle from OnPosRectChange back to the control in a single
// SetObjectRects call, take it as its own, and have the views updated for both the area it leaves
// and the area it enters.
TEST_F(ItemPosition, TheControlMovingItselfGetsItsNewRectangleAsPositionAndClip) {
    RegisterControl(0x110);
    auto* view = new RectsView;
    // The container has to be exchanged before the item is made, because the item is constructed
    // with that container's document.
    UseContainer(new CTestContainer98Doc, view);
    // Constructed directly instead of through CreateItem, since the recording needs this derived
    // class.
    auto* item = new RectsItem(&host().doc(), rects);
    ASSERT_TRUE(item->CreateControl(TestControlClsid(0x110), nullptr, IID_NULL, nullptr));
    ASSERT_TRUE(item->IsInPlaceActive());
    const CRect before = item->GetRect();
    ASSERT_TRUE(before == CRect(0, 0, 96, 96));
    // Activation during creation may already have recorded rectangles and updates; both lists are
    // emptied so that they hold only the effects of the move.
    rects.clear();
    view->updates.clear();

    auto site = SiteInterface<IOleInPlaceSite>(*control().last(), IID_IOleInPlaceSite);
    ASSERT_TRUE(site);
    const RECT larger{10, 20, 250, 180};
    HRESULT hr = site->OnPosRectChange(&larger);
    EXPECT_EQ(hr, S_OK) << Hr(hr);

    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(EqualRect(&rects[0].position, &larger));
    // The clip has to grow with the position: with the old 96 by 96 clip, most of the new 240 by
    // 160 area would stay invisible.
    EXPECT_TRUE(EqualRect(&rects[0].clip, &larger))
        << "clip " << rects[0].clip.left << "," << rects[0].clip.top << "," << rects[0].clip.right << ","
        << rects[0].clip.bottom;
    // Shows that the call went through the recorder to the control itself and did not end in the
    // recorder.
    EXPECT_TRUE(control().last()->called("IOleInPlaceObject::SetObjectRects 10,20,250,180"));
    EXPECT_TRUE(item->GetRect() == larger);
    // The views repaint the old rectangle, then the new one.
    EXPECT_EQ(view->updates, (std::vector<CRect>{before, CRect(larger)}));
}

struct SiteOrderCase {
    const char* name;
    DWORD miscStatus;
    support::CallSequence creation;  // what the control is asked from its creation to its activation
};

class ClientSiteOrder : public ItemCreation, public ::testing::WithParamInterface<SiteOrderCase> {};

TEST_P(ClientSiteOrder, SiteComesBeforeOrAfterTheLoadAsTheControlAsks) {
    TestControlConfig config = SafeConfig();
    config.has.quickActivate = false;
    config.miscStatus = GetParam().miscStatus;
    CTestContainer98Item* item = CreateItem(0x103, config, bag.get());
    ASSERT_TRUE(item);
    EXPECT_TRUE(support::MatchesSequence(control().last()->methodCalls(), GetParam().creation));
}

// The client site before the load when the control asks for it so, else after it.
const support::CallSequence kSiteThenLoad = {{"IObjectSafety::SetInterfaceSafetyOptions"},
                                             {"IProvideClassInfo::GetClassInfo"},
                                             {"IOleObject::GetMiscStatus", "1"},
                                             {"IOleObject::SetClientSite", ""},
                                             {"IPersistPropertyBag::Load", "errorlog"}};
const support::CallSequence kLoadThenSite = {{"IObjectSafety::SetInterfaceSafetyOptions"},
                                             {"IProvideClassInfo::GetClassInfo"},
                                             {"IOleObject::GetMiscStatus", "1"},
                                             {"IPersistPropertyBag::Load", "errorlog"},
                                             {"IOleObject::SetClientSite", ""}};

INSTANTIATE_TEST_SUITE_P(
    MiscStatus, ClientSiteOrder,
    ::testing::Values(
        SiteOrderCase{"SetClientSiteFirst", OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST,
                      Joined({kSiteThenLoad, kHostedByTheFramework, kSinksConnected, kSizedAndActivated})},
        SiteOrderCase{"Plain", OLEMISC_ACTIVATEWHENVISIBLE,
                      Joined({kLoadThenSite, kHostedByTheFramework, kSinksConnected, kSizedAndActivated})}),
    support::CaseName());

// The control reads its property names in the listed order, two that are in the bag and one that
// is not. The missing one gives E_INVALIDARG and an empty value in the record, yet the item is
// still created.
TEST_F(ItemCreation, PropertiesAreLoadedFromTheBagWithAnErrorLog) {
    TestControlConfig config = SafeConfig();
    config.propertyNames = {L"QueryString", L"ActiveBase", L"Missing"};
    CTestContainer98Item* item = CreateItem(0x104, config, bag.get());
    ASSERT_TRUE(item);
    const std::vector<fixtures::PropertyRead> expected = {
        {L"QueryString", S_OK, VT_BSTR, L"needle"},
        {L"ActiveBase", S_OK, VT_BSTR, L"Main"},
        {L"Missing", E_INVALIDARG, VT_EMPTY, L""},
    };
    EXPECT_EQ(control().last()->propertyReads(), expected);
    EXPECT_TRUE(control().last()->called("IPersistPropertyBag::Load errorlog"));
}

struct QuickCase {
    const char* name;
    bool controlReturnsCookies;
    support::CallSequence connections;  // what the container asks of the control's connection points
};

class QuickActivation : public ItemCreation, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(QuickActivation, ControlGetsItsSinksOnceAndNoSeparateClientSite) {
    TestControlConfig config = SafeConfig();
    config.quickActivateReturnsCookies = GetParam().controlReturnsCookies;
    CTestContainer98Item* item = CreateItem(0x105, config, bag.get());
    ASSERT_TRUE(item);
    fixtures::TestControlInstance& c = *control().last();
    // Quick activation hands over the client site: no SetClientSite before or after the load.
    EXPECT_TRUE(
        support::MatchesSequence(c.methodCalls(), Joined({{{"IObjectSafety::SetInterfaceSafetyOptions"},
                                                           {"IProvideClassInfo::GetClassInfo"},
                                                           {"IQuickActivate::QuickActivate"},
                                                           {"IPersistPropertyBag::Load", "errorlog"}},
                                                          kHostedByTheFramework,
                                                          GetParam().connections,
                                                          kSizedAndActivated})));
    EXPECT_EQ(c.eventSinkCount(), 1u);
    EXPECT_EQ(c.propertySinkCount(), 1u);
    EXPECT_NE(c.clientSite(), nullptr);

    ASSERT_TRUE(c.quickActivateSeen().has_value());
    const fixtures::QuickActivateSeen& seen = *c.quickActivateSeen();
    EXPECT_EQ(seen.cbSize, sizeof(void*) == 4 ? 56u : 96u) << "the fields up to the bind host";
    EXPECT_TRUE(seen.clientSite);
    EXPECT_FALSE(seen.adviseSink);
    EXPECT_TRUE(seen.propertyNotifySink);
    EXPECT_TRUE(seen.eventSink);
    EXPECT_TRUE(seen.bindHost);
    EXPECT_FALSE(seen.font);
    EXPECT_EQ(seen.ambientFlags, 0u);
    EXPECT_EQ(seen.foreColor, 0u);
    EXPECT_EQ(seen.backColor, 0u);
    EXPECT_EQ(seen.lcid, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cookies, QuickActivation,
                         ::testing::Values(QuickCase{"FromControl", true, {}},
                                           QuickCase{"None", false, kSinksConnected}),
                         support::CaseName());

struct ActivationCase {
    const char* name;
    DWORD miscStatus;
    COleClientItem::ItemState state;
};

class ActivationWhenVisible : public ItemCreation, public ::testing::WithParamInterface<ActivationCase> {};

// The state of the item, the state of the control and the recorded verb must agree.
// OLEMISC_IGNOREACTIVATEWHENVISIBLE wins over OLEMISC_ACTIVATEWHENVISIBLE when both are set, so
// that case ends in loadedState.
TEST_P(ActivationWhenVisible, OnlyControlsThatAskAreActivatedInPlace) {
    TestControlConfig config;
    config.miscStatus = GetParam().miscStatus;
    CTestContainer98Item* item = CreateItem(0x106, config);
    ASSERT_TRUE(item);
    const bool active = GetParam().state == COleClientItem::activeState;
    EXPECT_EQ(item->GetItemState(), GetParam().state);
    EXPECT_EQ(control().last()->inPlaceActive(), active);
    // Verb -5 is OLEIVERB_INPLACEACTIVATE, which activates without taking the UI; hence
    // activeState and not activeUIState.
    EXPECT_EQ(control().last()->called("IOleObject::DoVerb -5"), active);
}

INSTANTIATE_TEST_SUITE_P(
    MiscStatus, ActivationWhenVisible,
    ::testing::Values(
        ActivationCase{"ActivateWhenVisible", OLEMISC_ACTIVATEWHENVISIBLE, COleClientItem::activeState},
        ActivationCase{"NotAsked", OLEMISC_SETCLIENTSITEFIRST, COleClientItem::loadedState},
        ActivationCase{"IgnoreHonoured", OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_IGNOREACTIVATEWHENVISIBLE,
                       COleClientItem::loadedState}),
    support::CaseName());

struct InitNewCase {
    const char* name;
    // Chooses the one persistence interface the control offers: IPersistStreamInit when true,
    // IPersistStorage when false.
    bool streamInit;
    HRESULT initNewResult;
    HRESULT created;
    const char* initCall;
};

class NewState : public ItemCreation, public ::testing::WithParamInterface<InitNewCase> {};

// Without a bag the item has to call InitNew on whichever interface exists. E_NOTIMPL from the
// stream version counts as nothing to initialise and creation goes on, while E_FAIL ends it and
// becomes the result.
TEST_P(NewState, ControlWithoutDataStartsNew) {
    TestControlConfig config;
    config.has.persistStreamInit = GetParam().streamInit;
    config.has.persistStorage = !GetParam().streamInit;
    config.initNewStreamResult = GetParam().initNewResult;
    RegisterControl(0x107, config);
    // Goes to the host directly because one case is meant to fail and its HRESULT is what the test
    // compares.
    auto [hr, item] = host().create(TestControlClsid(0x107));
    EXPECT_EQ(hr, GetParam().created) << Hr(hr);
    EXPECT_TRUE(control().last()->called(GetParam().initCall));
}

INSTANTIATE_TEST_SUITE_P(
    Persistence, NewState,
    ::testing::Values(InitNewCase{"StreamNotImplemented", true, E_NOTIMPL, S_OK,
                                  "IPersistStreamInit::InitNew"},
                      InitNewCase{"StreamFails", true, E_FAIL, E_FAIL, "IPersistStreamInit::InitNew"},
                      InitNewCase{"Storage", false, S_OK, S_OK, "IPersistStorage::InitNew"}),
    support::CaseName());

struct FailureCase {
    const char* name;
    // A plain function pointer, so the lambdas in the list of cases must not capture anything.
    void (*configure)(TestControlConfig&);
    // A failing load needs a bag; without data the control would be started through InitNew and
    // loadResult would never matter.
    bool withBag;
};

class CreationFailure : public ItemCreation, public ::testing::WithParamInterface<FailureCase> {};

// Each case breaks a different step, but the caller sees the same E_FAIL, even where the load
// itself answered E_UNEXPECTED. Whatever was built up to that step has to be undone: the item, its
// place in the tab order, the control and the references to the bag.
TEST_P(CreationFailure, LeavesNoItemAndNoControl) {
    TestControlConfig config = SafeConfig();
    GetParam().configure(config);
    RegisterControl(0x108, config);
    auto [hr, item] = GetParam().withBag ? host().create(TestControlClsid(0x108), IID_IPropertyBag, bag.get())
                                         : host().create(TestControlClsid(0x108));
    EXPECT_EQ(hr, E_FAIL) << Hr(hr);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(host().itemCount(), 0u);
    EXPECT_EQ(host().doc().NextItemInTabOrder(nullptr), nullptr);
    // One instance proves that the control had really been made, so the release check below is not
    // passed merely because nothing existed.
    ASSERT_EQ(control().instances().size(), 1u);
    EXPECT_TRUE(control().allReleased());
    EXPECT_EQ(bagHeldElsewhere(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CreationFailure,
    ::testing::Values(
        FailureCase{"NoDefaultInterface", [](TestControlConfig& c) { c.defaultInterface = false; }, false},
        FailureCase{"BagWithoutPropertyBagPersistence",
                    [](TestControlConfig& c) { c.has.persistPropertyBag = false; }, true},
        FailureCase{"NoViewObject", [](TestControlConfig& c) { c.has.viewObject = false; }, false},
        FailureCase{"LoadFails", [](TestControlConfig& c) { c.loadResult = E_UNEXPECTED; }, true},
        FailureCase{"QuickActivationFailsThenLoadFails",
                    [](TestControlConfig& c) {
                        c.quickActivateResult = E_FAIL;
                        c.loadResult = E_FAIL;
                    },
                    true}),
    support::CaseName());

// No class is registered under this number, so creation stops before any control exists. The
// caller gets the general E_FAIL, and the document must not keep an entry for the item.
TEST_F(ItemCreation, ClassThatNamesNothingFailsWithoutItem) {
    auto [hr, item] = host().create(TestControlClsid(0x1FF));
    EXPECT_EQ(hr, E_FAIL) << Hr(hr);
    EXPECT_EQ(host().itemCount(), 0u);
    EXPECT_EQ(host().doc().NextItemInTabOrder(nullptr), nullptr);
}

TEST_F(ItemCreation, MissingEventInterfaceIsNoError) {
    TestControlConfig config;
    // The control names no default event source, so the item has no interface to connect to and
    // reports IID_NULL. The property sink is a separate connection and must still be made.
    config.defaultSource = false;
    config.has.quickActivate = false;
    CTestContainer98Item* item = CreateItem(0x109, config);
    ASSERT_TRUE(item);
    EXPECT_TRUE(IsEqualIID(item->GetEventInterface(), IID_NULL));
    EXPECT_EQ(control().last()->eventSinkCount(), 0u);
    EXPECT_EQ(control().last()->propertySinkCount(), 1u);
}

// Safety: the page's data reaches only controls that are safe for it.
struct SafetyCase {
    const char* name;
    unsigned classNumber;  // one class per case: a category mark is seen by every process
    bool objectSafety;
    // Plays no part when objectSafety is false, because the control then has no IObjectSafety to
    // answer through.
    HRESULT safetyAnswer;
    bool categoryMark;
    bool created;
};

class InitialisationSafety : public ItemCreation, public ::testing::WithParamInterface<SafetyCase> {};

TEST_P(InitialisationSafety, PageDataReachesOnlySafeControls) {
    const CLSID clsid = TestControlClsid(GetParam().classNumber);
    TestControlConfig config;
    config.has.objectSafety = GetParam().objectSafety;
    config.setSafetyResult = GetParam().safetyAnswer;
    RegisterControl(GetParam().classNumber, config);
    std::optional<fixtures::SafeForInitializingMark> mark;
    if (GetParam().categoryMark) {
        mark.emplace(clsid);
        ASSERT_EQ(mark->result(), S_OK) << Hr(mark->result());
    }
    auto [hr, item] = host().create(clsid, IID_IPropertyBag, bag.get());
    EXPECT_EQ(hr, GetParam().created ? S_OK : E_FAIL) << Hr(hr);
    EXPECT_EQ(host().itemCount(), GetParam().created ? 1u : 0u);
    fixtures::TestControlInstance& c = *control().last();
    EXPECT_EQ(c.called("IPersistPropertyBag::Load errorlog"), GetParam().created);
    if (!GetParam().created) {
        EXPECT_TRUE(c.destroyed());
        EXPECT_EQ(c.refCount(), 0u);
        // Refused before its creation goes on: asked at most for its safety, then closed.
        support::CallSequence refused = {{"IOleObject::Close", "1"}};
        if (GetParam().objectSafety)
            refused.insert(refused.begin(), support::ExpectedCall("IObjectSafety::SetInterfaceSafetyOptions",
                                                                  "IPersistPropertyBag 0x2 0x2"));
        EXPECT_TRUE(support::MatchesSequence(c.methodCalls(), refused));
    }
    if (GetParam().objectSafety && !GetParam().categoryMark) {
        EXPECT_TRUE(c.called("IObjectSafety::SetInterfaceSafetyOptions IPersistPropertyBag 0x2 0x2"));
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, InitialisationSafety,
                         ::testing::Values(SafetyCase{"Unmarked", 0x2A1, false, S_OK, false, false},
                                           SafetyCase{"ObjectSafetyAccepts", 0x2A2, true, S_OK, false, true},
                                           SafetyCase{"ObjectSafetyRefuses", 0x2A3, true, E_NOINTERFACE,
                                                      false, false},
                                           SafetyCase{"Category", 0x2A4, false, S_OK, true, true}),
                         support::CaseName());

// Teardown: Delete(TRUE) closes the control, ends both connections and releases everything.
struct TeardownCase {
    const char* name;
    bool quickActivate;
};

class ItemTeardown : public ItemCreation, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(ItemTeardown, DeleteClosesUnadvisesAndReleasesTheControl) {
    TestControlConfig config;
    config.has.quickActivate = GetParam().quickActivate;
    CTestContainer98Item* item = CreateItem(0x10A, config);
    ASSERT_TRUE(item);
    fixtures::TestControlInstance& c = *control().last();
    ASSERT_EQ(c.eventSinkCount(), 1u);
    ASSERT_EQ(c.propertySinkCount(), 1u);
    const size_t before = c.methodCalls().size();

    item->Delete(TRUE);

    const auto all = c.methodCalls();
    const std::vector<std::string> calls(all.begin() + long(before), all.end());
    // The item closes without saving and ends both connections, the framework then its own.
    EXPECT_TRUE(support::MatchesSequence(
        calls, {{"IOleObject::Close", "1"},
                {"IConnectionPointContainer::FindConnectionPoint", "DTestControlEvents"},
                {"IConnectionPoint::Unadvise", "DTestControlEvents 1"},
                {"IConnectionPointContainer::FindConnectionPoint", "IPropertyNotifySink"},
                {"IConnectionPoint::Unadvise", "IPropertyNotifySink 2"},
                {"IOleObject::Unadvise", "1"},
                {"IViewObject::SetAdvise", "1"},
                {"IOleObject::Close", "1"}}));
    EXPECT_TRUE(c.destroyed());
    EXPECT_EQ(c.refCount(), 0u);
    EXPECT_EQ(host().itemCount(), 0u);
    EXPECT_EQ(host().doc().NextItemInTabOrder(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Connections, ItemTeardown,
                         ::testing::Values(TeardownCase{"Advised", false},
                                           TeardownCase{"QuickActivated", true}),
                         support::CaseName());

}  // namespace
