#include "hresult_text.h"
#include "apartment.h"
#include "call_sequence.h"
#include "case_name.h"
#include "marker.h"
#include "message_box_catcher.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"
#include "test_site.h"
#include "window_pixels.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fixtures;
using support::Hr;
using support::Marker;

// Each test in a single-threaded apartment of its own.
class InApartment : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test makes COM calls
    // without an apartment.
    void SetUp() override { ASSERT_EQ(Hr(apartment_.result()), Hr(S_OK)); }

private:
    // Held as a member, so the apartment lasts until the fixture object is destroyed. By then the
    // test body has ended and its local interface pointers have been released, which has to happen
    // while COM is still initialised on the thread.
    support::Apartment apartment_;
};

class TestControlTest : public InApartment {};

// ---------------------------------------------------------------------------------------------

TEST_F(TestControlTest, IsCreatedThroughCoCreateInstanceAndDestroyedAtTheLastRelease) {
    // The tests here pass different numbers to TestControlClsid, from 1 to 12, so none of them
    // asks for a class another one registers.
    const CLSID clsid = TestControlClsid(1);
    {
        // The inner scope bounds the registration. Once control is destroyed at the closing brace,
        // creating the same CLSID has to fail, which the last check of the test relies on.
        TestControlClass control(clsid);
        ASSERT_EQ(Hr(control.registration()), Hr(S_OK));
        EXPECT_EQ(control.last(), nullptr);
        IOleObject* object = Marker<IOleObject*>();
        ASSERT_EQ(Hr(CreateControl(clsid, IID_IOleObject, reinterpret_cast<void**>(&object))), Hr(S_OK));
        ASSERT_NE(control.last(), nullptr);
        // The record belongs to the class side, not to the COM object. That is why this reference
        // can still be read after the object's last Release, when destroyed() is true and object()
        // has gone back to null.
        TestControlInstance& record = *control.last();
        EXPECT_EQ(record.object(), static_cast<IUnknown*>(object));
        // Creation must leave exactly one reference, the caller's. A temporary reference kept by
        // mistake would show here as 2, and the single Release further down would not return 0.
        EXPECT_EQ(record.refCount(), 1u);
        EXPECT_TRUE(record.called("QueryInterface IOleObject"));
        CLSID reported = GUID_NULL;
        EXPECT_EQ(Hr(object->GetUserClassID(&reported)), Hr(S_OK));
        EXPECT_EQ(reported, clsid);
        EXPECT_FALSE(control.allReleased());
        EXPECT_EQ(object->Release(), 0u);
        EXPECT_TRUE(record.destroyed());
        EXPECT_EQ(record.object(), nullptr);
        EXPECT_TRUE(control.allReleased());
    }
    // The class is no longer registered at this point, so creation must report REGDB_E_CLASSNOTREG
    // although the same call succeeded inside the scope.
    IUnknown* none = Marker<IUnknown*>();
    EXPECT_EQ(Hr(CreateControl(clsid, IID_IUnknown, reinterpret_cast<void**>(&none))),
              Hr(REGDB_E_CLASSNOTREG));
}

// ---------------------------------------------------------------------------------------------

struct InterfaceCase {
    // Also used to build the expected log entry, so it has to match the text the control records
    // after "QueryInterface ".
    const char* name;
    // Points at the IID constant itself. The table keeps no copy, so the constant has to live as
    // long as the table does.
    const IID* iid;
    // Turns the interface on or off in a configuration. It is a function and not a member pointer
    // because the windowless switch lies outside config.has.
    std::function<void(TestControlConfig&, bool)> offer;
};

// Makes a case for an interface governed by one flag in config.has. The member pointer is captured
// by value and applied later to whatever configuration the test passes in.
InterfaceCase Optional(const char* name, const IID& iid, bool TestControlConfig::Interfaces::*flag) {
    return {name, &iid, [flag](TestControlConfig& c, bool on) { c.has.*flag = on; }};
}

// IViewObject and IViewObject2 share the viewObject flag, so they are offered or withheld
// together. The last row is written out by hand because it sets config.windowless directly.
const InterfaceCase kOptionalInterfaces[] = {
    Optional("IViewObject", IID_IViewObject, &TestControlConfig::Interfaces::viewObject),
    Optional("IViewObject2", IID_IViewObject2, &TestControlConfig::Interfaces::viewObject),
    Optional("IOleControl", IID_IOleControl, &TestControlConfig::Interfaces::oleControl),
    Optional("IQuickActivate", IID_IQuickActivate, &TestControlConfig::Interfaces::quickActivate),
    Optional("IPersistPropertyBag", IID_IPersistPropertyBag,
             &TestControlConfig::Interfaces::persistPropertyBag),
    Optional("IPersistStreamInit", IID_IPersistStreamInit, &TestControlConfig::Interfaces::persistStreamInit),
    Optional("IPersistStorage", IID_IPersistStorage, &TestControlConfig::Interfaces::persistStorage),
    Optional("IProvideClassInfo", IID_IProvideClassInfo, &TestControlConfig::Interfaces::provideClassInfo),
    Optional("IConnectionPointContainer", IID_IConnectionPointContainer,
             &TestControlConfig::Interfaces::connectionPoints),
    Optional("IObjectSafety", IID_IObjectSafety, &TestControlConfig::Interfaces::objectSafety),
    Optional("ISpecifyPropertyPages", IID_ISpecifyPropertyPages,
             &TestControlConfig::Interfaces::specifyPropertyPages),
    {"IOleInPlaceObjectWindowless", &IID_IOleInPlaceObjectWindowless,
     [](TestControlConfig& c, bool on) { c.windowless = on; }},
};

// Sets the flag explicitly both ways for each row, so the result does not depend on what a default
// configuration offers.
TEST_F(TestControlTest, OffersEachOptionalInterfaceOnlyWhenConfigured) {
    for (const InterfaceCase& c : kOptionalInterfaces) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " offered" : " withheld"));
            TestControlConfig config;
            c.offer(config, on);
            // The same CLSID is registered again in each round. This works because control goes
            // out of scope at the end of the round and takes its registration with it.
            TestControlClass control(TestControlClsid(2), config);
            ComPtr<IUnknown> object;
            ASSERT_EQ(Hr(CreateControl(TestControlClsid(2), IID_IUnknown, object.put_void())), Hr(S_OK));
            // Starts as a marker instead of null, so that the null check in the refused case
            // proves QueryInterface wrote the pointer. COM requires a failed QueryInterface to
            // null its result.
            IUnknown* answer = Marker<IUnknown*>();
            HRESULT hr = object->QueryInterface(*c.iid, reinterpret_cast<void**>(&answer));
            if (on) {
                EXPECT_EQ(Hr(hr), Hr(S_OK));
                ASSERT_NE(answer, nullptr);
                // A successful QueryInterface hands over a reference of its own. Without this
                // Release the control would survive object.reset() and allReleased() would be
                // false.
                answer->Release();
                EXPECT_TRUE(control.last()->called(std::string("QueryInterface ") + c.name));
            } else {
                EXPECT_EQ(Hr(hr), Hr(E_NOINTERFACE));
                EXPECT_EQ(answer, nullptr);
                // Refusals are logged too, under the same name with " refused" appended, so a test
                // can tell that a container asked for something it did not get.
                EXPECT_TRUE(control.last()->called(std::string("QueryInterface ") + c.name + " refused"));
            }
            object.reset();
            EXPECT_TRUE(control.allReleased());
        }
    }
}

TEST_F(TestControlTest, AlwaysOffersTheObjectAndInPlaceInterfacesWithOneIdentity) {
    TestControlConfig config;
    // The ten values switch off every flag by position. A flag added to Interfaces has to be added
    // here as well, or it keeps its default.
    config.has = {false, false, false, false, false, false, false, false, false, false};
    TestControlClass control(TestControlClsid(3), config);
    ComPtr<IUnknown> object;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(3), IID_IUnknown, object.put_void())), Hr(S_OK));
    for (const IID* iid :
         {&IID_IOleObject, &IID_IOleWindow, &IID_IOleInPlaceObject, &IID_IOleInPlaceActiveObject}) {
        // Declared inside the loop so that both references are gone before object.reset() below,
        // which has to be the last release.
        ComPtr<IUnknown> answer, identity;
        ASSERT_EQ(Hr(object->QueryInterface(*iid, answer.put_void())), Hr(S_OK)) << InterfaceName(*iid);
        // COM identity is defined by the pointer returned for IID_IUnknown, whichever interface is
        // asked. Comparing it with object, itself obtained as IUnknown, shows that all four
        // interfaces belong to one object.
        ASSERT_EQ(Hr(answer->QueryInterface(IID_IUnknown, identity.put_void())), Hr(S_OK));
        EXPECT_EQ(identity.get(), object.get()) << InterfaceName(*iid);
    }
    // IDispatch must still be refused with all the flags off, so the interfaces that are always
    // present do not bring an automation interface with them.
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(Hr(object->QueryInterface(IID_IDispatch, dispatch.put_void())), Hr(E_NOINTERFACE));
    object.reset();
    EXPECT_TRUE(control.allReleased());
}

// ---------------------------------------------------------------------------------------------

struct TypeInfoCase {
    const char* name;
    // Whether the coclass marks its dispatch interface, and its event interface, as the default
    // one. Only the flags change with these values; both interfaces stay listed in every case.
    bool defaultInterface, defaultSource;
};

class TestControlTypeInfo : public InApartment, public ::testing::WithParamInterface<TypeInfoCase> {};

// Reads the class's type information the way a container looks for its default interface and
// its default source interface.
TEST_P(TestControlTypeInfo, ReportsTheDefaultAndSourceInterfacesAsConfigured) {
    TestControlConfig config;
    config.defaultInterface = GetParam().defaultInterface;
    config.defaultSource = GetParam().defaultSource;
    TestControlClass control(TestControlClsid(4), config);
    ComPtr<IProvideClassInfo> provider;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(4), IID_IProvideClassInfo, provider.put_void())), Hr(S_OK));
    ITypeInfo* raw = Marker<ITypeInfo*>();
    ASSERT_EQ(Hr(provider->GetClassInfo(&raw)), Hr(S_OK));
    // GetClassInfo returns a reference that belongs to the caller. Adopt is given that reference,
    // so there is no separate Release for raw.
    ComPtr<ITypeInfo> info = ComPtr<ITypeInfo>::Adopt(raw);

    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(Hr(info->GetTypeAttr(&attributes)), Hr(S_OK));
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    EXPECT_EQ(attributes->guid, TestControlClsid(4));
    // The TYPEATTR belongs to the type information and must not be read after ReleaseTypeAttr, so
    // the count is copied out first.
    const UINT implemented = attributes->cImplTypes;
    info->ReleaseTypeAttr(attributes);
    EXPECT_EQ(implemented, 2u);

    // GUID_NULL means that no interface carried the matching flags. The expectations after the
    // loop use the same value for the cases without a default.
    GUID defaultInterface = GUID_NULL, defaultSource = GUID_NULL;
    std::vector<GUID> listed;
    for (UINT i = 0; i < implemented; ++i) {
        // Starting at -1 sets all the bits. Masked with 7 that gives 7, which matches neither
        // branch below, so an unwritten value could not pass for a default interface.
        INT flags = -1;
        HREFTYPE reference = 0;
        ComPtr<ITypeInfo> referenced;
        ASSERT_EQ(Hr(info->GetImplTypeFlags(i, &flags)), Hr(S_OK));
        // An implemented interface is reached in two steps: the index gives a reference handle,
        // and GetRefTypeInfo resolves the handle to the type information that holds its GUID.
        ASSERT_EQ(Hr(info->GetRefTypeOfImplType(i, &reference)), Hr(S_OK));
        ASSERT_EQ(Hr(info->GetRefTypeInfo(reference, referenced.put())), Hr(S_OK));
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(Hr(referenced->GetTypeAttr(&attr)), Hr(S_OK));
        listed.push_back(attr->guid);
        // The mask keeps the default (1), source (2) and restricted (4) bits. A default source
        // gives 1 | 2 = 3 and a default interface gives 1. A source without the default flag gives
        // 2, matches neither branch and leaves its GUID at GUID_NULL.
        if ((flags & 7) == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            defaultSource = attr->guid;
        else if ((flags & 7) == IMPLTYPEFLAG_FDEFAULT)
            defaultInterface = attr->guid;
        referenced->ReleaseTypeAttr(attr);
    }
    // The order is fixed in all four cases: the dispatch interface at index 0 and the event
    // interface at index 1. This is checked apart from the flags, so a missing default cannot be
    // mistaken for a missing interface.
    EXPECT_EQ(listed, (std::vector<GUID>{IID_DTestControl, DIID_DTestControlEvents}));
    EXPECT_EQ(defaultInterface, GetParam().defaultInterface ? IID_DTestControl : GUID_NULL);
    EXPECT_EQ(defaultSource, GetParam().defaultSource ? DIID_DTestControlEvents : GUID_NULL);

    info.reset();
    provider.reset();
    EXPECT_TRUE(control.allReleased());
}

INSTANTIATE_TEST_SUITE_P(Flags, TestControlTypeInfo,
                         ::testing::Values(TypeInfoCase{"DefaultWithDefaultSource", true, true},
                                           TypeInfoCase{"DefaultWithoutDefaultSource", true, false},
                                           TypeInfoCase{"NoDefaultWithDefaultSource", false, true},
                                           TypeInfoCase{"NoDefaultWithoutDefaultSource", false, false}),
                         support::CaseName());

// ---------------------------------------------------------------------------------------------

TEST_F(TestControlTest, ConnectionPointsRecordAdviceAndLetTheTestFireThroughTheSinks) {
    // Uses the default configuration, which therefore has to offer connection points.
    TestControlClass control(TestControlClsid(5));
    ComPtr<IConnectionPointContainer> points;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(5), IID_IConnectionPointContainer, points.put_void())),
              Hr(S_OK));
    TestControlInstance& record = *control.last();

    // The control has no connection point for IDispatch. The search must fail with
    // CONNECT_E_NOCONNECTION and null the pointer, and it is still logged as the first entry of
    // the expected calls.
    IConnectionPoint* none = Marker<IConnectionPoint*>();
    EXPECT_EQ(Hr(points->FindConnectionPoint(IID_IDispatch, &none)), Hr(CONNECT_E_NOCONNECTION));
    EXPECT_EQ(none, nullptr);
    ComPtr<IConnectionPoint> events, notifications;
    ASSERT_EQ(Hr(points->FindConnectionPoint(DIID_DTestControlEvents, events.put())), Hr(S_OK));
    ASSERT_EQ(Hr(points->FindConnectionPoint(IID_IPropertyNotifySink, notifications.put())), Hr(S_OK));

    // One sink serves both connection points. It keeps events, property changes and edit requests
    // in separate lists, so a notification sent to the wrong place would show.
    ComPtr<TestSink> sink(new TestSink(DIID_DTestControlEvents));
    DWORD eventCookie = Marker<DWORD>(), notifyCookie = Marker<DWORD>();
    // Both Advise calls pass the sink's IDispatch base as the IUnknown, even for property
    // notifications, so the connection point has to query the sink for the interface it will call.
    ASSERT_EQ(Hr(events->Advise(static_cast<IDispatch*>(sink.get()), &eventCookie)), Hr(S_OK));
    ASSERT_EQ(Hr(notifications->Advise(static_cast<IDispatch*>(sink.get()), &notifyCookie)), Hr(S_OK));
    // A cookie of 0 conventionally means no connection, and the marker would mean that Advise
    // never wrote one. Both are ruled out.
    EXPECT_NE(eventCookie, 0u);
    EXPECT_NE(eventCookie, Marker<DWORD>());
    EXPECT_NE(notifyCookie, eventCookie);
    EXPECT_EQ(record.eventSinkCount(), 1u);
    EXPECT_EQ(record.propertySinkCount(), 1u);

    // Three different DISPIDs are fired, so each list below can be matched to exactly one call.
    EXPECT_EQ(Hr(record.fireEvent(7)), Hr(S_OK));
    EXPECT_EQ(Hr(record.firePropertyChanged(-501)), Hr(S_OK));
    EXPECT_EQ(Hr(record.requestEdit(3)), Hr(S_OK));
    EXPECT_EQ(sink->events, std::vector<DISPID>{7});
    EXPECT_EQ(sink->changes, std::vector<DISPID>{-501});
    EXPECT_EQ(sink->editRequests, std::vector<DISPID>{3});

    EXPECT_EQ(Hr(events->Unadvise(eventCookie)), Hr(S_OK));
    // A cookie is good for one Unadvise. Repeating it must fail and leave the other connection
    // alone, and the failed attempt is logged like the first.
    EXPECT_EQ(Hr(events->Unadvise(eventCookie)), Hr(CONNECT_E_NOCONNECTION));
    // With no event sink left, firing answers S_FALSE instead of an error. The sink's list still
    // holds only 7, so the 8 was not delivered.
    EXPECT_EQ(Hr(record.fireEvent(8)), Hr(S_FALSE));
    EXPECT_EQ(sink->events, std::vector<DISPID>{7});

    // Lists the calls in the order they arrived, including the two that failed. QueryInterface
    // entries are not part of methodCalls(), and neither are the fire calls, which come from the
    // test itself.
    const std::vector<std::string> expected = {
        "IConnectionPointContainer::FindConnectionPoint IDispatch",
        "IConnectionPointContainer::FindConnectionPoint DTestControlEvents",
        "IConnectionPointContainer::FindConnectionPoint IPropertyNotifySink",
        "IConnectionPoint::Advise DTestControlEvents",
        "IConnectionPoint::Advise IPropertyNotifySink",
        "IConnectionPoint::Unadvise DTestControlEvents " + std::to_string(eventCookie),
        "IConnectionPoint::Unadvise DTestControlEvents " + std::to_string(eventCookie),
    };
    EXPECT_EQ(record.methodCalls(), expected);

    // The property-notification advice is still held; the control lets go of it when destroyed.
    events.reset();
    notifications.reset();
    points.reset();
    EXPECT_TRUE(control.allReleased());
    EXPECT_EQ(sink->RefCount(), 1u);
}

// ---------------------------------------------------------------------------------------------

struct QuickCase {
    const char* name;
    // The answer QuickActivate is told to give. With a failure the control must keep nothing it
    // was offered.
    HRESULT result;
    // Whether the control connects the offered sinks and returns their cookies. It matters only
    // when result is a success.
    bool returnsCookies;
};

class TestControlQuickActivate : public InApartment, public ::testing::WithParamInterface<QuickCase> {};

// Connecting takes both a success code and returnsCookies. For {E_FAIL, true}, activated and
// advised are both false, so the test expects zero status, zero cookies, no sinks and no client
// site.
TEST_P(TestControlQuickActivate, AnswersAsConfiguredAndAdvisesOnlyWhenItReturnsCookies) {
    TestControlConfig config;
    config.quickActivateResult = GetParam().result;
    config.quickActivateReturnsCookies = GetParam().returnsCookies;
    config.quickActivateMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_ACTSLIKEBUTTON;
    TestControlClass control(TestControlClsid(6), config);
    ComPtr<IQuickActivate> quick;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(6), IID_IQuickActivate, quick.put_void())), Hr(S_OK));
    TestControlInstance& record = *control.last();

    ComPtr<TestSite> site(new TestSite(nullptr, RECT{}, false));
    ComPtr<TestSink> sink(new TestSink(DIID_DTestControlEvents));
    QACONTAINER container{};
    // cbSize tells the callee how much of the structure it may read. Members beyond it have to be
    // treated as absent, whatever they contain.
    container.cbSize = 56;  // the size without the control site and service provider members
    container.pClientSite = site.get();
    container.pPropertyNotifySink = sink.get();
    container.pUnkEventSink = static_cast<IDispatch*>(sink.get());
    container.dwAmbientFlags = QACONTAINER_USERMODE | QACONTAINER_MESSAGEREFLECT;
    container.lcid = 0x0419;
    container.pOleControlSite = Marker<IOleControlSite*>();  // past cbSize: must not be read
    QACONTROL answer{};
    answer.cbSize = sizeof answer;
    // Starting from the marker means the zeros expected after a failure must have been written by
    // the control and are not left over from initialisation.
    answer.dwMiscStatus = answer.dwEventCookie = answer.dwPropNotifyCookie = Marker<DWORD>();

    EXPECT_EQ(Hr(quick->QuickActivate(&container, &answer)), Hr(GetParam().result));
    const bool activated = SUCCEEDED(GetParam().result);
    const bool advised = activated && GetParam().returnsCookies;
    EXPECT_EQ(answer.dwMiscStatus,
              activated ? DWORD(OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_ACTSLIKEBUTTON) : 0u);
    // Compares two truth values, so the check works both ways: a cookie is required when the sinks
    // were advised and forbidden when they were not.
    EXPECT_EQ(answer.dwEventCookie != 0, advised);
    EXPECT_EQ(answer.dwPropNotifyCookie != 0, advised);
    EXPECT_EQ(record.eventSinkCount(), advised ? 1u : 0u);
    EXPECT_EQ(record.propertySinkCount(), advised ? 1u : 0u);
    EXPECT_EQ(record.clientSite(), activated ? static_cast<IOleClientSite*>(site.get()) : nullptr);
    // The sinks and the client site are taken inside the one call. No separate Advise or
    // SetClientSite entry may appear.
    EXPECT_EQ(record.methodCalls(), std::vector<std::string>{"IQuickActivate::QuickActivate"});

    // The assertion guards the dereference on the next line. The container's data is recorded in
    // the failing case as well, since the same checks run there.
    ASSERT_TRUE(record.quickActivateSeen());
    const QuickActivateSeen& seen = *record.quickActivateSeen();
    EXPECT_EQ(seen.cbSize, 56u);
    // The first three pointers were filled in above. The other three are null because the
    // structure was value-initialised, so the record must show them as missing.
    EXPECT_TRUE(seen.clientSite && seen.eventSink && seen.propertyNotifySink);
    EXPECT_FALSE(seen.adviseSink || seen.font || seen.bindHost);
    EXPECT_EQ(seen.ambientFlags, DWORD(QACONTAINER_USERMODE | QACONTAINER_MESSAGEREFLECT));
    EXPECT_EQ(seen.lcid, 0x0419u);
    EXPECT_EQ(Hr(record.fireEvent(1)), Hr(advised ? S_OK : S_FALSE));

    quick.reset();
    EXPECT_TRUE(control.allReleased());
    // Back at 1, the test's own reference, which shows that the destroyed control let go of the
    // client site and both advices without an Unadvise or SetClientSite(nullptr).
    EXPECT_EQ(site->RefCount(), 1u);
    EXPECT_EQ(sink->RefCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, TestControlQuickActivate,
                         ::testing::Values(QuickCase{"SucceedingWithCookies", S_OK, true},
                                           QuickCase{"SucceedingWithoutCookies", S_OK, false},
                                           QuickCase{"FailingWithCookies", E_FAIL, true}),
                         support::CaseName());

// ---------------------------------------------------------------------------------------------

TEST_F(TestControlTest, LoadReadsTheConfiguredNamesAndRecordsWhatTheBagAnswered) {
    TestControlConfig config;
    // Load asks the bag for these names in this order, and the recorded reads are compared in the
    // same order.
    config.propertyNames = {L"QueryString", L"Missing", L"Empty"};
    // Neither result is plain S_OK, so the checks show that Load and InitNew pass on the
    // configured answers.
    config.loadResult = S_FALSE;
    config.initNewStreamResult = E_NOTIMPL;
    TestControlClass control(TestControlClsid(7), config);
    ComPtr<IPersistPropertyBag> persist;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(7), IID_IPersistPropertyBag, persist.put_void())), Hr(S_OK));
    // The bag knows two of the three names. The non-ASCII value checks that text comes through
    // unchanged, and the empty one that a present but empty property still counts as found.
    ComPtr<TextBag> bag(new TextBag({{L"QueryString", L"\x043f\x043e\x0438\x0441\x043a"}, {L"Empty", L""}}));

    EXPECT_EQ(Hr(persist->Load(bag.get(), nullptr)), Hr(S_FALSE));
    // A missing and an empty property both end with empty text. Only the HRESULT and the variant
    // type separate them: E_INVALIDARG with VT_EMPTY against S_OK with VT_BSTR.
    const std::vector<PropertyRead> expected = {
        {L"QueryString", S_OK, VT_BSTR, L"\x043f\x043e\x0438\x0441\x043a"},
        {L"Missing", E_INVALIDARG, VT_EMPTY, L""},
        {L"Empty", S_OK, VT_BSTR, L""},
    };
    EXPECT_EQ(control.last()->propertyReads(), expected);

    ComPtr<IPersistStreamInit> stream;
    // Queried from the same object, so InitNew lands in the same record, after Load.
    ASSERT_EQ(Hr(persist->QueryInterface(IID_IPersistStreamInit, stream.put_void())), Hr(S_OK));
    EXPECT_EQ(Hr(stream->InitNew()), Hr(E_NOTIMPL));
    EXPECT_EQ(control.last()->methodCalls(),
              (std::vector<std::string>{"IPersistPropertyBag::Load", "IPersistStreamInit::InitNew"}));

    stream.reset();
    persist.reset();
    EXPECT_TRUE(control.allReleased());
    EXPECT_EQ(bag->RefCount(), 1u);
}

// ---------------------------------------------------------------------------------------------

TEST_F(TestControlTest, ObjectSafetyAnswersAsConfiguredAndKeepsOnlyAcceptedOptions) {
    for (HRESULT answer : {S_OK, E_FAIL}) {
        SCOPED_TRACE(Hr(answer));
        TestControlConfig config;
        config.has.objectSafety = true;
        config.setSafetyResult = answer;
        TestControlClass control(TestControlClsid(8), config);
        ComPtr<IObjectSafety> safety;
        ASSERT_EQ(Hr(CreateControl(TestControlClsid(8), IID_IObjectSafety, safety.put_void())), Hr(S_OK));
        // The two option arguments are a mask of the options to change and their new values. Both
        // are 2 here, which gives the "0x2 0x2" in the log entry checked below, whether or not the
        // call was accepted.
        EXPECT_EQ(
            Hr(safety->SetInterfaceSafetyOptions(IID_IPersistPropertyBag, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                                 INTERFACESAFE_FOR_UNTRUSTED_DATA)),
            Hr(answer));
        DWORD supported = Marker<DWORD>(), enabled = Marker<DWORD>();
        EXPECT_EQ(Hr(safety->GetInterfaceSafetyOptions(IID_IPersistPropertyBag, &supported, &enabled)),
                  Hr(S_OK));
        EXPECT_EQ(supported, DWORD(INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA));
        // A refused request must change nothing. With S_OK the enabled options become 2, with
        // E_FAIL they stay 0, while the supported options are the same in both rounds.
        EXPECT_EQ(enabled, SUCCEEDED(answer) ? DWORD(INTERFACESAFE_FOR_UNTRUSTED_DATA) : 0u);
        EXPECT_TRUE(
            control.last()->called("IObjectSafety::SetInterfaceSafetyOptions IPersistPropertyBag 0x2 0x2"));
        safety.reset();
        EXPECT_TRUE(control.allReleased());
    }
}

// No TestControlClass is made for this CLSID, so whatever appears under its registry key comes
// from the mark alone.
TEST_F(TestControlTest, SafeForInitializingMarkEntersTheCategoryAndRestoresTheRegistry) {
    const CLSID clsid = TestControlClsid(9);
    ComPtr<ICatInformation> categories;
    ASSERT_EQ(Hr(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ICatInformation, categories.put_void())),
              Hr(S_OK));
    CATID wanted = CATID_SafeForInitializingControls;
    // IsClassOfCategories answers S_OK for a member and S_FALSE for a non-member. This first query
    // establishes that the category is not there beforehand; otherwise the S_OK inside the scope
    // would prove nothing.
    EXPECT_EQ(Hr(categories->IsClassOfCategories(clsid, 1, &wanted, 0, nullptr)), Hr(S_FALSE));
    {
        // The mark is set during construction and taken back at the closing brace, so the two
        // queries around that brace see different answers.
        SafeForInitializingMark mark(clsid);
        EXPECT_EQ(Hr(mark.result()), Hr(S_OK));
        EXPECT_EQ(Hr(categories->IsClassOfCategories(clsid, 1, &wanted, 0, nullptr)), Hr(S_OK));
    }
    EXPECT_EQ(Hr(categories->IsClassOfCategories(clsid, 1, &wanted, 0, nullptr)), Hr(S_FALSE));
    // A GUID in braces takes 38 characters and the terminator makes 39, so 40 is enough for
    // StringFromGUID2, which does not truncate.
    wchar_t text[40];
    StringFromGUID2(clsid, text, 40);
    HKEY key = nullptr;
    // The key itself must be gone, not just emptied. An empty CLSID key left behind would still
    // open and fail this check.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + text).c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    if (key) RegCloseKey(key);
}

// ---------------------------------------------------------------------------------------------

struct ActivationCase {
    const char* name;
    // Whether the control, and separately the site, supports activation without a window.
    bool controlWindowless, siteWindowless;
};

class TestControlInPlace : public InApartment, public ::testing::WithParamInterface<ActivationCase> {};

// The control activated in a plain window through a minimal hand-written site.
TEST_P(TestControlInPlace, ActivatesInTheSiteWindowAtThePositionRectangle) {
    const bool windowless = GetParam().controlWindowless && GetParam().siteWindowless;
    const RECT position{10, 20, 110, 120};
    const COLORREF colour = RGB(0, 128, 255), painted = RGB(200, 0, 0), white = RGB(255, 255, 255);
    TestControlConfig config;
    config.windowless = GetParam().controlWindowless;
    config.color = colour;
    TestControlClass control(TestControlClsid(10), config);
    HostWindow host(300, 200);
    ComPtr<TestSite> site(new TestSite(host.get(), position, GetParam().siteWindowless));
    ComPtr<IOleObject> object;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(10), IID_IOleObject, object.put_void())), Hr(S_OK));
    TestControlInstance& record = *control.last();

    ASSERT_EQ(Hr(object->SetClientSite(site.get())), Hr(S_OK));
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, host.get(), &position)),
              Hr(S_OK));
    EXPECT_TRUE(record.inPlaceActive());
    EXPECT_FALSE(record.uiActive());
    EXPECT_EQ(record.windowless(), windowless);
    std::vector<std::string> expected = {"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow",
                                         "GetWindowContext"};
    if (windowless)
        expected = {"CanWindowlessActivate", "CanInPlaceActivate", "OnInPlaceActivateEx windowless",
                    "GetWindow", "GetWindowContext"};
    EXPECT_EQ(site->calls, expected);

    const LONG area = (position.right - position.left) * (position.bottom - position.top);
    if (windowless) {
        EXPECT_EQ(record.window(), nullptr);
        EXPECT_EQ(Hr(record.paintThroughSite(painted)), Hr(S_OK));
        WindowPixels shown = WindowPixels::Shown(host.get());
        EXPECT_EQ(shown.Count(painted, position), area);
        EXPECT_EQ(shown.At(5, 5), white);
    } else {
        ASSERT_NE(record.window(), nullptr);
        EXPECT_EQ(GetParent(record.window()), host.get());
        EXPECT_EQ(Hr(record.paintThroughSite(painted)), Hr(E_UNEXPECTED));
        WindowPixels printed = WindowPixels::Capture(host.get());
        EXPECT_EQ(printed.Count(colour, position), area);
        EXPECT_EQ(printed.Count(colour, RECT{0, 0, 300, 200}), area);
        EXPECT_EQ(printed.At(5, 5), white);

        const RECT moved{150, 50, 190, 90};
        ComPtr<IOleInPlaceObject> inPlace;
        ASSERT_EQ(Hr(object->QueryInterface(IID_IOleInPlaceObject, inPlace.put_void())), Hr(S_OK));
        EXPECT_EQ(Hr(inPlace->SetObjectRects(&moved, &moved)), Hr(S_OK));
        printed = WindowPixels::Capture(host.get());
        EXPECT_EQ(printed.Count(colour, moved), 40 * 40);
        EXPECT_EQ(printed.Count(colour, position), 0);
    }

    site->calls.clear();
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site.get(), 0, host.get(), &position)),
              Hr(S_OK));
    EXPECT_TRUE(record.uiActive());
    EXPECT_EQ(site->calls, windowless ? (std::vector<std::string>{"OnUIActivate", "SetFocus"})
                                      : std::vector<std::string>{"OnUIActivate"});

    site->calls.clear();
    HWND window = record.window();
    EXPECT_EQ(Hr(object->Close(OLECLOSE_NOSAVE)), Hr(S_OK));
    EXPECT_FALSE(record.inPlaceActive());
    EXPECT_FALSE(record.uiActive());
    EXPECT_EQ(site->calls, (std::vector<std::string>{"OnUIDeactivate", windowless ? "OnInPlaceDeactivateEx"
                                                                                  : "OnInPlaceDeactivate"}));
    EXPECT_EQ(window == nullptr, windowless);
    EXPECT_FALSE(window && IsWindow(window));

    // The log keeps the test's calls in the order they were made.
    EXPECT_TRUE(support::MatchesSequence(record.methodCalls(), {support::AnyCalls(),
                                                                {"IOleObject::DoVerb", "-5"},
                                                                support::AnyCalls(),
                                                                {"IOleObject::DoVerb", "-4"},
                                                                support::AnyCalls(),
                                                                {"IOleObject::Close", "1"}}));
    EXPECT_EQ(Hr(object->SetClientSite(nullptr)), Hr(S_OK));
    object.reset();
    EXPECT_TRUE(control.allReleased());
    EXPECT_EQ(site->RefCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, TestControlInPlace,
                         ::testing::Values(ActivationCase{"WindowedControlPlainSite", false, false},
                                           ActivationCase{"WindowedControlWindowlessSite", false, true},
                                           ActivationCase{"WindowlessControlWindowlessSite", true, true},
                                           ActivationCase{"WindowlessControlPlainSite", true, false}),
                         support::CaseName());

// ---------------------------------------------------------------------------------------------

TEST_F(TestControlTest, PropertyPageShowsInAPropertyFrameThatTheCatcherCloses) {
    TestControlConfig config;
    config.propertyPage = true;
    TestControlClass control(TestControlClsid(11), config);
    ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(11), IID_ISpecifyPropertyPages, specify.put_void())),
              Hr(S_OK));
    CAUUID pages{};
    ASSERT_EQ(Hr(specify->GetPages(&pages)), Hr(S_OK));
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(pages.pElems[0], CLSID_TestPropertyPage);

    MessageBoxCatcher catcher;
    IUnknown* objects[] = {specify.get()};
    EXPECT_EQ(Hr(OleCreatePropertyFrame(nullptr, 0, 0, L"Frame", 1, objects, pages.cElems, pages.pElems, 0, 0,
                                        nullptr)),
              Hr(S_OK));
    CoTaskMemFree(pages.pElems);
    ASSERT_EQ(catcher.windows().size(), 1u);
    EXPECT_EQ(catcher.windows()[0].className, "#32770");
    EXPECT_TRUE(catcher.boxes().empty());
    // The page has its object before the frame activates it.
    EXPECT_TRUE(support::MatchesSequence(control.pageCalls(), {support::AnyCalls(),
                                                               {"IPropertyPage::SetObjects", "1"},
                                                               support::AnyCalls(),
                                                               {"IPropertyPage::Activate"},
                                                               support::AnyCalls()}));

    specify.reset();
    EXPECT_TRUE(control.allReleased());
}

TEST_F(TestControlTest, ControlWithoutPagesListsNone) {
    TestControlClass control(TestControlClsid(12));
    ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(Hr(CreateControl(TestControlClsid(12), IID_ISpecifyPropertyPages, specify.put_void())),
              Hr(S_OK));
    // Both members start with wrong values, so the zero count and the null array must come from
    // GetPages. With a null array there is nothing for the caller to free.
    CAUUID pages{7, Marker<GUID*>()};
    EXPECT_EQ(Hr(specify->GetPages(&pages)), Hr(S_OK));
    EXPECT_EQ(pages.cElems, 0u);
    EXPECT_EQ(pages.pElems, nullptr);
    IUnknown* none = Marker<IUnknown*>();
    // Without propertyPage in the configuration the page's class is not registered either.
    EXPECT_EQ(Hr(CreateControl(CLSID_TestPropertyPage, IID_IUnknown, reinterpret_cast<void**>(&none))),
              Hr(REGDB_E_CLASSNOTREG));
    specify.reset();
    EXPECT_TRUE(control.allReleased());
}

}  // namespace
