// The property page through IPropertyPage2 as a frame drives it, and inside the system's own
// property frame.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <olectl.h>
#include <algorithm>
#include <string>
#include <vector>
#include "apartment.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "property_frame_catcher.h"
#include "framework/win/dlgtemplate.h"
#include "hresult_text.h"
#include "marker.h"
#include "property_page.h"
#include "templates.h"
#include "window_text.h"

namespace control_windows {
namespace {

using support::Hr;
using support::Marker;
using support::TextOf;

class PropertyPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr(com_.result()), Hr(S_OK));
        auto* page = new TestPage;
        page_ = page;
        // The test's interface pointer holds the page's only reference.
        QueryNewObject(page->GetControllingUnknown(), IID_IPropertyPage2, iface_.put_void());
        ASSERT_TRUE(iface_);
        host_.reset(CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    }
    void TearDown() override {
        iface_.reset();
        EXPECT_EQ(TestPage::s_live, 0);
    }

    support::Apartment com_{support::Apartment::Kind::ole};
    TestPage* page_ = nullptr;
    ComPtr<IPropertyPage2> iface_;
    OwnedWindow host_;
};

TEST_F(PropertyPage, InfoHasTheCaptionStringAndTheTemplatesSizeInPixels) {
    PROPPAGEINFO info{};
    info.pszTitle = Marker<LPOLESTR>();
    info.pszDocString = Marker<LPOLESTR>();
    info.pszHelpFile = Marker<LPOLESTR>();
    info.dwHelpContext = Marker<DWORD>();
    ASSERT_EQ(Hr(iface_->GetPageInfo(&info)), Hr(S_OK));
    EXPECT_EQ(std::wstring(info.pszTitle), L"General");
    CDialogTemplate dialogTemplate;
    ASSERT_TRUE(dialogTemplate.Load(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PAGE)));
    EXPECT_EQ(CSize(info.size), dialogTemplate.GetSizeInPixels());
    EXPECT_EQ(info.pszDocString, nullptr);
    EXPECT_EQ(info.pszHelpFile, nullptr);
    EXPECT_EQ(info.dwHelpContext, 0u);
    CoTaskMemFree(info.pszTitle);
    EXPECT_EQ(Hr(iface_->GetPageInfo(nullptr)), Hr(E_POINTER));
}

TEST_F(PropertyPage, ActivateBuildsTheTemplateInTheFramesWindowAndDeactivateEndsIt) {
    const RECT placed{10, 20, 310, 120};
    ASSERT_EQ(Hr(iface_->Activate(host_.get(), &placed, TRUE)), Hr(S_OK));
    HWND window = page_->m_hWnd;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host_.get());
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(CRect(rect), CRect(placed));
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_PAGE_TEXT)), "Nothing to set on this page.");
    EXPECT_EQ(page_->m_loads, 1);
    EXPECT_EQ(Hr(iface_->Activate(host_.get(), &placed, TRUE)), Hr(E_UNEXPECTED));

    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(Hr(iface_->Show(SW_SHOW)), Hr(S_OK));
    EXPECT_TRUE(IsWindowVisible(window));
    const RECT moved{0, 0, 100, 50};
    EXPECT_EQ(Hr(iface_->Move(&moved)), Hr(S_OK));
    GetWindowRect(window, &rect);
    EXPECT_EQ(CRect(rect).Size(), CSize(100, 50));

    EXPECT_EQ(Hr(iface_->Deactivate()), Hr(S_OK));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(page_->m_hWnd, nullptr);
    EXPECT_EQ(Hr(iface_->Show(SW_SHOW)), Hr(E_UNEXPECTED));
    EXPECT_EQ(Hr(iface_->Move(&moved)), Hr(E_UNEXPECTED));
}

TEST_F(PropertyPage, AnUnmodifiedPageIsCleanAndApplyChangesNothing) {
    Probe object;
    IUnknown* objects[] = {&object};
    ASSERT_EQ(Hr(iface_->SetObjects(1, objects)), Hr(S_OK));
    const RECT placed{0, 0, 200, 100};
    ASSERT_EQ(Hr(iface_->Activate(host_.get(), &placed, TRUE)), Hr(S_OK));
    EXPECT_EQ(Hr(iface_->IsPageDirty()), Hr(S_FALSE));
    EXPECT_EQ(Hr(iface_->Apply()), Hr(S_OK));
    EXPECT_EQ(page_->m_saves, 0);
    EXPECT_EQ(Hr(iface_->IsPageDirty()), Hr(S_FALSE));
    EXPECT_EQ(Hr(iface_->SetObjects(0, nullptr)), Hr(S_OK));
    EXPECT_EQ(object.RefCount(), 0u);
}

TEST_F(PropertyPage, AModifiedPageTellsItsSiteAndApplySavesItClean) {
    RecordingPageSite site;
    ASSERT_EQ(Hr(iface_->SetPageSite(&site)), Hr(S_OK));
    const RECT placed{0, 0, 200, 100};
    ASSERT_EQ(Hr(iface_->Activate(host_.get(), &placed, TRUE)), Hr(S_OK));
    page_->SetModifiedFlag();
    page_->SetModifiedFlag();  // already dirty: the site is told once
    ASSERT_EQ(site.statusChanges, std::vector<DWORD>{PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE});
    EXPECT_EQ(Hr(iface_->IsPageDirty()), Hr(S_OK));
    EXPECT_EQ(Hr(iface_->Apply()), Hr(S_OK));
    EXPECT_EQ(page_->m_saves, 1);
    EXPECT_EQ(Hr(iface_->IsPageDirty()), Hr(S_FALSE));
    EXPECT_EQ(Hr(iface_->Deactivate()), Hr(S_OK));
    EXPECT_EQ(Hr(iface_->SetPageSite(nullptr)), Hr(S_OK));
    EXPECT_EQ(site.RefCount(), 0u);
}

TEST_F(PropertyPage, ObjectsAreKeptUntilReplacedOrThePageEnds) {
    Probe first, second;
    IUnknown* both[] = {&first, &second};
    ASSERT_EQ(Hr(iface_->SetObjects(2, both)), Hr(S_OK));
    EXPECT_EQ(first.RefCount(), 1u);
    EXPECT_EQ(second.RefCount(), 1u);
    IUnknown* one[] = {&second};
    ASSERT_EQ(Hr(iface_->SetObjects(1, one)), Hr(S_OK));
    EXPECT_EQ(first.RefCount(), 0u);
    EXPECT_EQ(second.RefCount(), 1u);
    EXPECT_EQ(Hr(iface_->SetObjects(1, nullptr)), Hr(E_POINTER));
    iface_.reset();
    EXPECT_EQ(second.RefCount(), 0u);
}

TEST_F(PropertyPage, KeysGoToTheDialogManagerAndNothingElseIsOffered) {
    const RECT placed{0, 0, 200, 100};
    ASSERT_EQ(Hr(iface_->Activate(host_.get(), &placed, TRUE)), Hr(S_OK));
    MSG paint{page_->m_hWnd, WM_PAINT, 0, 0, 0, {0, 0}};
    EXPECT_EQ(Hr(iface_->TranslateAccelerator(&paint)), Hr(S_FALSE));
    MSG key{page_->m_hWnd, WM_KEYDOWN, 'A', 0x001E0001, 0, {0, 0}};
    EXPECT_EQ(Hr(iface_->TranslateAccelerator(&key)), Hr(S_OK));
    EXPECT_EQ(Hr(iface_->TranslateAccelerator(nullptr)), Hr(E_POINTER));
    EXPECT_EQ(Hr(iface_->EditProperty(1)), Hr(E_NOTIMPL));
    EXPECT_EQ(Hr(iface_->Help(nullptr)), Hr(E_NOTIMPL));
}

// The class factory that the system's frame asks for the test page.
class PageFactory final : public ComObject<PageFactory, IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        return CreateComObject<TestPage>(iid, out);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    void OnFinalRelease() {}
};

// {6A1C33E2-5C20-4D6B-9B5E-2A7E40C1D101}
const CLSID CLSID_TestPage = {0x6a1c33e2, 0x5c20, 0x4d6b, {0x9b, 0x5e, 0x2a, 0x7e, 0x40, 0xc1, 0xd1, 0x01}};

TEST_F(PropertyPage, TheSystemFrameShowsThePageUnderItsCaption) {
    PageFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(Hr(CoRegisterClassObject(CLSID_TestPage, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                       &cookie)),
              Hr(S_OK));
    Probe object;
    IUnknown* objects[] = {&object};
    CLSID pages[] = {CLSID_TestPage};
    HRESULT hr = E_FAIL;
    const fixtures::PropertyFrameView view = fixtures::CatchPropertyFrame([&] {
        hr = OleCreatePropertyFrame(host_.get(), 0, 0, L"Test", 1, objects, 1, pages, 0, 0, nullptr);
    });
    CoRevokeClassObject(cookie);
    EXPECT_EQ(Hr(hr), Hr(S_OK));
    EXPECT_EQ(view.tabs, std::vector<std::string>{"General"});
    EXPECT_NE(std::find(view.texts.begin(), view.texts.end(), "Nothing to set on this page."),
              view.texts.end());
    EXPECT_EQ(object.RefCount(), 0u);
    EXPECT_EQ(factory.RefCount(), 0u);
    EXPECT_EQ(TestPage::s_live, 1);  // only the fixture's own page is left
}

}  // namespace
}  // namespace control_windows
