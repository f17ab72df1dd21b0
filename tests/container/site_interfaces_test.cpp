// What a control gets when it asks its client site for interfaces, and what the small ones
// answer: service provider, control site, extended advise sink, property frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "case_name.h"
#include "container_harness.h"
#include "message_box_catcher.h"

using namespace container_test;

namespace {

// Each test creates a control through CreateItem, or through a recording item, and then calls the
// container's interfaces from the control's side: control().last() is the instance just made, and
// SiteInterface or querySite asks its site. Out parameters start at a Marker value, so an answer
// that was never written can be told from a null one. Tests that need other document settings
// install their own document before the item is created, and the parameterised suites keep their
// expected answers in tables at their instantiation.
struct ExposureCase {
    const IID* iid;
    const char* answeredBy;  // equal names: the same interface pointer
};

// A control asks for every identifier the item answers; the sites group as the item shows them.
class SiteExposure : public ContainerTest {};

// The grouping is checked in both directions. byName demands that identifiers with the same label
// give one pointer, and byPointer demands that different labels never share one. With the first
// map alone, a site that answered every request with a single pointer would pass.
TEST_F(SiteExposure, EachIdentifierReachesItsOwnInterfaceWithOneIdentity) {
    // Derived and base interfaces stand under different labels: IOleInPlaceSiteEx extends
    // IOleInPlaceSite and IAdviseSinkEx extends IAdviseSink, yet a request for the base must not
    // be answered with the derived interface's pointer.
    const ExposureCase cases[] = {
        {&fixtures::DIID_DTestControlEvents, "event sink"},
        {&IID_IOleInPlaceSiteEx, "windowless site"},
        {&IID_IOleInPlaceSiteWindowless, "windowless site"},
        {&IID_IAdviseSinkEx, "extended advise sink"},
        {&IID_IServiceProvider, "service provider"},
        {&IID_IPropertyNotifySink, "property-notification sink"},
        {&IID_IDispatch, "ambient properties"},
        {&IID_IOleControlSite, "control site"},
        {&IID_IOleClientSite, "client site"},
        {&IID_IAdviseSink, "advise sink"},
        {&IID_IOleWindow, "in-place site"},
        {&IID_IOleInPlaceSite, "in-place site"},
        {&IID_IUnknown, "identity"},
    };
    CTestContainer98Item* item = CreateItem(0x701);
    ASSERT_TRUE(item);
    const fixtures::TestControlInstance& c = *control().last();
    // Taken before the loop as the reference for the identity rule of COM: a query for IUnknown
    // through any interface of an object has to give this same pointer.
    auto identity = SiteInterface<IUnknown>(c, IID_IUnknown);
    ASSERT_TRUE(identity);

    // Both maps hold plain addresses without a reference. They are only compared, never called
    // through, so it doesn't matter that each answer goes out of scope at the end of its turn.
    std::map<std::string, IUnknown*> byName;
    std::map<IUnknown*, std::string> byPointer;
    for (const ExposureCase& entry : cases) {
        const std::string iidName = fixtures::InterfaceName(*entry.iid);
        HRESULT hr = Marker<HRESULT>();
        // Every COM interface begins with the methods of IUnknown, so any answer can be held as
        // IUnknown whatever identifier was asked for.
        auto answer = SiteInterface<IUnknown>(c, *entry.iid, &hr);
        ASSERT_EQ(hr, S_OK) << iidName << " " << Hr(hr);
        // emplace keeps an entry that is already there. IID_IOleInPlaceSiteEx records the pointer
        // for "windowless site"; for IID_IOleInPlaceSiteWindowless nothing is inserted, and
        // known.first is the earlier entry to compare with.
        auto known = byName.emplace(entry.answeredBy, answer.get());
        EXPECT_EQ(known.first->second, answer.get()) << iidName << " is not the " << entry.answeredBy;
        auto seen = byPointer.emplace(answer.get(), entry.answeredBy);
        EXPECT_EQ(seen.first->second, entry.answeredBy)
            << iidName << " answered by the " << seen.first->second;
        IUnknown* same = nullptr;
        answer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&same));
        EXPECT_EQ(same, identity.get()) << iidName;
        if (same) same->Release();
    }
    // IBindHost is refused here although the container has one: it is a service, reached through
    // IServiceProvider::QueryService and not by querying the site.
    for (const IID* refused : {&IID_IOleContainer, &IID_IBindHost, &IID_IOleInPlaceFrame}) {
        // A refusal must also null the pointer. Starting from the marker makes a call that returns
        // E_NOINTERFACE without writing to it fail the check below.
        IUnknown* out = Marker<IUnknown*>();
        HRESULT hr = c.querySite(*refused, reinterpret_cast<void**>(&out));
        EXPECT_EQ(hr, E_NOINTERFACE) << fixtures::InterfaceName(*refused) << " " << Hr(hr);
        EXPECT_EQ(out, nullptr);
    }
}

// IDispatch is the ambient properties; the event sink is reached only by its own identifier.
TEST_F(SiteExposure, DispatchAnswersAmbientsWhileTheEventSinkAnswersNothing) {
    CTestContainer98Item* item = CreateItem(0x702);
    ASSERT_TRUE(item);
    auto ambient = SiteInterface<IDispatch>(*control().last(), IID_IDispatch);
    auto events = SiteInterface<IDispatch>(*control().last(), fixtures::DIID_DTestControlEvents);
    ASSERT_TRUE(ambient && events);
    EXPECT_NE(ambient.get(), events.get());

    // Both dispatch interfaces get the same property request and both answer S_OK, so the return
    // value can't tell them apart. The variant does: the ambient side replaces its type and value,
    // the event sink leaves it as it was.
    for (IDispatch* target : {ambient.get(), events.get()}) {
        VARIANT result;
        // Type and value are set by hand, so the variant is valid without VariantInit. Neither
        // VT_I4 nor VT_BOOL owns memory, which is why nothing clears it after the call.
        V_VT(&result) = VT_I4;
        V_I4(&result) = Marker<LONG>();
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        HRESULT hr = target->Invoke(DISPID_AMBIENT_DISPLAYASDEFAULT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                    &result, nullptr, nullptr);
        EXPECT_EQ(hr, S_OK) << Hr(hr);
        if (target == ambient.get()) {
            EXPECT_EQ(V_VT(&result), VT_BOOL);
            EXPECT_EQ(V_BOOL(&result), VARIANT_FALSE);
        } else {
            EXPECT_EQ(V_VT(&result), VT_I4);  // an event changes nothing
            EXPECT_EQ(V_I4(&result), Marker<LONG>());
        }
        // Starts at a number other than 0, so that the 0 expected below, meaning no type
        // information, has to be written by the call.
        UINT count = 7;
        hr = target->GetTypeInfoCount(&count);
        EXPECT_EQ(hr, S_OK) << Hr(hr);
        EXPECT_EQ(count, 0u);
    }
    // UserMode is the name of a standard ambient property and is still unknown to the ambient
    // side: a control gets ambients by their number, not by name. The const_cast is there because
    // GetIDsOfNames takes an array of non-const strings.
    LPOLESTR name = const_cast<LPOLESTR>(L"UserMode");
    DISPID id = Marker<DISPID>();
    HRESULT hr = events->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    EXPECT_EQ(hr, E_NOTIMPL) << Hr(hr);
    // Asked after the event sink, so the identifier checked below is the one that this call wrote.
    hr = ambient->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME) << Hr(hr);
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

struct SettingsCase {
    const char* name;
    BOOL offerSiteEx, offerWindowless, offerAdviseSinkEx, offerBindHost;
};

// A document whose fixed settings differ from the plug-in's.
class SettingsDoc : public CTestContainer98Doc {
public:
    // The settings are written in the constructor and so are in force before the harness gets the
    // document and creates an item in it.
    explicit SettingsDoc(const SettingsCase& s) {
        m_bOfferSiteEx = s.offerSiteEx;
        m_bOfferWindowlessSite = s.offerWindowless;
        m_bOfferAdviseSinkEx = s.offerAdviseSinkEx;
        m_bOfferBindHost = s.offerBindHost;
    }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one that ContainerTest already has.
class SiteSettings : public ContainerTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SiteSettings, DocumentDecidesWhichOptionalSitesAndServicesAnswer) {
    const SettingsCase& p = GetParam();
    // Has to come before CreateItem, so that the item is created in this document and answers by
    // its settings.
    UseContainer(new SettingsDoc(p), new CTestContainer98View);
    ASSERT_TRUE(CreateItem(0x703));
    const fixtures::TestControlInstance& c = *control().last();
    // IOleInPlaceSiteWindowless extends IOleInPlaceSiteEx, so offering the former is enough for
    // both: WindowlessOnly has offerSiteEx FALSE and offerWindowless TRUE and expects both to
    // answer. The plain in-place site answers in each case. The bool() casts are needed because
    // BOOL is an int, and braces don't allow narrowing.
    const struct {
        const IID* iid;
        bool answered;
    } expected[] = {{&IID_IOleInPlaceSiteEx, p.offerSiteEx || p.offerWindowless},
                    {&IID_IOleInPlaceSiteWindowless, bool(p.offerWindowless)},
                    {&IID_IAdviseSinkEx, bool(p.offerAdviseSinkEx)},
                    {&IID_IOleInPlaceSite, true}};
    for (const auto& entry : expected) {
        IUnknown* out = Marker<IUnknown*>();
        HRESULT hr = c.querySite(*entry.iid, reinterpret_cast<void**>(&out));
        EXPECT_EQ(hr, entry.answered ? S_OK : E_NOINTERFACE)
            << fixtures::InterfaceName(*entry.iid) << " " << Hr(hr);
        EXPECT_EQ(out != nullptr, entry.answered);
        if (SUCCEEDED(hr)) out->Release();
    }
    // The service provider itself is expected whatever the settings say; offerBindHost shows only
    // in what QueryService answers.
    auto services = SiteInterface<IServiceProvider>(c, IID_IServiceProvider);
    ASSERT_TRUE(services);
    IUnknown* bindHost = Marker<IUnknown*>();
    HRESULT hr = services->QueryService(IID_IBindHost, IID_IUnknown, reinterpret_cast<void**>(&bindHost));
    EXPECT_EQ(hr, p.offerBindHost ? S_OK : E_NOINTERFACE) << Hr(hr);
    EXPECT_EQ(bindHost != nullptr, bool(p.offerBindHost));
    if (bindHost) bindHost->Release();
}

INSTANTIATE_TEST_SUITE_P(Documents, SiteSettings,
                         ::testing::Values(SettingsCase{"PluginSettings", TRUE, TRUE, TRUE, TRUE},
                                           SettingsCase{"SiteExOnly", TRUE, FALSE, TRUE, TRUE},
                                           SettingsCase{"WindowlessOnly", FALSE, TRUE, FALSE, TRUE},
                                           SettingsCase{"NothingOptional", FALSE, FALSE, FALSE, FALSE}),
                         support::CaseName());

class ServiceProvider : public ContainerTest {};

TEST_F(ServiceProvider, BindHostIsTheItemsOneObjectAndNothingElseIsServed) {
    CTestContainer98Item* item = CreateItem(0x704);
    ASSERT_TRUE(item);
    auto services = SiteInterface<IServiceProvider>(*control().last(), IID_IServiceProvider);
    ASSERT_TRUE(services);

    IUnknown *first = Marker<IUnknown*>(), *second = Marker<IUnknown*>();
    HRESULT hr = services->QueryService(IID_IBindHost, IID_IUnknown, reinterpret_cast<void**>(&first));
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    hr = services->QueryService(IID_IBindHost, IID_IUnknown, reinterpret_cast<void**>(&second));
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    ASSERT_NE(first, nullptr);
    // Two requests give one object, each with its own reference; both are released below.
    EXPECT_EQ(first, second);
    IBindHost* bindHost = nullptr;
    hr = first->QueryInterface(IID_IBindHost, reinterpret_cast<void**>(&bindHost));
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    // EnsureBindHost hands out the item's own pointer, and the test doesn't release it. Only the
    // reference from QueryInterface above is given back.
    EXPECT_EQ(bindHost, item->EnsureBindHost());
    if (bindHost) bindHost->Release();
    first->Release();
    second->Release();

    // The first pair names the right service with an interface it doesn't have. The others name
    // interfaces that the site answers to QueryInterface, which doesn't make them services.
    const struct {
        const GUID* service;
        const IID* iid;
    } refused[] = {{&IID_IBindHost, &IID_IDispatch},
                   {&IID_IUnknown, &IID_IUnknown},
                   {&IID_IOleClientSite, &IID_IOleClientSite},
                   {&IID_IServiceProvider, &IID_IServiceProvider}};
    for (const auto& entry : refused) {
        IUnknown* out = Marker<IUnknown*>();
        hr = services->QueryService(*entry.service, *entry.iid, reinterpret_cast<void**>(&out));
        EXPECT_EQ(hr, E_NOINTERFACE) << fixtures::InterfaceName(*entry.service) << " "
                                     << fixtures::InterfaceName(*entry.iid) << " " << Hr(hr);
        EXPECT_EQ(out, nullptr);
    }
    hr = services->QueryService(IID_IBindHost, IID_IUnknown, nullptr);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);
}

class ControlSite : public ContainerTest {};

TEST_F(ControlSite, AnswersWhatTheContainerDoesNotDo) {
    CTestContainer98Item* item = CreateItem(0x705);
    ASSERT_TRUE(item);
    auto site = SiteInterface<IOleControlSite>(*control().last(), IID_IOleControlSite);
    ASSERT_TRUE(site);

    IDispatch* extended = Marker<IDispatch*>();
    // 2540 HIMETRIC units are one inch, which would be 96 pixels at 96 dpi. A conversion would
    // therefore show in the 1.5 that converted starts with.
    POINTL himetric = {2540, 2540};
    POINTF converted = {1.5f, 2.5f};
    MSG msg = {host().viewWindow(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    // The calls run while the array is initialised, in the order written, so extended and
    // converted already hold their final values when they are checked after the loop.
    const struct {
        const char* name;
        HRESULT got, expected;
    } answers[] = {
        {"OnControlInfoChanged", site->OnControlInfoChanged(), E_NOTIMPL},
        {"LockInPlaceActive", site->LockInPlaceActive(TRUE), E_NOTIMPL},
        {"GetExtendedControl", site->GetExtendedControl(&extended), E_NOTIMPL},
        {"GetExtendedControl null", site->GetExtendedControl(nullptr), E_POINTER},
        {"TransformCoords", site->TransformCoords(&himetric, &converted, XFORMCOORDS_HIMETRICTOCONTAINER),
         E_NOTIMPL},
        {"TranslateAccelerator", site->TranslateAccelerator(&msg, 0), E_NOTIMPL},
    };
    for (const auto& answer : answers)
        EXPECT_EQ(answer.got, answer.expected) << answer.name << " " << Hr(answer.got);
    EXPECT_EQ(extended, nullptr);
    EXPECT_EQ(converted.x, 1.5f);  // no conversion is done
    EXPECT_EQ(himetric.x, 2540);
}

// The key-downs that reach a window, by the window procedure it had before.
class KeyDownRecorder {
public:
    explicit KeyDownRecorder(HWND window)
        : window_(window),
          previous_(reinterpret_cast<WNDPROC>(
              SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)))) {
        recorder_ = this;
    }
    ~KeyDownRecorder() {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        recorder_ = nullptr;
    }
    KeyDownRecorder(const KeyDownRecorder&) = delete;
    KeyDownRecorder& operator=(const KeyDownRecorder&) = delete;
    const std::vector<WPARAM>& keys() const { return keys_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_KEYDOWN) recorder_->keys_.push_back(wParam);
        return CallWindowProcA(recorder_->previous_, window, message, wParam, lParam);
    }
    static inline KeyDownRecorder* recorder_ = nullptr;
    HWND window_;
    WNDPROC previous_;
    std::vector<WPARAM> keys_;
};

struct AcceleratorCase {
    const char* name;
    UINT message;
    WPARAM key;
    HRESULT expected;  // S_OK: the window the view is in took the focus and the key
};

class ControlSiteAccelerator : public ContainerTest, public ::testing::WithParamInterface<AcceleratorCase> {};

TEST_P(ControlSiteAccelerator, OnlyATabKeyDownGoesToTheWindowTheViewIsIn) {
    const AcceleratorCase& c = GetParam();
    CTestContainer98Item* item = CreateItem(0x708);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, &host().view()));
    auto site = SiteInterface<IOleControlSite>(*control().last(), IID_IOleControlSite);
    ASSERT_TRUE(site);
    HWND start = control().last()->window();
    SetFocus(start);
    ASSERT_EQ(GetFocus(), start);
    KeyDownRecorder recorder(host().topWindow());
    MSG msg = {start, c.message, c.key, 0x000F0001, 0, {0, 0}};
    const HRESULT hr = site->TranslateAccelerator(&msg, 0);
    EXPECT_EQ(hr, c.expected) << Hr(hr);
    const bool taken = c.expected == S_OK;
    EXPECT_EQ(GetFocus(), taken ? host().topWindow() : start);
    EXPECT_EQ(recorder.keys(), taken ? std::vector<WPARAM>{VK_TAB} : std::vector<WPARAM>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlSiteAccelerator,
                         ::testing::Values(AcceleratorCase{"TabDown", WM_KEYDOWN, VK_TAB, S_OK},
                                           AcceleratorCase{"TabUp", WM_KEYUP, VK_TAB, E_NOTIMPL},
                                           AcceleratorCase{"TabCharacter", WM_CHAR, VK_TAB, E_NOTIMPL},
                                           AcceleratorCase{"OtherKeyDown", WM_KEYDOWN, VK_RETURN, E_NOTIMPL}),
                         support::CaseName());

TEST_F(ControlSite, FocusReportsKeepTheViewsFocusItem) {
    CTestContainer98Item* item = CreateItem(0x706);
    ASSERT_TRUE(item);
    auto site = SiteInterface<IOleControlSite>(*control().last(), IID_IOleControlSite);
    ASSERT_TRUE(site);
    // The control reports its focus without naming itself; the site belongs to one item, and that
    // item becomes the view's focus item.
    HRESULT hr = site->OnFocus(TRUE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(host().view().FocusItem(), item);
    hr = site->OnFocus(FALSE);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(host().view().FocusItem(), nullptr);
}

struct FrameCase {
    const char* name;
    bool specifyPropertyPages;
    bool propertyPage;
    HRESULT expected;
    size_t frames;  // dialogs shown
};

class PropertyFrame : public ContainerTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PropertyFrame, ShowsTheControlsOwnPagesOrNothing) {
    const FrameCase& p = GetParam();
    TestControlConfig config;
    config.has.specifyPropertyPages = p.specifyPropertyPages;
    config.propertyPage = p.propertyPage;
    CTestContainer98Item* item = CreateItem(0x707, config);
    ASSERT_TRUE(item);
    auto site = SiteInterface<IOleControlSite>(*control().last(), IID_IOleControlSite);
    ASSERT_TRUE(site);
    // Puts the focus outside the view first, so that finding it on the view window afterwards
    // proves that the call moved it there.
    SetFocus(host().topWindow());

    // The property frame is modal and ShowPropertyFrame returns only after it has closed, so the
    // catcher must be in place before the call.
    fixtures::MessageBoxCatcher catcher;
    HRESULT hr = site->ShowPropertyFrame();
    EXPECT_EQ(hr, p.expected) << Hr(hr);
    EXPECT_TRUE(catcher.boxes().empty());
    // An assertion that ends the test, because the first window is read below when one is
    // expected.
    ASSERT_EQ(catcher.windows().size(), p.frames);
    if (p.frames) {
        // The window class that Windows gives its dialogs.
        EXPECT_EQ(catcher.windows()[0].className, "#32770");
        EXPECT_FALSE(control().pageCalls().empty());
    }
    // Compares two truth values, so it checks both ways: after a success the view has the focus,
    // after a failure it must not.
    EXPECT_EQ(GetFocus() == host().viewWindow(), SUCCEEDED(p.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PropertyFrame,
    ::testing::Values(FrameCase{"NoPagesInterface", false, false, E_NOINTERFACE, 0},
                      // the property frame's own refusal of an empty page list, passed on
                      FrameCase{"EmptyPageList", true, false, E_POINTER, 0},
                      FrameCase{"OnePage", true, true, S_OK, 1}),
    support::CaseName());

struct AdviseCase {
    const char* name;
    std::function<void(IAdviseSinkEx*)> notify;
    // Left empty for notifications that must not reach the item as a change.
    std::vector<OLE_NOTIFICATION> changes;
};

class ExtendedAdviseSink : public ContainerTest, public ::testing::WithParamInterface<AdviseCase> {};

// Uses a recording item in place of CreateItem, so the control has to be registered by hand, under
// the same number from which TestControlClsid makes the class identifier.
TEST_P(ExtendedAdviseSink, PassesNotificationsToTheItemsAdviseSink) {
    RegisterControl(0x708);
    RecordingItem* item = NewRecordingItem();
    ASSERT_TRUE(item->CreateControl(TestControlClsid(0x708), nullptr, IID_NULL, nullptr));
    auto sink = SiteInterface<IAdviseSinkEx>(*control().last(), IID_IAdviseSinkEx);
    ASSERT_TRUE(sink);
    // Drops what was heard during creation, so that only the notification under test is compared.
    heard.clear();
    GetParam().notify(sink.get());
    EXPECT_EQ(OtherChanges(heard), GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Notifications, ExtendedAdviseSink,
    ::testing::Values(
        AdviseCase{
            "ViewChange", [](IAdviseSinkEx* s) { s->OnViewChange(DVASPECT_CONTENT, -1); }, {OLE_CHANGED}},
        AdviseCase{"Save", [](IAdviseSinkEx* s) { s->OnSave(); }, {OLE_SAVED}},
        AdviseCase{"Rename", [](IAdviseSinkEx* s) { s->OnRename(nullptr); }, {OLE_RENAMED}},
        AdviseCase{"Close", [](IAdviseSinkEx* s) { s->OnClose(); }, {OLE_CLOSED}},
        AdviseCase{"DataChange", [](IAdviseSinkEx* s) { s->OnDataChange(nullptr, nullptr); }, {}},
        AdviseCase{
            "ViewStatusChange", [](IAdviseSinkEx* s) { s->OnViewStatusChange(VIEWSTATUS_OPAQUE); }, {}}),
    support::CaseName());

}  // namespace
