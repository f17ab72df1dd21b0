// The form control base in the bare test site: the extent rule, the two ways its form is made,
// the initial update once per form window, the focus entering the form by the keys held, the
// keyboard routing with its tab-stop edges, mouse activation kept off, and the placeholder.
#include <gtest/gtest.h>

#include <olectl.h>

#include "call_sequence.h"
#include "case_name.h"
#include "form_host.h"
#include "hresult_text.h"
#include "window_pixels.h"

using support::Hr;

namespace form_test {
namespace {

INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The template's size as the dialog manager makes it, in HIMETRIC on the desktop's resolution.
SIZEL TemplateExtent(HWND parent) {
    OwnedWindow dialog(CreateDialogParamA(GetModuleHandleA(kModuleFile), MAKEINTRESOURCEA(IDD_TEST_FORM),
                                          parent, PlainDialog, 0));
    RECT client{};
    GetClientRect(dialog.get(), &client);
    WindowDC desktop(GetDesktopWindow());
    return {MulDiv(client.right, 2540, GetDeviceCaps(desktop.get(), LOGPIXELSX)),
            MulDiv(client.bottom, 2540, GetDeviceCaps(desktop.get(), LOGPIXELSY))};
}

struct ExtentCase {
    const char* name;
    const CLSID* clsid;
    bool fixed;
};

class Extent : public FormTest, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(Extent, AFixedFormKeepsTheTemplateSizeAndASizableOneTakesTheContainers) {
    ASSERT_EQ(Hr(fixtures::CreateControl(*GetParam().clsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
    const SIZEL expectedFixed = TemplateExtent(host_.get());
    ASSERT_GT(expectedFixed.cx, 0);
    for (SIZEL requested : {SIZEL{1000, 500}, SIZEL{7000, 9000}}) {
        SIZEL asked = requested;
        EXPECT_EQ(Hr(object_->SetExtent(DVASPECT_CONTENT, &asked)), Hr(S_OK));
        SIZEL extent{};
        EXPECT_EQ(Hr(object_->GetExtent(DVASPECT_CONTENT, &extent)), Hr(S_OK));
        const SIZEL expected = GetParam().fixed ? expectedFixed : requested;
        EXPECT_EQ(extent.cx, expected.cx);
        EXPECT_EQ(extent.cy, expected.cy);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Extent,
                         ::testing::Values(ExtentCase{"Fixed", &kFixedClsid, true},
                                           ExtentCase{"Sizable", &kSizableClsid, false}),
                         support::CaseName());

struct CreationCase {
    const char* name;
    const CLSID* clsid;
    bool reflected;
};

class Creation : public FormTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(Creation, TheFormStandsAtThePositionDirectlyOrInsideAReflectorAndRunsItsInitialUpdateOnce) {
    const LONG before = record().initialUpdates;
    Activate(*GetParam().clsid);
    HWND form = Form();
    EXPECT_EQ(record().initialUpdates, before + 1);
    EXPECT_EQ(record().lastInitialUpdateForm, form);
    HWND outer = GetParam().reflected ? GetParent(form) : form;
    EXPECT_EQ(GetParent(outer), host_.get());
    char className[32] = {};
    GetClassNameA(outer, className, sizeof className);
    if (GetParam().reflected) {
        EXPECT_STREQ(className, "AfxOleReflector");
    }
    RECT placed{};
    GetWindowRect(form, &placed);
    MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, kPosition.left);
    EXPECT_EQ(placed.top, kPosition.top);
    EXPECT_EQ(placed.right, kPosition.right);
    EXPECT_EQ(placed.bottom, kPosition.bottom);
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_TRUE(IsWindowVisible(Child(IDC_TEST_QUERY)));
    EXPECT_FALSE(IsWindowVisible(Child(IDC_TEST_AREAS))) << "the hidden combo box stays hidden";

    // Deactivated and activated again: the same form is shown again, with no new initial update.
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject);
    ASSERT_EQ(Hr(inPlace->InPlaceDeactivate()), Hr(S_OK));
    EXPECT_FALSE(IsWindowVisible(outer));
    ASSERT_EQ(Hr(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    PumpMessages();
    EXPECT_EQ(Form(), form);
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_EQ(record().initialUpdates, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, Creation,
                         ::testing::Values(CreationCase{"Direct", &kSizableClsid, false},
                                           CreationCase{"Reflector", &kReflectedClsid, true}),
                         support::CaseName());

// A control that a factory served keeps the module loaded with one lock from its creation to its
// last release: taking one lock back through the factory leaves none while the control lives.
TEST_F(FormTest, AServedControlHoldsOneModuleLockUntilItsLastRelease) {
    auto factoryOf = [] {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(Hr(CoGetClassObject(kFixedClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                      factory.put_void())),
                  Hr(S_OK));
        return factory;
    };
    ComPtr<IClassFactory> factory = factoryOf();
    ASSERT_TRUE(factory);
    ComPtr<IUnknown> control;
    ASSERT_EQ(Hr(factory->CreateInstance(nullptr, IID_IUnknown, control.put_void())), Hr(S_OK));
    factory.reset();
    EXPECT_EQ(Hr(registration_.Call("DllCanUnloadNow")), Hr(S_FALSE)) << "while the control lives";

    factory = factoryOf();
    ASSERT_TRUE(factory);
    ASSERT_EQ(Hr(factory->LockServer(FALSE)), Hr(S_OK));
    factory.reset();
    EXPECT_EQ(Hr(registration_.Call("DllCanUnloadNow")), Hr(S_OK)) << "the control held exactly one lock";

    factory = factoryOf();
    ASSERT_TRUE(factory);
    ASSERT_EQ(Hr(factory->LockServer(TRUE)), Hr(S_OK));  // the control's lock, given back
    factory.reset();
    control.reset();
    EXPECT_EQ(Hr(registration_.Call("DllCanUnloadNow")), Hr(S_OK)) << "once the control is gone";
}

TEST_F(FormTest, AFormThatCannotBeMadeLeavesTheControlWithoutAWindowOrAnInitialUpdate) {
    const LONG updates = record().initialUpdates;
    ASSERT_EQ(Hr(fixtures::CreateControl(kUnbuiltClsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
    ASSERT_EQ(Hr(object_->SetClientSite(site_.get())), Hr(S_OK));
    EXPECT_EQ(Hr(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
              Hr(E_FAIL));
    PumpMessages();
    EXPECT_EQ(Form(), nullptr);
    EXPECT_EQ(GetWindow(host_.get(), GW_CHILD), hostButton_.get()) << "the host holds only its own button";
    EXPECT_EQ(GetWindow(hostButton_.get(), GW_HWNDNEXT), nullptr);
    EXPECT_EQ(record().initialUpdates, updates);
    EXPECT_EQ(site_->calls.back(), "OnInPlaceDeactivate");
}

struct SearchFormCase {
    const char* name;
    bool named;  // the first form is the module's last Search form
};

class SearchFormFocus : public FormTest, public ::testing::WithParamInterface<SearchFormCase> {};

TEST_P(SearchFormFocus, ANewFormGivesTheFocusBackToTheLastSearchFormThatHadIt) {
    Activate(kSizableClsid);
    HWND searchForm = Form();
    if (GetParam().named) SetSearchForm(searchForm);
    SetFocus(GetDlgItem(searchForm, IDC_TEST_OTHER));
    ComPtr<fixtures::TestSite> secondSite(
        new fixtures::TestSite(host_.get(), RECT{10, 120, 250, 200}, false));
    ComPtr<IOleObject> second;
    ASSERT_EQ(Hr(fixtures::CreateControl(kSizableClsid, IID_IOleObject, second.put_void())), Hr(S_OK));
    second->SetClientSite(secondSite.get());
    RECT position{10, 120, 250, 200};
    ASSERT_EQ(
        Hr(second->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, secondSite.get(), 0, host_.get(), &position)),
        Hr(S_OK));
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(second.get(), IID_IOleInPlaceObject);
    HWND secondForm = nullptr;
    inPlace->GetWindow(&secondForm);
    ASSERT_NE(secondForm, nullptr);
    HWND focus = GetFocus();
    if (GetParam().named) {
        EXPECT_TRUE(IsChild(searchForm, focus)) << "the Search form has the focus back";
    } else {
        EXPECT_TRUE(IsChild(secondForm, focus)) << "the new form took the focus when it was made";
    }
    second->Close(OLECLOSE_NOSAVE);
    second->SetClientSite(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, SearchFormFocus,
                         ::testing::Values(SearchFormCase{"LastSearchForm", true},
                                           SearchFormCase{"NoSearchForm", false}),
                         support::CaseName());

struct FocusEntryCase {
    const char* name;
    std::vector<int> held;
    int expected;  // the child focused
};

class FocusEntry : public FormTest, public ::testing::WithParamInterface<FocusEntryCase> {};

TEST_P(FocusEntry, TheFormGivesTheFocusToTheTabStopTheKeysHeldPointAt) {
    Activate(kSizableClsid);
    SetFocus(hostButton_.get());
    {
        HeldKeys keys(GetParam().held);
        SetFocus(Form());
    }
    EXPECT_EQ(GetFocus(), Child(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, FocusEntry,
                         ::testing::Values(FocusEntryCase{"ShiftTab", {VK_TAB, VK_SHIFT}, IDC_TEST_OTHER},
                                           FocusEntryCase{"Tab", {VK_TAB}, IDC_TEST_QUERY},
                                           FocusEntryCase{"TabWithUp", {VK_TAB, VK_UP}, IDC_TEST_QUERY},
                                           FocusEntryCase{"Up", {VK_UP}, IDC_TEST_OTHER},
                                           FocusEntryCase{"Left", {VK_LEFT}, IDC_TEST_OTHER},
                                           FocusEntryCase{"Down", {VK_DOWN}, IDC_TEST_QUERY},
                                           FocusEntryCase{"Right", {VK_RIGHT}, IDC_TEST_QUERY},
                                           FocusEntryCase{"None", {}, IDC_TEST_QUERY}),
                         support::CaseName());

struct RoutingCase {
    const char* name;
    int from;  // the child with the focus
    UINT key;
    bool shift;
    bool containerHasAnotherStop;
    HRESULT answer;  // TranslateAccelerator's
    int to;          // the child with the focus after; 0: the same
};

class Routing : public FormTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(Routing, KeysMoveThroughTheFormAndLeaveItAtItsEdges) {
    const RoutingCase& c = GetParam();
    if (!c.containerHasAnotherStop) hostButton_.reset();
    Activate(kSizableClsid, OLEIVERB_UIACTIVATE);
    HWND from = Child(c.from);
    SetFocus(from);
    ASSERT_EQ(GetFocus(), from);
    const LONG clearsBefore = record().defIdClears;
    ComPtr<IOleInPlaceActiveObject> active =
        QueryAs<IOleInPlaceActiveObject>(object_.get(), IID_IOleInPlaceActiveObject);
    MSG key{from, WM_KEYDOWN, c.key, 1, 0, {0, 0}};
    HRESULT hr;
    {
        HeldKeys keys(c.shift ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
        hr = active->TranslateAccelerator(&key);
    }
    EXPECT_EQ(Hr(hr), Hr(c.answer));
    EXPECT_EQ(GetFocus(), c.to ? Child(c.to) : from);
    if (c.answer == S_FALSE) {
        EXPECT_EQ(record().defIdClears, clearsBefore + 1) << "the form has no default button";
    }
}

constexpr UINT kTab = VK_TAB;
INSTANTIATE_TEST_SUITE_P(
    Keys, Routing,
    ::testing::Values(
        RoutingCase{"TabInside", IDC_TEST_QUERY, kTab, false, true, S_OK, IDC_TEST_SEARCH},
        RoutingCase{"TabOnLastLeaves", IDC_TEST_OTHER, kTab, false, true, S_FALSE, 0},
        RoutingCase{"TabOnLastWrapsWhenAlone", IDC_TEST_OTHER, kTab, false, false, S_OK, IDC_TEST_QUERY},
        RoutingCase{"ShiftTabOnFirstLeaves", IDC_TEST_QUERY, kTab, true, true, S_FALSE, 0},
        RoutingCase{"ShiftTabOnFirstWrapsWhenAlone", IDC_TEST_QUERY, kTab, true, false, S_OK, IDC_TEST_OTHER},
        RoutingCase{"LeftOnFirstLeaves", IDC_TEST_QUERY, VK_LEFT, false, true, S_FALSE, 0},
        RoutingCase{"UpOnFirstLeaves", IDC_TEST_QUERY, VK_UP, false, true, S_FALSE, 0},
        RoutingCase{"ShiftRightOnFirstLeaves", IDC_TEST_QUERY, VK_RIGHT, true, true, S_FALSE, 0},
        RoutingCase{"ShiftDownOnFirstLeaves", IDC_TEST_QUERY, VK_DOWN, true, true, S_FALSE, 0},
        RoutingCase{"RightOnLastLeaves", IDC_TEST_OTHER, VK_RIGHT, false, true, S_FALSE, 0}),
    support::CaseName());

TEST_F(FormTest, KeysAreNotTheFormsWhileTheFocusIsOutsideIt) {
    Activate(kSizableClsid, OLEIVERB_UIACTIVATE);
    SetFocus(hostButton_.get());
    ComPtr<IOleInPlaceActiveObject> active =
        QueryAs<IOleInPlaceActiveObject>(object_.get(), IID_IOleInPlaceActiveObject);
    for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_CHAR), UINT(WM_LBUTTONDOWN)}) {
        MSG msg{hostButton_.get(), message, VK_TAB, 1, 0, {0, 0}};
        EXPECT_EQ(Hr(active->TranslateAccelerator(&msg)), Hr(S_FALSE)) << message;
    }
    EXPECT_EQ(GetFocus(), hostButton_.get());
}

TEST_F(FormTest, AChildTakingTheFocusUIActivatesTheControlOnce) {
    Activate(kSizableClsid);
    SetFocus(hostButton_.get());
    site_->calls.clear();
    SetFocus(Child(IDC_TEST_QUERY));
    SetFocus(hostButton_.get());
    SetFocus(Child(IDC_TEST_QUERY));
    EXPECT_EQ(support::CountOf(site_->calls, "OnUIActivate"), 1u);
    EXPECT_EQ(GetFocus(), Child(IDC_TEST_QUERY));
}

TEST_F(FormTest, AClickOnTheFormsBackgroundNeitherActivatesNorTakesTheFocus) {
    Activate(kSizableClsid);
    SetFocus(hostButton_.get());
    site_->calls.clear();
    const LPARAM point = MAKELPARAM(2, 40);
    EXPECT_EQ(
        SendMessageA(Form(), WM_MOUSEACTIVATE, WPARAM(host_.get()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_NOACTIVATE);
    PostMessageA(Form(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(Form(), WM_LBUTTONUP, 0, point);
    PostMessageA(Form(), WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    PumpMessages();
    EXPECT_TRUE(site_->calls.empty()) << site_->calls.front();
    EXPECT_EQ(GetFocus(), hostButton_.get());
}

// A white 32-bit bitmap in a memory DC, and its black pixels.
class WhiteCanvas {
public:
    static constexpr int kWidth = 200, kHeight = 80;
    WhiteCanvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<const DWORD*>(bits);
        SelectObject(dc_.get(), bitmap_.get());
        PatBlt(dc_.get(), 0, 0, kWidth, kHeight, WHITENESS);
    }
    HDC dc() const { return dc_.get(); }
    int Black(const RECT& area) const {
        GdiFlush();
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += (pixels_[y * kWidth + x] & 0xFFFFFF) == 0;
        return count;
    }
    int Black() const { return Black({0, 0, kWidth, kHeight}); }

private:
    OwnedBitmap bitmap_;
    MemoryDC dc_{CreateCompatibleDC(nullptr)};
    const DWORD* pixels_ = nullptr;
};

// What the control's view draws over the whole canvas.
HRESULT Draw(IOleObject* object, const WhiteCanvas& canvas) {
    ComPtr<IViewObject> view = QueryAs<IViewObject>(object, IID_IViewObject);
    RECTL bounds{0, 0, WhiteCanvas::kWidth, WhiteCanvas::kHeight};
    return view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.dc(), &bounds, nullptr, nullptr,
                      0);
}

// Black pixels of a text written at (10, 10) in the canvas's default font.
int TextPixels(const char* text) {
    WhiteCanvas canvas;
    TextOutA(canvas.dc(), 10, 10, text, lstrlenA(text));
    return canvas.Black();
}

TEST_F(FormTest, WithoutAWindowASizableFormDrawsAFrameAndItsName) {
    ASSERT_EQ(Hr(fixtures::CreateControl(kSizableClsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
    object_->SetClientSite(site_.get());
    WhiteCanvas canvas;
    ASSERT_EQ(Hr(Draw(object_.get(), canvas)), Hr(S_OK));
    constexpr int w = WhiteCanvas::kWidth, h = WhiteCanvas::kHeight;
    EXPECT_EQ(canvas.Black({0, 0, w, 1}), w) << "top edge";
    EXPECT_EQ(canvas.Black({0, 0, 1, h}), h) << "left edge";
    EXPECT_EQ(canvas.Black({0, h - 1, w, h}), w) << "bottom edge";
    EXPECT_GT(TextPixels("Form Control"), 0);
    EXPECT_EQ(canvas.Black({1, 1, w - 1, h - 1}), TextPixels("Form Control"));
}

TEST_F(FormTest, WithoutAWindowAFixedFormDrawsItsNameWithoutAFrame) {
    ASSERT_EQ(Hr(fixtures::CreateControl(kFixedClsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
    WhiteCanvas canvas;
    ASSERT_EQ(Hr(Draw(object_.get(), canvas)), Hr(S_OK));
    EXPECT_EQ(canvas.Black({0, 0, WhiteCanvas::kWidth, 1}), 0);
    EXPECT_EQ(canvas.Black(), TextPixels("Form Control"));
}

// A client site whose ambient display name is given; nothing else.
class NamedSite final : public ComObject<NamedSite, IOleClientSite, IDispatch> {
public:
    explicit NamedSite(const wchar_t* name) : name_(name) {}
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        if (dispid != DISPID_AMBIENT_DISPLAYNAME || !result) return DISP_E_MEMBERNOTFOUND;
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = SysAllocString(name_);
        return S_OK;
    }

private:
    const wchar_t* name_;
};

TEST_F(FormTest, ThePlaceholderShowsTheLastDisplayNameTheContainerGave) {
    ASSERT_EQ(Hr(fixtures::CreateControl(kFixedClsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
    ComPtr<NamedSite> named(new NamedSite(L"Query box"));
    ComPtr<NamedSite> unnamed(new NamedSite(L""));
    for (NamedSite* site : {named.get(), unnamed.get()}) {
        object_->SetClientSite(site);
        WhiteCanvas canvas;
        ASSERT_EQ(Hr(Draw(object_.get(), canvas)), Hr(S_OK));
        EXPECT_EQ(canvas.Black(), TextPixels("Query box"));
    }
    EXPECT_NE(TextPixels("Query box"), TextPixels("Form Control"));
    object_->SetClientSite(nullptr);
}

TEST_F(FormTest, WithAWindowTheFormDrawsNothingOfItsOwn) {
    Activate(kSizableClsid);
    WhiteCanvas canvas;
    ASSERT_EQ(Hr(Draw(object_.get(), canvas)), Hr(S_OK));
    EXPECT_EQ(canvas.Black(), 0);
}

}  // namespace
}  // namespace form_test
