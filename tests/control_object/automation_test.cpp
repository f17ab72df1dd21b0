// The painting control as a container's script sees it: names and types from its type library,
// properties and methods through IDispatch, events through its connection point, the stock
// Enabled property asking the property-notification sinks and reaching the control's window,
// class information, and quick activation connecting both sinks in one call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "control_host.h"
#include "framework/core/cstring.h"
#include "hresult_text.h"
#include "marker.h"
#include "recording_bag.h"
#include "recording_sink.h"

using support::Hr;
using Log = std::vector<std::string>;

namespace control_object_test {
namespace {

class Automation : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        object_ = Create(control_probe::kPaintingClsid);
        ASSERT_TRUE(object_);
        dispatch_ = QueryAs<IDispatch>(object_.get(), IID_IDispatch);
        ASSERT_TRUE(dispatch_);
    }
    void TearDown() override {
        for (auto& [point, cookie] : connections_) point->Unadvise(cookie);
        connections_.clear();
        if (object_) object_->Close(OLECLOSE_NOSAVE);
        dispatch_.reset();
        object_.reset();
        ControlTest::TearDown();
    }
    HRESULT Put(DISPID dispid, Variant value) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{value.get(), &named, 1, 1};
        return dispatch_->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                 nullptr);
    }
    Variant Get(DISPID dispid) {
        DISPPARAMS none{};
        Variant result;
        EXPECT_EQ(Hr(dispatch_->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.put(),
                                       nullptr, nullptr)),
                  Hr(S_OK));
        return result;
    }
    HRESULT Ping(long value) {
        Variant argument = Variant::Long(value);
        DISPPARAMS params{argument.get(), nullptr, 1, 0};
        return dispatch_->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    void Connect(const IID& iid, IUnknown* sink) {
        ComPtr<IConnectionPointContainer> container =
            QueryAs<IConnectionPointContainer>(object_.get(), IID_IConnectionPointContainer);
        ASSERT_TRUE(container);
        ComPtr<IConnectionPoint> point;
        ASSERT_EQ(Hr(container->FindConnectionPoint(iid, point.put())), Hr(S_OK));
        DWORD cookie = 0;
        ASSERT_EQ(Hr(point->Advise(sink, &cookie)), Hr(S_OK));
        connections_.emplace_back(point, cookie);
    }

    ComPtr<IOleObject> object_;
    ComPtr<IDispatch> dispatch_;
    std::vector<std::pair<ComPtr<IConnectionPoint>, DWORD>> connections_;
};

TEST_F(Automation, TypeInformationIsTheLibrarysDispatchInterface) {
    UINT count = support::Marker<UINT>();
    ASSERT_EQ(Hr(dispatch_->GetTypeInfoCount(&count)), Hr(S_OK));
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(Hr(dispatch_->GetTypeInfo(0, 0, typeInfo.put())), Hr(S_OK));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr(typeInfo->GetTypeAttr(&attr)), Hr(S_OK));
    EXPECT_TRUE(IsEqualIID(attr->guid, control_probe::kPaintingDispatchIid));
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    typeInfo->ReleaseTypeAttr(attr);
}

struct NameCase {
    const wchar_t* name;
    DISPID dispid;
    HRESULT expected;
};

class IDsOfNames : public Automation, public ::testing::WithParamInterface<NameCase> {};

TEST_P(IDsOfNames, AnswerTheLibrarysNames) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(GetParam().name)};
    DISPID dispid = support::Marker<DISPID>();
    EXPECT_EQ(Hr(dispatch_->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid)), Hr(GetParam().expected));
    EXPECT_EQ(dispid, GetParam().dispid);
}

INSTANTIATE_TEST_SUITE_P(Names, IDsOfNames,
                         ::testing::Values(NameCase{L"Caption", 1, S_OK}, NameCase{L"count", 2, S_OK},
                                           NameCase{L"Armed", 3, S_OK}, NameCase{L"Ping", 4, S_OK},
                                           NameCase{L"BackColor", DISPID_BACKCOLOR, S_OK},
                                           NameCase{L"Font", DISPID_FONT, S_OK},
                                           NameCase{L"Enabled", DISPID_ENABLED, S_OK},
                                           NameCase{L"Title", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME}),
                         [](const auto& info) {
                             return std::string(CString(info.param.name)) + "_" + std::to_string(info.index);
                         });

TEST_F(Automation, PropertiesTakeAndAnswerValuesInTheirTypes) {
    EXPECT_EQ(Hr(Put(2, Variant::Text(L"31"))), Hr(S_OK));
    Variant count = Get(2);
    EXPECT_EQ(V_VT(count.get()), VT_I4);
    EXPECT_EQ(V_I4(count.get()), 31);
    EXPECT_EQ(Hr(Put(1, Variant::Text(L"\u0410\u0411"))), Hr(S_OK));
    Variant caption = Get(1);
    ASSERT_EQ(V_VT(caption.get()), VT_BSTR);
    EXPECT_STREQ(V_BSTR(caption.get()), L"\u0410\u0411");
    Variant font = Get(DISPID_FONT);
    EXPECT_EQ(V_VT(font.get()), VT_DISPATCH);
    EXPECT_NE(V_DISPATCH(font.get()), nullptr);
}

TEST_F(Automation, DispatchTableMatchesTheTypeLibrary) {
    HMODULE library = GetModuleHandleA("control_object_library.dll");
    ASSERT_NE(library, nullptr);
    auto mismatches = reinterpret_cast<control_probe::MismatchFunction*>(
        reinterpret_cast<void*>(GetProcAddress(library, "PaintingDispatchMismatches")));
    ASSERT_NE(mismatches, nullptr);
    char text[1024] = "marker";
    EXPECT_EQ(mismatches(text, sizeof text), 0) << text;
    EXPECT_STREQ(text, "");
}

TEST_F(Automation, EventsReachTheConnectedSinkUnlessTheContainerFreezesThem) {
    RecordingSink sink(&control_probe::kPaintingEventsIid);
    Connect(control_probe::kPaintingEventsIid, static_cast<IDispatch*>(&sink));
    ASSERT_EQ(Hr(Ping(9)), Hr(S_OK));
    ComPtr<IOleControl> control = QueryAs<IOleControl>(object_.get(), IID_IOleControl);
    ASSERT_EQ(Hr(control->FreezeEvents(TRUE)), Hr(S_OK));
    ASSERT_EQ(Hr(Ping(10)), Hr(S_OK));
    ASSERT_EQ(Hr(control->FreezeEvents(FALSE)), Hr(S_OK));
    ASSERT_EQ(Hr(control->FreezeEvents(FALSE)), Hr(S_OK)) << "a thaw without a freeze";
    ASSERT_EQ(Hr(Ping(11)), Hr(S_OK));
    EXPECT_EQ(sink.log, (Log{"Event -600:", "Event 1: 9", "Event -600:", "Event 1: 11"}));
}

struct EditCase {
    const char* name;
    HRESULT answer;
    HRESULT expected;
    VARIANT_BOOL enabledAfter;
    Log log;
};

class EnabledEdit : public Automation, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EnabledEdit, AsksThePropertySinksThenTellsThemOfTheChange) {
    RecordingSink sink(nullptr);
    sink.editAnswer = GetParam().answer;
    Connect(IID_IPropertyNotifySink, static_cast<IPropertyNotifySink*>(&sink));
    EXPECT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(false))), Hr(GetParam().expected));
    Variant enabled = Get(DISPID_ENABLED);
    ASSERT_EQ(V_VT(enabled.get()), VT_BOOL);
    EXPECT_EQ(V_BOOL(enabled.get()), GetParam().enabledAfter);
    EXPECT_EQ(sink.log, GetParam().log);
    EXPECT_EQ(Hr(QueryAs<IPersistStreamInit>(object_.get(), IID_IPersistStreamInit)->IsDirty()),
              Hr(SUCCEEDED(GetParam().expected) ? S_OK : S_FALSE));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EnabledEdit,
    ::testing::Values(EditCase{"Granted", S_OK, S_OK, VARIANT_FALSE, {"RequestEdit(-514)", "Changed(-514)"}},
                      EditCase{
                          "Denied", S_FALSE, CTL_E_SETNOTPERMITTED, VARIANT_TRUE, {"RequestEdit(-514)"}}),
    support::CaseName());

enum class Disabling { putBeforeActivation, putWhileActive, loadedWhileActive };

struct WindowEnabledCase {
    const char* name;
    Disabling disabling;
};

class WindowEnabled : public Automation, public ::testing::WithParamInterface<WindowEnabledCase> {
protected:
    HWND Activate() {
        EXPECT_EQ(Hr(object_->SetClientSite(site_.get())), Hr(S_OK));
        EXPECT_EQ(Hr(object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.get(), 0, host_.get(), &kPosition)),
                  Hr(S_OK));
        HWND window = nullptr;
        QueryAs<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject)->GetWindow(&window);
        return window;
    }
    HRESULT LoadDisabled() {
        ComPtr<RecordingBag> bag(new RecordingBag);
        bag->Put(L"Enabled", Variant::Text(L"0"));
        return QueryAs<IPersistPropertyBag>(object_.get(), IID_IPersistPropertyBag)->Load(bag.get(), nullptr);
    }

    ComPtr<fixtures::TestSite> site_{new fixtures::TestSite(host_.get(), kPosition, false)};
};

TEST_P(WindowEnabled, FalseDisablesTheControlsWindowAndTrueEnablesItAgain) {
    const Disabling disabling = GetParam().disabling;
    if (disabling == Disabling::putBeforeActivation) {
        ASSERT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(false))), Hr(S_OK));
    }
    HWND window = Activate();
    ASSERT_NE(window, nullptr);
    if (disabling != Disabling::putBeforeActivation) {
        ASSERT_TRUE(IsWindowEnabled(window));
        ASSERT_EQ(GetFocus(), window);
        ASSERT_EQ(Hr(disabling == Disabling::putWhileActive ? Put(DISPID_ENABLED, Variant::Bool(false))
                                                            : LoadDisabled()),
                  Hr(S_OK));
        EXPECT_EQ(GetFocus(), host_.get()) << "the focus goes to the container's window";
    }
    EXPECT_FALSE(IsWindowEnabled(window));
    ASSERT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(true))), Hr(S_OK));
    EXPECT_TRUE(IsWindowEnabled(window));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WindowEnabled,
    ::testing::Values(WindowEnabledCase{"PutBeforeActivation", Disabling::putBeforeActivation},
                      WindowEnabledCase{"PutWhileActive", Disabling::putWhileActive},
                      WindowEnabledCase{"LoadedWhileActive", Disabling::loadedWhileActive}),
    support::CaseName());

TEST_F(Automation, ClassInformationNamesTheClassAndItsEventInterface) {
    ComPtr<IProvideClassInfo2> info = QueryAs<IProvideClassInfo2>(object_.get(), IID_IProvideClassInfo2);
    ASSERT_TRUE(info);
    GUID events = IID_IUnknown;  // a marker the answer replaces
    ASSERT_EQ(Hr(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events)), Hr(S_OK));
    EXPECT_TRUE(IsEqualIID(events, control_probe::kPaintingEventsIid));
    ComPtr<ITypeInfo> classInfo;
    ASSERT_EQ(Hr(info->GetClassInfo(classInfo.put())), Hr(S_OK));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr(classInfo->GetTypeAttr(&attr)), Hr(S_OK));
    EXPECT_TRUE(IsEqualCLSID(attr->guid, control_probe::kPaintingClsid));
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    classInfo->ReleaseTypeAttr(attr);
}

// The fields of the quick-activation structure that containers of every age send.
constexpr ULONG kShortestContainer = offsetof(QACONTAINER, pBindHost) + sizeof(IBindHost*);

struct QuickCase {
    const char* name;
    ULONG containerSize;
    HRESULT expected;
};

class QuickActivation : public Automation, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(QuickActivation, SetsTheSiteAndConnectsBothSinksInOneCall) {
    ComPtr<fixtures::TestSite> site(new fixtures::TestSite(host_.get(), kPosition, false));
    RecordingSink sink(&control_probe::kPaintingEventsIid);
    ComPtr<IQuickActivate> quick = QueryAs<IQuickActivate>(object_.get(), IID_IQuickActivate);
    ASSERT_TRUE(quick);
    QACONTAINER container{};
    container.cbSize = GetParam().containerSize;
    container.pClientSite = site.get();
    container.pUnkEventSink = static_cast<IDispatch*>(&sink);
    container.pPropertyNotifySink = &sink;
    QACONTROL control{};
    control.cbSize = sizeof control;
    control.dwEventCookie = control.dwPropNotifyCookie = support::Marker<DWORD>();
    control.dwMiscStatus = support::Marker<DWORD>();
    ASSERT_EQ(Hr(quick->QuickActivate(&container, &control)), Hr(GetParam().expected));
    if (FAILED(GetParam().expected)) {
        ComPtr<IOleClientSite> none;
        EXPECT_EQ(Hr(object_->GetClientSite(none.put())), Hr(S_OK));
        EXPECT_FALSE(none) << "a refused call sets no site";
        return;
    }
    EXPECT_EQ(control.dwMiscStatus, LibraryRegistration::kMiscStatus);
    ComPtr<IOleClientSite> held;
    ASSERT_EQ(Hr(object_->GetClientSite(held.put())), Hr(S_OK));
    EXPECT_EQ(held.get(), static_cast<IOleClientSite*>(site.get()));
    ASSERT_EQ(Hr(Ping(5)), Hr(S_OK));
    ASSERT_EQ(Hr(Put(DISPID_ENABLED, Variant::Bool(false))), Hr(S_OK));
    EXPECT_EQ(sink.log, (Log{"Event -600:", "Event 1: 5", "RequestEdit(-514)", "Changed(-514)"}));

    ComPtr<IConnectionPointContainer> points =
        QueryAs<IConnectionPointContainer>(object_.get(), IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> events, notifications;
    ASSERT_EQ(Hr(points->FindConnectionPoint(control_probe::kPaintingEventsIid, events.put())), Hr(S_OK));
    ASSERT_EQ(Hr(points->FindConnectionPoint(IID_IPropertyNotifySink, notifications.put())), Hr(S_OK));
    EXPECT_EQ(Hr(events->Unadvise(control.dwEventCookie)), Hr(S_OK))
        << "the answered cookies are the connections";
    EXPECT_EQ(Hr(notifications->Unadvise(control.dwPropNotifyCookie)), Hr(S_OK));

    SIZEL extent{2000, 1000};
    EXPECT_EQ(Hr(quick->SetContentExtent(&extent)), Hr(S_OK));
    SIZEL answered{};
    EXPECT_EQ(Hr(quick->GetContentExtent(&answered)), Hr(S_OK));
    EXPECT_EQ(answered.cx, 2000);
    EXPECT_EQ(answered.cy, 1000);

    held.reset();
    ASSERT_EQ(Hr(object_->Close(OLECLOSE_NOSAVE)), Hr(S_OK));
    EXPECT_EQ(site->RefCount(), 1u) << "a closed control holds no reference to its site";
    EXPECT_EQ(sink.RefCount(), 0u) << "the unadvised sinks are let go";
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuickActivation,
                         ::testing::Values(QuickCase{"AsOurContainerSendsIt", kShortestContainer, S_OK},
                                           QuickCase{"Whole", sizeof(QACONTAINER), S_OK},
                                           QuickCase{"TooShort", kShortestContainer - 4, E_INVALIDARG}),
                         support::CaseName());

}  // namespace
}  // namespace control_object_test
