// Dispatch maps: type information from the module's library, names answered by it, Invoke with
// conversions and the documented errors, and the table checked against the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include "case_name.h"
#include "framework/core/dispatch_check.h"
#include "marker.h"
#include "thing_fixture.h"

// Outside the unnamed namespace: their maps are reached through the classes' statics only.
// A table that disagrees with the library in each way the check knows.
class CWrongThing : public CCmdTarget {
public:
    CString m_strTitle;
    short m_sCount = 0;
    long m_lVersion = 0;
    long m_lExtra = 0;
    long Add(long amount) { return amount; }
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CWrongThing, CCmdTarget)
DISP_PROPERTY(CWrongThing, "Title", 9, m_strTitle)
DISP_PROPERTY(CWrongThing, "Count", 2, m_sCount)
DISP_PROPERTY(CWrongThing, "Version", 7, m_lVersion)
DISP_PROPERTY(CWrongThing, "Extra", 8, m_lExtra)
DISP_FUNCTION(CWrongThing, "Add", 5, Add)
END_DISPATCH_MAP()

// An object without type information answers names from its table alone.
class CPlainThing : public CCmdTarget {
public:
    CPlainThing() { EnableAutomation(); }
    long m_lValue = 0;
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CPlainThing, CCmdTarget)
DISP_PROPERTY(CPlainThing, "Value", 1, m_lValue)
END_DISPATCH_MAP()

namespace {

using support::Hr;

TEST_F(ThingTest, TypeInformationIsTheLibrarysDispatchInterface) {
    UINT count = support::Marker<UINT>();
    ASSERT_EQ(Hr(thing->Dispatch()->GetTypeInfoCount(&count)), Hr(S_OK));
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(Hr(thing->Dispatch()->GetTypeInfo(0, 0, typeInfo.put())), Hr(S_OK));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr(typeInfo->GetTypeAttr(&attr)), Hr(S_OK));
    EXPECT_TRUE(IsEqualGUID(attr->guid, IID_DThing));
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    typeInfo->ReleaseTypeAttr(attr);

    ITypeInfo* none = support::Marker<ITypeInfo*>();
    EXPECT_EQ(Hr(thing->Dispatch()->GetTypeInfo(1, 0, &none)), Hr(DISP_E_BADINDEX));
    EXPECT_EQ(none, nullptr);
}

TEST_F(ThingTest, ObjectAnswersItsDispatchInterfaceIdentifierAsIDispatch) {
    ComPtr<IDispatch> byIdentifier, plain;
    ASSERT_EQ(Hr(thing->Dispatch()->QueryInterface(IID_DThing, byIdentifier.put_void())), Hr(S_OK));
    ASSERT_EQ(Hr(thing->GetControllingUnknown()->QueryInterface(IID_IDispatch, plain.put_void())), Hr(S_OK));
    EXPECT_EQ(byIdentifier.get(), plain.get());
}

struct NamesCase {
    const char* name;
    std::vector<const wchar_t*> names;
    HRESULT expected;
    std::vector<DISPID> dispids;
};

class IDsOfNames : public ThingTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(IDsOfNames, AnswerTheLibrarysNames) {
    const NamesCase& c = GetParam();
    std::vector<LPOLESTR> names;
    for (const wchar_t* name : c.names) names.push_back(const_cast<LPOLESTR>(name));
    std::vector<DISPID> dispids(names.size(), support::Marker<DISPID>());
    EXPECT_EQ(
        Hr(thing->Dispatch()->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), 0, dispids.data())),
        Hr(c.expected));
    EXPECT_EQ(dispids, c.dispids);
}

INSTANTIATE_TEST_SUITE_P(
    Names, IDsOfNames,
    ::testing::Values(NamesCase{"Property", {L"Title"}, S_OK, {1}},
                      NamesCase{"AnyCase", {L"cOUNT"}, S_OK, {2}},
                      NamesCase{"StockProperty", {L"BackColor"}, S_OK, {DISPID_BACKCOLOR}},
                      NamesCase{"PropertyOfMethods", {L"Enabled"}, S_OK, {DISPID_ENABLED}},
                      NamesCase{"MethodAndParameter", {L"Add", L"label"}, S_OK, {5, 1}},
                      NamesCase{"UnknownName", {L"Colour"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
                      NamesCase{
                          "UnknownParameter", {L"Add", L"weight"}, DISP_E_UNKNOWNNAME, {5, DISPID_UNKNOWN}}),
    support::CaseName());

// One Invoke: the arguments in declaration order (the test reverses them into rgvarg), the
// named arguments, and what the caller sees afterwards.
struct InvokeCase {
    const char* name;
    DISPID dispid;
    WORD flags;
    std::function<std::vector<Variant>()> args;
    std::vector<DISPID> named;
    HRESULT expected;
    const char* result;  // the result as text; null: none expected
    UINT argErr;         // marker when no argument is named
    DISPID readBack;     // a property read afterwards (0: none)
    const char* readBackText;
};

std::vector<Variant> None() { return {}; }
template <class... V>
std::function<std::vector<Variant>()> Args(V (*... makers)()) {
    return [=] {
        std::vector<Variant> out;
        (out.push_back(makers()), ...);
        return out;
    };
}
Variant I4_42() { return Variant::Long(42); }
Variant I4_70000() { return Variant::Long(70000); }
Variant I4_3() { return Variant::Long(3); }
Variant Text17() { return Variant::Text(L"17"); }
Variant TextAbc() { return Variant::Text(L"abc"); }
Variant TextCyrillic() { return Variant::Text(L"\x0410\x0431"); }
Variant SystemColour() { return Variant::Long(LONG(0x8000000F)); }
Variant TextTrue() { return Variant::Text(L"True"); }
Variant Empty() { return Variant(); }
Variant Error() {
    Variant v;
    V_VT(v.get()) = VT_ERROR;
    V_ERROR(v.get()) = DISP_E_PARAMNOTFOUND;
    return v;
}

const UINT kNoArg = support::Marker<UINT>();
constexpr WORD kGet = DISPATCH_PROPERTYGET, kPut = DISPATCH_PROPERTYPUT, kCall = DISPATCH_METHOD;
const std::vector<DISPID> kPutNamed = {DISPID_PROPERTYPUT};

const InvokeCase kInvokeCases[] = {
    {"GetString", 1, kGet, None, {}, S_OK, "Untitled", kNoArg, 0, nullptr},
    {"GetThroughMethodAndGet", 1, kGet | kCall, None, {}, S_OK, "Untitled", kNoArg, 0, nullptr},
    {"PutNumberIntoString", 1, kPut, Args(I4_42), kPutNamed, S_OK, nullptr, kNoArg, 1, "42"},
    {"PutUtf16IntoAnsiString", 1, kPut, Args(TextCyrillic), kPutNamed, S_OK, nullptr, kNoArg, 1, "\xC0\xE1"},
    {"PutTextIntoLong", 2, kPut, Args(Text17), kPutNamed, S_OK, nullptr, kNoArg, 2, "17"},
    {"PutTextIntoBool", 4, kPut, Args(TextTrue), kPutNamed, S_OK, nullptr, kNoArg, 4, "True"},
    {"PutNonNumberIntoLong", 2, kPut, Args(TextAbc), kPutNamed, DISP_E_TYPEMISMATCH, nullptr, 0, 2, "0"},
    {"PutOverflowIntoShort", 3, kPut, Args(I4_70000), kPutNamed, DISP_E_OVERFLOW, nullptr, 0, 3, "8"},
    {"PutThroughSetter", 3, kPut, Args(I4_42), kPutNamed, S_OK, nullptr, kNoArg, 3, "42"},
    {"PutSystemColourIntoOleColor", DISPID_BACKCOLOR, kPut, Args(SystemColour), kPutNamed, S_OK, nullptr,
     kNoArg, DISPID_BACKCOLOR, "2147483663"},
    {"PutWithoutNamedArgument", 2, kPut, Args(I4_42), {}, DISP_E_PARAMNOTFOUND, nullptr, kNoArg, 2, "0"},
    {"PutTwoValues",
     2,
     kPut,
     Args(I4_42, I4_3),
     {DISPID_PROPERTYPUT, 0},
     DISP_E_BADPARAMCOUNT,
     nullptr,
     kNoArg,
     2,
     "0"},
    {"GetWithArgument", 1, kGet, Args(I4_3), {}, DISP_E_BADPARAMCOUNT, nullptr, kNoArg, 0, nullptr},
    {"PutReadOnly", 7, kPut, Args(I4_42), kPutNamed, DISP_E_MEMBERNOTFOUND, nullptr, kNoArg, 7, "3"},
    {"PropertyAsMethod", 1, kCall, None, {}, DISP_E_MEMBERNOTFOUND, nullptr, kNoArg, 0, nullptr},
    {"UnknownMember", 99, kGet, None, {}, DISP_E_MEMBERNOTFOUND, nullptr, kNoArg, 0, nullptr},
    {"MethodConvertsArguments", 5, kCall, Args(Text17, I4_42), {}, S_OK, "17", kNoArg, 2, "17"},
    {"MethodWithoutResult", 6, kCall, None, {}, S_OK, nullptr, kNoArg, 2, "0"},
    {"MethodFirstArgumentMismatch",
     5,
     kCall,
     Args(TextAbc, I4_42),
     {},
     DISP_E_TYPEMISMATCH,
     nullptr,
     1,
     2,
     "0"},
    {"MethodLastArgumentMismatch", 5, kCall, Args(I4_3, Error), {}, DISP_E_TYPEMISMATCH, nullptr, 0, 2, "0"},
    {"MethodTooFewArguments", 5, kCall, Args(I4_3), {}, DISP_E_BADPARAMCOUNT, nullptr, kNoArg, 2, "0"},
    {"MethodNamedArguments", 5, kCall, Args(I4_3, Empty), {0}, DISP_E_NONAMEDARGS, nullptr, kNoArg, 2, "0"},
    {"MethodAsProperty", 5, kGet, None, {}, DISP_E_MEMBERNOTFOUND, nullptr, kNoArg, 0, nullptr},
};

class Invoke : public ThingTest, public ::testing::WithParamInterface<InvokeCase> {};

TEST_P(Invoke, ConvertsArgumentsAndAnswersTheDocumentedErrors) {
    const InvokeCase& c = GetParam();
    std::vector<Variant> args = c.args();
    std::vector<VARIANT> rgvarg;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rgvarg.push_back(*it->get());
    std::vector<DISPID> named = c.named;
    DISPPARAMS params = {rgvarg.data(), named.empty() ? nullptr : named.data(), UINT(rgvarg.size()),
                         UINT(named.size())};
    Variant result;
    UINT argErr = kNoArg;
    EXPECT_EQ(Hr(thing->Dispatch()->Invoke(c.dispid, IID_NULL, 0, c.flags, &params, result.put(), nullptr,
                                           &argErr)),
              Hr(c.expected));
    if (c.result)
        EXPECT_EQ(Text(result.get()), c.result);
    else
        EXPECT_EQ(V_VT(result.get()), VT_EMPTY);
    EXPECT_EQ(argErr, c.argErr);
    if (c.readBack) {
        EXPECT_EQ(Text(Get(c.readBack).get()), c.readBackText);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, Invoke, ::testing::ValuesIn(kInvokeCases), support::CaseName());

TEST_F(ThingTest, InvokeForAnotherInterfaceIsRefused) {
    DISPPARAMS params = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(Hr(thing->Dispatch()->Invoke(1, IID_DThing, 0, DISPATCH_PROPERTYGET, &params, nullptr, nullptr,
                                           nullptr)),
              Hr(DISP_E_UNKNOWNINTERFACE));
}

TEST_F(ThingTest, NotifyingPutStoresThenNotifiesOnce) {
    EXPECT_EQ(Hr(Put(2, Variant::Long(5))), Hr(S_OK));
    EXPECT_EQ(thing->m_lCount, 5);
    EXPECT_EQ(thing->countChanges, 1);
}

TEST_F(ThingTest, DispatchTableMatchesTheTypeLibrary) {
    ComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(Hr(thing->Dispatch()->GetTypeInfo(0, 0, typeInfo.put())), Hr(S_OK));
    EXPECT_EQ(AfxDispatchMapMismatches(thing->GetDispatchMap(), typeInfo.get()), std::vector<std::string>{});
}

TEST_F(ThingTest, DispatchTableCheckNamesEachDisagreement) {
    ComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(Hr(thing->Dispatch()->GetTypeInfo(0, 0, typeInfo.put())), Hr(S_OK));
    const std::vector<std::string> expected = {
        "Title: DISPID 9 in the table, 1 in the library",
        "Count: VARTYPE 2 in the table, VARTYPE 3 in the library",
        "Version: writable in the table only",
        "Extra: not in the library",
        "Add: 1 parameters in the table, 2 in the library",
        "Title: in the library, not in the table",
        "Size: in the library, not in the table",
        "Visible: in the library, not in the table",
        "Clear: in the library, not in the table",
        "BackColor: in the library, not in the table",
        "Font: in the library, not in the table",
        "Enabled: in the library, not in the table",
    };
    std::vector<std::string> found =
        AfxDispatchMapMismatches(CWrongThing::GetThisDispatchMap(), typeInfo.get());
    std::sort(found.begin(), found.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}

TEST(PlainAutomation, WithoutTypeInformationNamesComeFromTheTable) {
    CPlainThing* plain = NewHeld<CPlainThing>();
    IDispatch* dispatch = plain->GetIDispatch();
    UINT count = support::Marker<UINT>();
    EXPECT_EQ(Hr(dispatch->GetTypeInfoCount(&count)), Hr(S_OK));
    EXPECT_EQ(count, 0u);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"value"), const_cast<LPOLESTR>(L"other")};
    DISPID dispids[2] = {support::Marker<DISPID>(), support::Marker<DISPID>()};
    EXPECT_EQ(Hr(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, dispids)), Hr(S_OK));
    EXPECT_EQ(dispids[0], 1);
    EXPECT_EQ(Hr(dispatch->GetIDsOfNames(IID_NULL, names + 1, 1, 0, dispids + 1)), Hr(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(dispids[1], DISPID_UNKNOWN);
    EXPECT_EQ(plain->ExternalRelease(), 0u);
}

}  // namespace
