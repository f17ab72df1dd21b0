// In-place activation of a framework control in the bare test site: what the site is asked,
// where the window goes, which verbs the control answers and how.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_sequence.h"
#include "case_name.h"
#include "control_host.h"
#include "hresult_text.h"
#include "marker.h"

using support::Hr;
using Calls = std::vector<std::string>;

namespace control_object_test {
namespace {

class Activation : public ControlTest {
protected:
    ComPtr<fixtures::TestSite> site_{new fixtures::TestSite(host_.get(), kPosition, false)};
};

TEST_F(Activation, InPlaceActivationAsksTheSiteInOrderAndPutsTheWindowAtThePosition) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    ASSERT_EQ(Hr(object->SetClientSite(site_.get())), Hr(S_OK));

    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));

    EXPECT_EQ(site_->calls,
              (Calls{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow", "GetWindowContext"}));
    HWND window = OuterWindow(object.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host_.get()) << "a clipping container without reflection needs no reflector";
    RECT placed{};
    GetWindowRect(window, &placed);
    MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(EqualRect(&placed, &kPosition));
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);

    site_->calls.clear();
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    EXPECT_EQ(site_->calls, Calls{"OnUIActivate"});
    EXPECT_EQ(GetFocus(), window);

    site_->calls.clear();
    ASSERT_EQ(Hr(object->Close(OLECLOSE_NOSAVE)), Hr(S_OK));
    EXPECT_EQ(site_->calls, (Calls{"OnUIDeactivate", "OnInPlaceDeactivate"}));
    EXPECT_FALSE(IsWindow(window)) << "closing ends the window";
}

TEST_F(Activation, ObjectRectsMoveTheWindow) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site_.get());
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    ComPtr<IOleInPlaceObject> inPlace = object.query<IOleInPlaceObject>(IID_IOleInPlaceObject);
    ASSERT_TRUE(inPlace);
    const RECT moved{40, 30, 100, 90};

    ASSERT_EQ(Hr(inPlace->SetObjectRects(&moved, &moved)), Hr(S_OK));

    RECT placed{};
    GetWindowRect(OuterWindow(object.get()), &placed);
    MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(EqualRect(&placed, &moved));
    object->Close(OLECLOSE_NOSAVE);
}

TEST_F(Activation, DeactivationHidesTheWindowAndReactivationShowsTheSameOne) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site_.get());
    object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition);
    HWND window = OuterWindow(object.get());
    ComPtr<IOleInPlaceObject> inPlace = object.query<IOleInPlaceObject>(IID_IOleInPlaceObject);
    ASSERT_TRUE(inPlace);
    site_->calls.clear();

    ASSERT_EQ(Hr(inPlace->InPlaceDeactivate()), Hr(S_OK));
    EXPECT_EQ(site_->calls, (Calls{"OnUIDeactivate", "OnInPlaceDeactivate"}));
    EXPECT_FALSE(IsWindowVisible(window));
    HWND none = support::Marker<HWND>();
    EXPECT_EQ(Hr(inPlace->GetWindow(&none)), Hr(S_OK)) << "the window stays for a later activation";

    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_SHOW, nullptr, site_.get(), 0, host_.get(), &kPosition)), Hr(S_OK));
    EXPECT_EQ(OuterWindow(object.get()), window);
    EXPECT_TRUE(IsWindowVisible(window));
    object->Close(OLECLOSE_NOSAVE);
}

struct VerbCase {
    const char* name;
    LONG verb;
    HRESULT answer;
    bool uiActive;
    bool visible;
};

class Verbs : public Activation, public ::testing::WithParamInterface<VerbCase> {};

TEST_P(Verbs, AnswerAndActivationState) {
    const VerbCase& c = GetParam();
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site_.get());
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    site_->calls.clear();

    EXPECT_EQ(Hr(object->DoVerb(c.verb, nullptr, site_.get(), 0, host_.get(), &kPosition)), Hr(c.answer));

    // The verb's one report to the site, when it brings the user interface, and nothing else.
    EXPECT_TRUE(support::MatchesSequence(
        site_->calls, c.uiActive ? support::CallSequence{{"OnUIActivate", ""}} : support::CallSequence{}));
    EXPECT_EQ(IsWindowVisible(OuterWindow(object.get())) != FALSE, c.visible);
    object->Close(OLECLOSE_NOSAVE);
}

INSTANTIATE_TEST_SUITE_P(
    ControlObject, Verbs,
    ::testing::Values(VerbCase{"Primary", OLEIVERB_PRIMARY, S_OK, true, true},
                      VerbCase{"Show", OLEIVERB_SHOW, S_OK, true, true},
                      VerbCase{"UIActivate", OLEIVERB_UIACTIVATE, S_OK, true, true},
                      VerbCase{"InPlaceActivate", OLEIVERB_INPLACEACTIVATE, S_OK, false, true},
                      VerbCase{"Hide", OLEIVERB_HIDE, S_OK, false, false},
                      VerbCase{"PropertiesWithoutPages", OLEIVERB_PROPERTIES, E_NOTIMPL, false, true},
                      VerbCase{"Open", OLEIVERB_OPEN, E_NOTIMPL, false, true},
                      VerbCase{"UnknownNegative", -100, E_NOTIMPL, false, true},
                      VerbCase{"UnknownPositive", 7, OLEOBJ_S_INVALIDVERB, true, true}),
    support::CaseName());

TEST_F(Activation, ActivationWithoutAClientSiteIsRefused) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    EXPECT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, host_.get(), &kPosition)),
              Hr(E_UNEXPECTED));
}

TEST_F(Activation, RegistryAnswersMiscStatusAndUserType) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    DWORD status = support::Marker<DWORD>();
    ASSERT_EQ(Hr(object->GetMiscStatus(DVASPECT_CONTENT, &status)), Hr(S_OK));
    EXPECT_EQ(status, LibraryRegistration::kMiscStatus);
    LPOLESTR type = nullptr;
    ASSERT_EQ(Hr(object->GetUserType(USERCLASSTYPE_FULL, &type)), Hr(S_OK));
    EXPECT_STREQ(type, L"Painting Test Control");
    CoTaskMemFree(type);
    CLSID clsid = CLSID_NULL;
    ASSERT_EQ(Hr(object->GetUserClassID(&clsid)), Hr(S_OK));
    EXPECT_TRUE(IsEqualCLSID(clsid, control_probe::kPaintingClsid));
}

struct UnregisteredTypeCase {
    const char* name;
    const CLSID* clsid;
    DWORD form;
    HRESULT expected;
    const wchar_t* type;  // null: none answered
};

class UnregisteredUserType : public Activation, public ::testing::WithParamInterface<UnregisteredTypeCase> {};

// A class the registry no longer names (created while it did) takes its user type from the
// module's string, when it names one.
TEST_P(UnregisteredUserType, ComesFromTheModulesStringWhenTheControlNamesOne) {
    const UnregisteredTypeCase& c = GetParam();
    ComPtr<IOleObject> object = Create(*c.clsid);
    ASSERT_TRUE(object);
    wchar_t key[48] = L"CLSID\\";
    StringFromGUID2(*c.clsid, key + 6, 40);
    ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, key), ERROR_SUCCESS);
    LPOLESTR registered = nullptr;
    ASSERT_TRUE(FAILED(OleRegGetUserType(*c.clsid, c.form, &registered))) << "the registry has no user type";
    LPOLESTR type = support::Marker<LPOLESTR>();
    EXPECT_EQ(Hr(object->GetUserType(c.form, &type)), Hr(c.expected));
    if (c.type)
        EXPECT_STREQ(type, c.type);
    else
        EXPECT_EQ(type, nullptr);
    if (SUCCEEDED(c.expected)) CoTaskMemFree(type);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, UnregisteredUserType,
    ::testing::Values(UnregisteredTypeCase{"FullName", &control_probe::kPaintingClsid, USERCLASSTYPE_FULL,
                                           S_OK, L"Painting Control"},
                      UnregisteredTypeCase{"ShortName", &control_probe::kPaintingClsid, USERCLASSTYPE_SHORT,
                                           S_OK, L"Painting Control"},
                      UnregisteredTypeCase{"NoStringOfItsOwn", &control_probe::kButtonClsid,
                                           USERCLASSTYPE_FULL, REGDB_E_CLASSNOTREG, nullptr}),
    support::CaseName());

TEST_F(Activation, ExtentRoundTripsInHimetricAndTellsAnActiveSite) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    SIZEL extent{5080, 2540};
    ASSERT_EQ(Hr(object->SetExtent(DVASPECT_CONTENT, &extent)), Hr(S_OK));
    SIZEL read{LONG(support::kMarkerValue), LONG(support::kMarkerValue)};
    ASSERT_EQ(Hr(object->GetExtent(DVASPECT_CONTENT, &read)), Hr(S_OK));
    EXPECT_EQ(read.cx, 5080);
    EXPECT_EQ(read.cy, 2540);
    ComPtr<IViewObject2> view = object.query<IViewObject2>(IID_IViewObject2);
    ASSERT_TRUE(view);
    SIZEL viewed{};
    ASSERT_EQ(Hr(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &viewed)), Hr(S_OK));
    EXPECT_EQ(viewed.cx, 5080);
    EXPECT_EQ(Hr(object->SetExtent(DVASPECT_ICON, &extent)), Hr(DV_E_DVASPECT));

    object->SetClientSite(site_.get());
    object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition);
    site_->calls.clear();
    SIZEL larger{7620, 5080};
    ASSERT_EQ(Hr(object->SetExtent(DVASPECT_CONTENT, &larger)), Hr(S_OK));
    EXPECT_EQ(site_->calls, Calls{"OnPosRectChange"});
    object->Close(OLECLOSE_NOSAVE);
}

struct KeyCase {
    const char* name;
    const CLSID* clsid;
    WPARAM key;
    bool uiDead;
    HRESULT answer;
};

class Accelerators : public Activation, public ::testing::WithParamInterface<KeyCase> {};

// The button control takes Enter in its PreTranslateMessage; the painting control takes nothing.
TEST_P(Accelerators, ReachPreTranslateMessageUnlessTheContainersInterfaceIsDead) {
    const KeyCase& c = GetParam();
    ComPtr<AmbientSite> site(new AmbientSite(host_.get(), kPosition));
    site->Set(DISPID_AMBIENT_UIDEAD, Variant::Bool(c.uiDead));
    ComPtr<IOleObject> object = Create(*c.clsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());
    ComPtr<IOleInPlaceActiveObject> active =
        object.query<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
    ASSERT_TRUE(active);
    MSG key{nullptr, WM_KEYDOWN, c.key, 0, 0, {}};

    EXPECT_EQ(Hr(active->TranslateAccelerator(&key)), Hr(c.answer));
    object->SetClientSite(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ControlObject, Accelerators,
    ::testing::Values(KeyCase{"NotTaken", &control_probe::kPaintingClsid, VK_RETURN, false, S_FALSE},
                      KeyCase{"Taken", &control_probe::kButtonClsid, VK_RETURN, false, S_OK},
                      KeyCase{"OtherKey", &control_probe::kButtonClsid, VK_TAB, false, S_FALSE},
                      KeyCase{"InterfaceDead", &control_probe::kButtonClsid, VK_RETURN, true, S_FALSE}),
    support::CaseName());

TEST_F(Activation, ControlInfoHasNoMnemonics) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    ComPtr<IOleControl> control = object.query<IOleControl>(IID_IOleControl);
    ASSERT_TRUE(control);
    CONTROLINFO info;
    info.cAccel = support::Marker<USHORT>();
    ASSERT_EQ(Hr(control->GetControlInfo(&info)), Hr(S_OK));
    EXPECT_EQ(info.cb, sizeof info);
    EXPECT_EQ(info.cAccel, 0);
    EXPECT_EQ(info.hAccel, nullptr);
}

}  // namespace
}  // namespace control_object_test
