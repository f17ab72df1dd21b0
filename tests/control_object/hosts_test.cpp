// The controls in Wine's own control host, and the library's lifetime: released controls let
// it be unloaded.
#include <gtest/gtest.h>

#include <string>

#include "control_host.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "window_pixels.h"

using support::Hr;

namespace control_object_test {
namespace {

// Wine's atl with its control-hosting window class registered.
class AtlHost {
public:
    AtlHost() : atl_(LoadLibraryA("atl.dll")) {
        auto init = reinterpret_cast<BOOL(WINAPI*)()>(
            reinterpret_cast<void*>(atl_ ? GetProcAddress(atl_.get(), "AtlAxWinInit") : nullptr));
        ready_ = init && init();
    }
    bool ready() const { return ready_; }
    // A host window for the class, as a child of parent.
    OwnedWindow Host(const CLSID& clsid, HWND parent, const RECT& position) const {
        wchar_t text[40] = {};
        StringFromGUID2(clsid, text, 40);
        return OwnedWindow(CreateWindowExW(0, L"AtlAxWin", text, WS_CHILD | WS_VISIBLE, position.left,
                                           position.top, position.right - position.left,
                                           position.bottom - position.top, parent, nullptr, atl_.get(),
                                           nullptr));
    }

private:
    LoadedModule atl_;
    bool ready_ = false;
};

class AtlHosting : public ControlTest {};

TEST_F(AtlHosting, HostsTheControlActiveInPlaceAndPaintingAndReleasesItWithItsWindow) {
    AtlHost atl;
    ASSERT_TRUE(atl.ready());
    OwnedWindow hostWindow = atl.Host(control_probe::kPaintingClsid, host_.get(), kPosition);
    ASSERT_TRUE(hostWindow);
    ASSERT_EQ(record().liveControls, 1);
    HWND control = GetWindow(hostWindow.get(), GW_CHILD);
    ASSERT_NE(control, nullptr) << "the control is active in place in atl's window";
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    EXPECT_STREQ(className, "AfxOleControl");
    EXPECT_TRUE(IsWindowVisible(control));
    UpdateWindow(host_.get());

    fixtures::WindowPixels pixels = fixtures::WindowPixels::Shown(host_.get());
    RECT inside{};
    GetClientRect(control, &inside);
    MapWindowPoints(control, host_.get(), reinterpret_cast<POINT*>(&inside), 2);
    EXPECT_GT(inside.right - inside.left, 0);
    EXPECT_EQ(pixels.Count(control_probe::kPaintColour, inside),
              (inside.right - inside.left) * (inside.bottom - inside.top));

    hostWindow.reset();
    EXPECT_EQ(record().liveControls, 0);
    EXPECT_FALSE(IsWindow(control));
}

TEST_F(AtlHosting, HostsASubclassedControlThatGetsItsNotifications) {
    AtlHost atl;
    ASSERT_TRUE(atl.ready());
    OwnedWindow hostWindow = atl.Host(control_probe::kButtonClsid, host_.get(), kPosition);
    ASSERT_TRUE(hostWindow);
    HWND button = FindWindowExA(hostWindow.get(), nullptr, "Button", nullptr);
    if (!button) button = FindWindowExA(GetWindow(hostWindow.get(), GW_CHILD), nullptr, "Button", nullptr);
    ASSERT_NE(button, nullptr);
    const LONG before = record().ocmCommands;

    SendMessageA(button, BM_CLICK, 0, 0);

    EXPECT_EQ(record().ocmCommands, before + 1);
    hostWindow.reset();
    EXPECT_EQ(record().liveControls, 0);
}

class Lifetime : public ControlTest {};

TEST_F(Lifetime, ALiveControlKeepsTheLibraryAndItsReleaseLetsItUnload) {
    ComPtr<fixtures::TestSite> site(new fixtures::TestSite(host_.get(), kPosition, false));
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());
    object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site.get(), 0, host_.get(), &kPosition);
    HMODULE library = GetModuleHandleA("control_object_library.dll");
    ASSERT_NE(library, nullptr);
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(Hr(canUnload()), Hr(S_FALSE));

    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    EXPECT_EQ(object.reset(), 0u);
    EXPECT_EQ(site->RefCount(), 1u) << "the control holds no reference to its site";
    EXPECT_EQ(Hr(canUnload()), Hr(S_OK));

    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(GetModuleHandleA("control_object_library.dll"), nullptr);
}

}  // namespace
}  // namespace control_object_test
