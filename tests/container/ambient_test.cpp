// Ambient properties as controls see them through the site's IDispatch: the plug-in's document
// answers DisplayAsDefault, which follows the default button, and no other ambient.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "container_harness.h"
#include "framework/core/variant.h"

using namespace container_test;

namespace {

// A result slot pre-filled with the marker, so that a refusal shows it was left alone.
Variant MarkedResult() { return Variant::Long(Marker<LONG>()); }
bool Untouched(const Variant& result) {
    return V_VT(result.get()) == VT_I4 && V_I4(result.get()) == Marker<LONG>();
}

HRESULT Get(IDispatch* ambient, DISPID dispid, VARIANT* result) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return ambient->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result,
                           nullptr, nullptr);
}

// A control in the plug-in's document, with the ambient interface it got from its site.
class Ambients : public ContainerTest {
protected:
    void Create(TestControlConfig config = {}) {
        item = CreateItem(0x801, config);
        ASSERT_TRUE(item);
        ambient = SiteInterface<IDispatch>(*control().last(), IID_IDispatch);
        ASSERT_TRUE(ambient);
    }
    void TearDown() override {
        ambient.reset();
        ContainerTest::TearDown();
    }

    CTestContainer98Item* item = nullptr;
    ComPtr<IDispatch> ambient;
};

TEST_F(Ambients, PlainDocumentAnswersOnlyDisplayAsDefaultWhichFollowsTheDefaultButton) {
    TestControlConfig config;
    config.miscStatus |= OLEMISC_ACTSLIKEBUTTON;
    ASSERT_NO_FATAL_FAILURE(Create(config));

    for (DISPID dispid : {DISPID_AMBIENT_USERMODE, DISPID_AMBIENT_BACKCOLOR, DISPID_AMBIENT_FONT,
                          DISPID_AMBIENT_LOCALEID, DISPID_AMBIENT_SUPPORTSMNEMONICS}) {
        Variant result = MarkedResult();
        HRESULT hr = Get(ambient.get(), dispid, result.get());
        EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << dispid << " " << Hr(hr);
        EXPECT_TRUE(Untouched(result)) << dispid;
    }
    LPOLESTR name = const_cast<LPOLESTR>(L"UserMode");
    DISPID id = Marker<DISPID>();
    HRESULT hr = ambient->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME) << Hr(hr);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    Variant before = MarkedResult();
    hr = Get(ambient.get(), DISPID_AMBIENT_DISPLAYASDEFAULT, before.get());
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(V_VT(before.get()), VT_BOOL);
    EXPECT_EQ(V_BOOL(before.get()), VARIANT_FALSE);

    // Tab makes a control that acts like a button the default button.
    host().view().m_bRouteMessages = TRUE;
    host().send(WM_KEYDOWN, VK_TAB);
    host().view().m_bRouteMessages = FALSE;
    Variant after = MarkedResult();
    hr = Get(ambient.get(), DISPID_AMBIENT_DISPLAYASDEFAULT, after.get());
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(V_VT(after.get()), VT_BOOL);
    EXPECT_EQ(V_BOOL(after.get()), VARIANT_TRUE);
    EXPECT_TRUE(control().last()->called("IOleControl::OnAmbientPropertyChange -713"));
}

struct NamesCase {
    const char* name;
    std::vector<const wchar_t*> names;
    std::vector<DISPID> ids;
};

class AmbientNames : public Ambients, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(AmbientNames, NoNameIsKnownAndEveryIdentifierIsWritten) {
    ASSERT_NO_FATAL_FAILURE(Create());
    const NamesCase& p = GetParam();
    std::vector<LPOLESTR> names;
    for (const wchar_t* n : p.names) names.push_back(const_cast<LPOLESTR>(n));
    std::vector<DISPID> ids(names.size(), Marker<DISPID>());
    HRESULT hr =
        ambient->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), LOCALE_USER_DEFAULT, ids.data());
    EXPECT_EQ(hr, DISP_E_UNKNOWNNAME) << Hr(hr);
    EXPECT_EQ(ids, p.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, AmbientNames,
    ::testing::Values(
        NamesCase{"StandardAmbient", {L"UserMode"}, {DISPID_UNKNOWN}},
        NamesCase{"DisplayAsDefault", {L"DisplayAsDefault"}, {DISPID_UNKNOWN}},
        NamesCase{"Empty", {L""}, {DISPID_UNKNOWN}},
        NamesCase{"AmbientThenArgument", {L"UserMode", L"Value"}, {DISPID_UNKNOWN, DISPID_UNKNOWN}},
        NamesCase{"UnknownThenAmbient", {L"Nothing", L"BackColor"}, {DISPID_UNKNOWN, DISPID_UNKNOWN}}),
    support::CaseName());

TEST_F(Ambients, ArgumentChecksLeaveTheOutputsAlone) {
    ASSERT_NO_FATAL_FAILURE(Create());
    LPOLESTR name = const_cast<LPOLESTR>(L"UserMode");
    DISPID id = Marker<DISPID>();
    const struct {
        const char* what;
        HRESULT got, expected;
    } answers[] = {
        {"interface identifier", ambient->GetIDsOfNames(IID_IDispatch, &name, 1, 0, &id), E_INVALIDARG},
        {"no names", ambient->GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_INVALIDARG},
        {"no count", ambient->GetIDsOfNames(IID_NULL, &name, 0, 0, &id), E_INVALIDARG},
        {"no identifiers", ambient->GetIDsOfNames(IID_NULL, &name, 1, 0, nullptr), E_POINTER},
        {"no result", Get(ambient.get(), DISPID_AMBIENT_USERMODE, nullptr), E_POINTER},
        {"no result for DisplayAsDefault", Get(ambient.get(), DISPID_AMBIENT_DISPLAYASDEFAULT, nullptr),
         E_POINTER},
        {"no count output", ambient->GetTypeInfoCount(nullptr), E_POINTER},
    };
    for (const auto& answer : answers)
        EXPECT_EQ(answer.got, answer.expected) << answer.what << " " << Hr(answer.got);
    EXPECT_EQ(id, Marker<DISPID>());

    ITypeInfo* info = Marker<ITypeInfo*>();
    HRESULT hr = ambient->GetTypeInfo(0, 0, &info);
    EXPECT_EQ(hr, E_NOTIMPL) << Hr(hr);
    EXPECT_EQ(info, nullptr);
}

}  // namespace
