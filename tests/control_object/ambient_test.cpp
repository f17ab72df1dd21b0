// Ambient properties a control reads through its site's IDispatch, and the defaults it falls
// back on when the container has none.
#include <gtest/gtest.h>

#include <string>

#include "control_host.h"
#include "hresult_text.h"

using support::Hr;

namespace control_object_test {
namespace {

constexpr OLE_COLOR kSystemWindow = 0x80000000u | COLOR_WINDOW;
constexpr OLE_COLOR kSystemWindowText = 0x80000000u | COLOR_WINDOWTEXT;

class Ambients : public ControlTest {};

TEST_F(Ambients, WithoutAnAmbientDispatchTheDefaultsHold) {
    ComPtr<fixtures::TestSite> site(new fixtures::TestSite(host_.get(), kPosition, false));
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);

    ASSERT_EQ(Hr(object->SetClientSite(site.get())), Hr(S_OK));

    const control_probe::Ambients& a = record().ambients;
    EXPECT_TRUE(a.userMode);
    EXPECT_FALSE(a.uiDead);
    EXPECT_TRUE(a.showHatching);
    EXPECT_TRUE(a.showGrabHandles);
    EXPECT_TRUE(a.autoClip);
    EXPECT_FALSE(a.messageReflect);
    EXPECT_EQ(a.backColor, kSystemWindow);
    EXPECT_EQ(a.foreColor, kSystemWindowText);
    EXPECT_FALSE(a.hasFont);
    EXPECT_STREQ(a.displayName, "");
}

TEST_F(Ambients, TheContainersValuesAreReadWhenTheSiteComesAndWhenTheyChange) {
    ComPtr<AmbientSite> site(new AmbientSite(host_.get(), kPosition));
    site->Set(DISPID_AMBIENT_USERMODE, Variant::Bool(false));
    site->Set(DISPID_AMBIENT_UIDEAD, Variant::Bool(true));
    site->Set(DISPID_AMBIENT_SHOWHATCHING, Variant::Bool(false));
    site->Set(DISPID_AMBIENT_SHOWGRABHANDLES, Variant::Bool(false));
    site->Set(DISPID_AMBIENT_AUTOCLIP, Variant::Bool(false));
    site->Set(DISPID_AMBIENT_MESSAGEREFLECT, Variant::Bool(true));
    site->Set(DISPID_AMBIENT_BACKCOLOR, Variant::Long(RGB(1, 2, 3)));
    site->Set(DISPID_AMBIENT_FORECOLOR, Variant::Text(L"263172"));  // converted: RGB(4, 5, 4)
    site->Set(DISPID_AMBIENT_DISPLAYNAME, Variant::Text(L"Query"));
    FONTDESC description{sizeof(FONTDESC),
                         const_cast<LPOLESTR>(L"Arial"),
                         {{80000, 0}},
                         400,
                         ANSI_CHARSET,
                         FALSE,
                         FALSE,
                         FALSE};
    ComPtr<IDispatch> font;
    ASSERT_EQ(Hr(OleCreateFontIndirect(&description, IID_IDispatch, font.put_void())), Hr(S_OK));
    Variant fontValue;
    V_VT(fontValue.put()) = VT_DISPATCH;
    V_DISPATCH(fontValue.get()) = font.get();
    font->AddRef();
    site->Set(DISPID_AMBIENT_FONT, std::move(fontValue));
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);

    ASSERT_EQ(Hr(object->SetClientSite(site.get())), Hr(S_OK));

    const control_probe::Ambients& a = record().ambients;
    EXPECT_FALSE(a.userMode);
    EXPECT_TRUE(a.uiDead);
    EXPECT_FALSE(a.showHatching);
    EXPECT_FALSE(a.showGrabHandles);
    EXPECT_FALSE(a.autoClip);
    EXPECT_TRUE(a.messageReflect);
    EXPECT_EQ(a.backColor, RGB(1, 2, 3));
    EXPECT_EQ(a.foreColor, OLE_COLOR(263172));
    EXPECT_TRUE(a.hasFont);
    EXPECT_STREQ(a.displayName, "Query");

    site->Set(DISPID_AMBIENT_DISPLAYNAME, Variant::Text(L"Changed"));
    ComPtr<IOleControl> control = object.query<IOleControl>(IID_IOleControl);
    ASSERT_TRUE(control);
    ASSERT_EQ(Hr(control->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME)), Hr(S_OK));
    EXPECT_EQ(record().ambientChanges, 1);
    EXPECT_EQ(record().lastAmbientChange, DISPID_AMBIENT_DISPLAYNAME);
    EXPECT_STREQ(record().ambients.displayName, "Changed");

    object->SetClientSite(nullptr);
}

TEST_F(Ambients, AValueThatDoesNotConvertFallsBackToTheDefault) {
    ComPtr<AmbientSite> site(new AmbientSite(host_.get(), kPosition));
    site->Set(DISPID_AMBIENT_USERMODE, Variant::Text(L"not a truth value"));
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());
    EXPECT_TRUE(record().ambients.userMode);
    object->SetClientSite(nullptr);
}

}  // namespace
}  // namespace control_object_test
