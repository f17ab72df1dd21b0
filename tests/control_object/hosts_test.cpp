// The controls in Wine's own control host (with a saved state to load) and in the system's
// property frame, and the library's lifetime: released controls let it be unloaded.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_host.h"
#include "framework/core/handles.h"
#include "atl_host.h"
#include "property_frame_catcher.h"
#include "hresult_text.h"
#include "window_pixels.h"

using support::Hr;

namespace control_object_test {
namespace {

using fixtures::AtlHost;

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

TEST_F(AtlHosting, LoadsTheControlFromTheStreamItIsGiven) {
    ComPtr<IStream> stream;
    ASSERT_EQ(Hr(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())), Hr(S_OK));
    {
        ComPtr<IOleObject> saved = Create(control_probe::kPaintingClsid);
        ASSERT_TRUE(saved);
        ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(saved.get(), IID_IPersistStreamInit);
        ASSERT_EQ(Hr(persist->InitNew()), Hr(S_OK));
        ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(saved.get(), IID_IDispatch);
        Variant caption = Variant::Text(L"Kept by atl");
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{caption.get(), &named, 1, 1};
        ASSERT_EQ(
            Hr(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr)),
            Hr(S_OK));
        ASSERT_EQ(Hr(persist->Save(stream.get(), TRUE)), Hr(S_OK));
    }
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);

    AtlHost atl;
    ASSERT_TRUE(atl.ready());
    OwnedWindow window(CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, host_.get(),
                                       nullptr, nullptr, nullptr));
    ComPtr<IUnknown> container;
    ASSERT_EQ(Hr(atl.Create(control_probe::kPaintingClsid, window.get(), stream.get(), container.put())),
              Hr(S_OK));
    EXPECT_EQ(record().liveControls, 1);
    EXPECT_STREQ(record().loaded.caption, "Kept by atl");
    container.reset();
    window.reset();
    EXPECT_EQ(record().liveControls, 0);
}

class PropertiesVerb : public ControlTest {};

TEST_F(PropertiesVerb, OpensTheSystemFrameWithTheControlsPage) {
    ComPtr<IOleObject> object = Create(control_probe::kButtonClsid);
    ASSERT_TRUE(object);
    ComPtr<ISpecifyPropertyPages> specify =
        QueryAs<ISpecifyPropertyPages>(object.get(), IID_ISpecifyPropertyPages);
    ASSERT_TRUE(specify);
    CAUUID pages{};
    ASSERT_EQ(Hr(specify->GetPages(&pages)), Hr(S_OK));
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_TRUE(IsEqualCLSID(pages.pElems[0], control_probe::kPageClsid));
    CoTaskMemFree(pages.pElems);

    HRESULT hr = E_FAIL;
    const fixtures::PropertyFrameView view = fixtures::CatchPropertyFrame(
        [&] { hr = object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, host_.get(), &kPosition); });
    EXPECT_EQ(Hr(hr), Hr(S_OK));
    EXPECT_EQ(view.tabs, std::vector<std::string>{"Painting"});
    EXPECT_NE(std::find(view.texts.begin(), view.texts.end(), "Painting settings"), view.texts.end());
    object->Close(OLECLOSE_NOSAVE);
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
