// Whether a reflector window sits between the container's window and the control's, by the
// container's AutoClip and MessageReflect and by the control's kind, and what it reflects.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "control_host.h"
#include "framework/control/reflector.h"
#include "hresult_text.h"

using support::Hr;

namespace control_object_test {
namespace {

enum class Ambient { none, yes, no };

struct ReflectorCase {
    const char* name;
    const CLSID* clsid;
    Ambient autoClip, messageReflect;
    bool reflector;
};

class Reflector : public ControlTest, public ::testing::WithParamInterface<ReflectorCase> {
protected:
    ComPtr<AmbientSite> SiteFor(const ReflectorCase& c) {
        ComPtr<AmbientSite> site(new AmbientSite(host_.get(), kPosition));
        if (c.autoClip != Ambient::none)
            site->Set(DISPID_AMBIENT_AUTOCLIP, Variant::Bool(c.autoClip == Ambient::yes));
        if (c.messageReflect != Ambient::none)
            site->Set(DISPID_AMBIENT_MESSAGEREFLECT, Variant::Bool(c.messageReflect == Ambient::yes));
        return site;
    }
};

HWND ControlWindow(IOleObject* object) {
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
    HWND window = nullptr;
    if (inPlace) inPlace->GetWindow(&window);
    return window;
}

TEST_P(Reflector, SitsBetweenTheContainerAndTheControlWhenNeeded) {
    const ReflectorCase& c = GetParam();
    ComPtr<AmbientSite> site = SiteFor(c);
    ComPtr<IOleObject> object = Create(*c.clsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());

    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));

    HWND control = ControlWindow(object.get());
    ASSERT_NE(control, nullptr);
    HWND parent = GetParent(control);
    EXPECT_EQ(parent != host_.get(), c.reflector);
    EXPECT_EQ(OuterWindow(object.get()), c.reflector ? parent : control);
    EXPECT_EQ(GetParent(OuterWindow(object.get())), host_.get());
    RECT outer{};
    GetWindowRect(OuterWindow(object.get()), &outer);
    MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&outer), 2);
    EXPECT_TRUE(EqualRect(&outer, &kPosition)) << "the site clips at the position";
    EXPECT_TRUE(IsWindowVisible(control));
    object->Close(OLECLOSE_NOSAVE);
    EXPECT_FALSE(IsWindow(parent) && parent != host_.get()) << "the reflector ends with the control";
}

INSTANTIATE_TEST_SUITE_P(
    ControlObject, Reflector,
    ::testing::Values(
        ReflectorCase{"PlainWithoutAmbients", &control_probe::kPaintingClsid, Ambient::none, Ambient::none,
                      false},
        ReflectorCase{"PlainNotClipped", &control_probe::kPaintingClsid, Ambient::no, Ambient::yes, true},
        ReflectorCase{"PlainClippedNotReflected", &control_probe::kPaintingClsid, Ambient::yes, Ambient::no,
                      false},
        ReflectorCase{"SubclassedWithoutAmbients", &control_probe::kButtonClsid, Ambient::none, Ambient::none,
                      true},
        ReflectorCase{"SubclassedReflected", &control_probe::kButtonClsid, Ambient::yes, Ambient::yes, false},
        ReflectorCase{"SubclassedReflectedNotClipped", &control_probe::kButtonClsid, Ambient::no,
                      Ambient::yes, true}),
    support::CaseName());

class Reflection : public ControlTest {};

TEST_F(Reflection, AButtonsClickReachesTheSubclassedControlAsOcmCommand) {
    ComPtr<fixtures::TestSite> site(new fixtures::TestSite(host_.get(), kPosition, false));
    ComPtr<IOleObject> object = Create(control_probe::kButtonClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    HWND button = ControlWindow(object.get());
    ASSERT_NE(button, nullptr);
    const LONG before = record().ocmCommands;

    SendMessageA(button, BM_CLICK, 0, 0);

    EXPECT_EQ(record().ocmCommands, before + 1);
    EXPECT_EQ(HIWORD(record().lastOcmCommand), BN_CLICKED);
    object->Close(OLECLOSE_NOSAVE);
}

TEST_F(Reflection, ObjectRectsPutTheReflectorAtTheClipAndTheControlAtItsOffsetInside) {
    ComPtr<fixtures::TestSite> site(new fixtures::TestSite(host_.get(), kPosition, false));
    ComPtr<IOleObject> object = Create(control_probe::kButtonClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    ComPtr<IOleInPlaceObject> inPlace = object.query<IOleInPlaceObject>(IID_IOleInPlaceObject);
    ASSERT_TRUE(inPlace);
    const RECT position{20, 30, 120, 80}, clip{40, 35, 100, 70};

    ASSERT_EQ(Hr(inPlace->SetObjectRects(&position, &clip)), Hr(S_OK));

    HWND button = ControlWindow(object.get());
    HWND reflector = GetParent(button);
    ASSERT_NE(reflector, host_.get());
    RECT placed{};
    GetWindowRect(reflector, &placed);
    MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(EqualRect(&placed, &clip));
    GetWindowRect(button, &placed);
    MapWindowPoints(nullptr, reflector, reinterpret_cast<POINT*>(&placed), 2);
    const RECT inside{-20, -5, 80, 45};
    EXPECT_TRUE(EqualRect(&placed, &inside));
    object->Close(OLECLOSE_NOSAVE);
}

TEST(ReflectedMessages, AreTheNotificationsAParentGets) {
    for (UINT message : {WM_COMMAND, WM_NOTIFY, WM_PARENTNOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM,
                         WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM, WM_HSCROLL, WM_VSCROLL, WM_CTLCOLORBTN,
                         WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC, WM_CTLCOLORLISTBOX})
        EXPECT_TRUE(CReflectorWnd::IsReflected(message)) << message;
    for (UINT message : {WM_PAINT, WM_SIZE, WM_KEYDOWN, WM_LBUTTONDOWN, WM_SETFOCUS})
        EXPECT_FALSE(CReflectorWnd::IsReflected(message)) << message;
}

}  // namespace
}  // namespace control_object_test
