// The type library HYPERLINKLib as a container reads it once regsvr32 has registered TRESSEL.OCX:
// the library's attributes and documentation, its six types, the events, both dispatch interfaces
// in their order and against the controls' own dispatch maps, their colours as the standard
// OLE_COLOR, and the default interface and default source of both controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "interface_names.h"
#include "tressel_files.h"
#include "tressel_sources.h"

using support::GuidText;
using support::Hr;

namespace {

// Written out, not taken from the type library's header: these are the ids pages and containers
// already hold, and the library built from the IDL has to keep them.
const GUID kLibid = {0x2E461027, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};

GUID TresselGuid(unsigned long first) {
    return {first, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};
}

struct Documentation {
    std::wstring name, docString, helpFile;
};

class BStr {
public:
    ~BStr() { SysFreeString(m_text); }
    BSTR* put() { return &m_text; }
    std::wstring text() const { return m_text ? std::wstring(m_text, SysStringLen(m_text)) : L""; }

private:
    BSTR m_text = nullptr;
};

Documentation Describe(ITypeLib* library, int index) {
    BStr name, docString, helpFile;
    library->GetDocumentation(index, name.put(), docString.put(), nullptr, helpFile.put());
    return {name.text(), docString.text(), helpFile.text()};
}

std::wstring MemberName(ITypeInfo* type, MEMBERID member) {
    BStr name;
    type->GetDocumentation(member, name.put(), nullptr, nullptr, nullptr);
    return name.text();
}

// A member's type as a name: the automation type, or the alias a user-defined type refers to.
std::wstring TypeName(ITypeInfo* type, const TYPEDESC& described) {
    if (described.vt != VT_USERDEFINED) return L"vt " + std::to_wstring(described.vt);
    ComPtr<ITypeInfo> referred;
    if (FAILED(type->GetRefTypeInfo(described.hreftype, referred.put()))) return L"(unknown)";
    return MemberName(referred.get(), MEMBERID_NIL);
}

class HyperlinkLibTest : public testing::Test {
protected:
    // As an installer leaves it, whatever other tests did to the registration before.
    static void SetUpTestSuite() { ASSERT_EQ(tressel_module::RunRegsvr32(), 0u); }

    void SetUp() override {
        ASSERT_EQ(Hr(CoInitialize(nullptr)), Hr(S_OK));
        ASSERT_EQ(Hr(LoadRegTypeLib(kLibid, 1, 0, 0x0409, library.put())), Hr(S_OK));
    }
    void TearDown() override {
        library.reset();
        CoUninitialize();
    }

    ComPtr<ITypeInfo> Type(REFGUID guid) {
        ComPtr<ITypeInfo> type;
        EXPECT_EQ(Hr(library->GetTypeInfoOfGuid(guid, type.put())), Hr(S_OK)) << GuidText(guid).c_str();
        return type;
    }

    ComPtr<ITypeLib> library;
};

TEST_F(HyperlinkLibTest, LibraryIsVersion1OfEnglishWithItsHelpFile) {
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(Hr(library->GetLibAttr(&attributes)), Hr(S_OK));
    EXPECT_EQ(GuidText(attributes->guid), GuidText(kLibid));
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 0);
    EXPECT_EQ(attributes->lcid, 0x0409u);
    EXPECT_EQ(attributes->syskind, SYS_WIN32);
    EXPECT_NE(attributes->wLibFlags & LIBFLAG_FCONTROL, 0);
    library->ReleaseTLibAttr(attributes);

    const Documentation library_ = Describe(library.get(), -1);
    EXPECT_EQ(library_.name, L"HYPERLINKLib");
    EXPECT_EQ(library_.docString, L"Hyperlink ActiveX Control module");
    const std::wstring helpFile = L"Hyperlink.hlp";
    ASSERT_GE(library_.helpFile.size(), helpFile.size());
    EXPECT_EQ(library_.helpFile.substr(library_.helpFile.size() - helpFile.size()), helpFile);
    EXPECT_EQ(library->GetTypeInfoCount(), 6u);
}

struct LibraryType {
    const char* name;
    unsigned long guidFirst;
    const wchar_t* typeName;
    TYPEKIND kind;
    const wchar_t* docString;
};

class LibraryTypeTest : public HyperlinkLibTest, public testing::WithParamInterface<LibraryType> {};

TEST_P(LibraryTypeTest, HasItsNameKindAndDocumentation) {
    const LibraryType& expected = GetParam();
    ComPtr<ITypeInfo> type = Type(TresselGuid(expected.guidFirst));
    ASSERT_TRUE(type);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(Hr(type->GetTypeAttr(&attributes)), Hr(S_OK));
    EXPECT_EQ(attributes->typekind, expected.kind);
    if (expected.kind == TKIND_COCLASS) {
        EXPECT_EQ(attributes->wTypeFlags & (TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE),
                  TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE);
    }
    type->ReleaseTypeAttr(attributes);
    BStr name, docString;
    ASSERT_EQ(Hr(type->GetDocumentation(MEMBERID_NIL, name.put(), docString.put(), nullptr, nullptr)),
              Hr(S_OK));
    EXPECT_EQ(name.text(), expected.typeName);
    EXPECT_EQ(docString.text(), expected.docString);
}

INSTANTIATE_TEST_SUITE_P(
    HYPERLINKLib, LibraryTypeTest,
    testing::Values(LibraryType{"DHyperlink", 0x2E461028, L"_DHyperlink", TKIND_DISPATCH,
                                L"Dispatch interface for Hyperlink Control"},
                    LibraryType{"DHyperlinkEvents", 0x2E461029, L"_DHyperlinkEvents", TKIND_DISPATCH,
                                L"Event interface for Hyperlink Control"},
                    LibraryType{"Hyperlink", 0x2E46102A, L"Hyperlink", TKIND_COCLASS, L"Hyperlink Control"},
                    LibraryType{"DSearch", 0x2E46102C, L"_DSearch", TKIND_DISPATCH,
                                L"Dispatch interface for Search Control"},
                    LibraryType{"DSearchEvents", 0x2E46102D, L"_DSearchEvents", TKIND_DISPATCH,
                                L"Event interface for Search Control"},
                    LibraryType{"Search", 0x2E46102E, L"Search", TKIND_COCLASS, L"Search Control"}),
    support::CaseName());

// One member as a container sees it: a property (a variable of the dispatch interface) or a
// method, with its DISPID, its type and its flags.
struct Member {
    std::wstring name;
    MEMBERID id;
    std::wstring type;
    int invokeKind;  // 0 for a property variable
    unsigned flags;  // VARFLAG_ for a property variable, FUNCFLAG_ for a method
    unsigned parameters;
    bool operator==(const Member& other) const {
        return name == other.name && id == other.id && type == other.type && invokeKind == other.invokeKind &&
               flags == other.flags && parameters == other.parameters;
    }
};

std::ostream& operator<<(std::ostream& out, const Member& member) {
    return out << std::string(member.name.begin(), member.name.end()) << " id " << member.id << " "
               << std::string(member.type.begin(), member.type.end()) << " invoke " << member.invokeKind
               << " flags 0x" << std::hex << member.flags << std::dec << " parameters " << member.parameters;
}

std::vector<Member> Members(ITypeInfo* type) {
    std::vector<Member> members;
    TYPEATTR* attributes = nullptr;
    if (FAILED(type->GetTypeAttr(&attributes))) return members;
    for (UINT index = 0; index < attributes->cVars; ++index) {
        VARDESC* variable = nullptr;
        type->GetVarDesc(index, &variable);
        members.push_back({MemberName(type, variable->memid), variable->memid,
                           TypeName(type, variable->elemdescVar.tdesc), 0, variable->wVarFlags, 0});
        type->ReleaseVarDesc(variable);
    }
    for (UINT index = 0; index < attributes->cFuncs; ++index) {
        FUNCDESC* function = nullptr;
        type->GetFuncDesc(index, &function);
        // A property's type is what its getter answers or its setter takes.
        const TYPEDESC& described = function->invkind == INVOKE_PROPERTYPUT && function->cParams == 1
                                        ? function->lprgelemdescParam[0].tdesc
                                        : function->elemdescFunc.tdesc;
        members.push_back({MemberName(type, function->memid), function->memid, TypeName(type, described),
                           function->invkind, function->wFuncFlags,
                           static_cast<unsigned>(function->cParams)});
        type->ReleaseFuncDesc(function);
    }
    type->ReleaseTypeAttr(attributes);
    return members;
}

const std::wstring kVoid = L"vt " + std::to_wstring(VT_VOID);

struct EventInterface {
    const char* name;
    unsigned long guidFirst;
    std::vector<Member> members;  // in the library's order
};

class EventInterfaceTest : public HyperlinkLibTest, public testing::WithParamInterface<EventInterface> {};

TEST_P(EventInterfaceTest, ListsEveryEventInOrder) {
    ComPtr<ITypeInfo> type = Type(TresselGuid(GetParam().guidFirst));
    ASSERT_TRUE(type);
    EXPECT_EQ(Members(type.get()), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(HYPERLINKLib, EventInterfaceTest,
                         testing::Values(EventInterface{"DHyperlinkEvents",
                                                        0x2E461029,
                                                        {{L"Click", DISPID_CLICK, kVoid, INVOKE_FUNC, 0, 0},
                                                         {L"ReadyStateChange", DISPID_READYSTATECHANGE, kVoid,
                                                          INVOKE_FUNC, 0, 0}}},
                                         EventInterface{"DSearchEvents", 0x2E46102D, {}}),
                         support::CaseName());

// The library's names in its order, a property's accessor pair as one name.
std::vector<std::wstring> PropertyNames(ITypeInfo* type) {
    std::vector<std::wstring> names;
    for (const Member& member : Members(type))
        if (names.empty() || names.back() != member.name) names.push_back(member.name);
    return names;
}

// The type of a property's value: its variable, or what its getter answers.
TYPEDESC PropertyType(ITypeInfo* type, MEMBERID id) {
    TYPEDESC found = {};
    found.vt = VT_EMPTY;
    TYPEATTR* attributes = nullptr;
    if (FAILED(type->GetTypeAttr(&attributes))) return found;
    for (UINT index = 0; index < attributes->cVars; ++index) {
        VARDESC* variable = nullptr;
        type->GetVarDesc(index, &variable);
        if (variable->memid == id) found = variable->elemdescVar.tdesc;
        type->ReleaseVarDesc(variable);
    }
    for (UINT index = 0; index < attributes->cFuncs; ++index) {
        FUNCDESC* function = nullptr;
        type->GetFuncDesc(index, &function);
        if (function->memid == id && function->invkind == INVOKE_PROPERTYGET)
            found = function->elemdescFunc.tdesc;
        type->ReleaseFuncDesc(function);
    }
    type->ReleaseTypeAttr(attributes);
    return found;
}

// {66504301-BE0F-101A-8BBB-00AA00300CAB}: OLE_COLOR of the standard OLE library.
const GUID kStandardOleColor = {0x66504301, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

struct ControlInterface {
    const char* name;
    unsigned long guidFirst;  // the dispatch interface
    unsigned long clsidFirst;
    std::vector<std::wstring> properties;  // in the library's order
};

class ControlInterfaceTest : public HyperlinkLibTest, public testing::WithParamInterface<ControlInterface> {
protected:
    static void SetUpTestSuite() {
        HyperlinkLibTest::SetUpTestSuite();
        sources_ = LoadLibraryA(tressel_sources::kLibraryName);
    }
    static void TearDownTestSuite() {
        if (sources_) FreeLibrary(sources_);
        sources_ = nullptr;
    }
    static HMODULE sources_;
};

HMODULE ControlInterfaceTest::sources_ = nullptr;

TEST_P(ControlInterfaceTest, ListsItsPropertiesInTheControlsOrder) {
    ComPtr<ITypeInfo> type = Type(TresselGuid(GetParam().guidFirst));
    ASSERT_TRUE(type);
    EXPECT_EQ(PropertyNames(type.get()), GetParam().properties);
}

TEST_P(ControlInterfaceTest, AgreesWithTheControlsDispatchMap) {
    ComPtr<ITypeInfo> type = Type(TresselGuid(GetParam().guidFirst));
    ASSERT_TRUE(type);
    ASSERT_NE(sources_, nullptr) << "the test library built from TRESSEL.OCX's code";
    auto mismatches = reinterpret_cast<tressel_sources::MismatchFunction*>(
        reinterpret_cast<void*>(GetProcAddress(sources_, "ControlDispatchMismatches")));
    ASSERT_NE(mismatches, nullptr);
    char text[4096] = "(nothing written)";
    ASSERT_GE(mismatches(TresselGuid(GetParam().clsidFirst), type.get(), text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST_P(ControlInterfaceTest, BackColorIsTheStandardLibrarysOleColor) {
    ComPtr<ITypeInfo> type = Type(TresselGuid(GetParam().guidFirst));
    ASSERT_TRUE(type);
    const TYPEDESC described = PropertyType(type.get(), DISPID_BACKCOLOR);
    ASSERT_EQ(described.vt, VT_USERDEFINED) << "a reference to an alias, not the integer it names";
    ComPtr<ITypeInfo> alias;
    ASSERT_EQ(Hr(type->GetRefTypeInfo(described.hreftype, alias.put())), Hr(S_OK));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(Hr(alias->GetTypeAttr(&attributes)), Hr(S_OK));
    EXPECT_EQ(attributes->typekind, TKIND_ALIAS);
    EXPECT_EQ(attributes->tdescAlias.vt, VT_UI4);
    EXPECT_EQ(GuidText(attributes->guid), GuidText(kStandardOleColor));
    alias->ReleaseTypeAttr(attributes);
    EXPECT_EQ(MemberName(alias.get(), MEMBERID_NIL), L"OLE_COLOR");
    ComPtr<ITypeLib> containing;
    UINT index = 0;
    ASSERT_EQ(Hr(alias->GetContainingTypeLib(containing.put(), &index)), Hr(S_OK));
    EXPECT_EQ(Describe(containing.get(), -1).name, L"stdole");
}

INSTANTIATE_TEST_SUITE_P(HYPERLINKLib, ControlInterfaceTest,
                         testing::Values(ControlInterface{"DHyperlink",
                                                          0x2E461028,
                                                          0x2E46102A,
                                                          {L"Title", L"Path", L"HSEARCHDOCUMENT", L"Query",
                                                           L"CurrentSSet", L"BackColor", L"fSTATE"}},
                                         ControlInterface{
                                             "DSearch",
                                             0x2E46102C,
                                             0x2E46102E,
                                             {L"Enabled", L"BackColor", L"QueryString", L"ActiveBase"}}),
                         support::CaseName());

TEST_F(HyperlinkLibTest, TheSearchControlsEnabledIsBindableAndRequestsEdit) {
    ComPtr<ITypeInfo> type = Type(TresselGuid(0x2E46102C));
    ASSERT_TRUE(type);
    std::vector<int> accessors;
    for (const Member& member : Members(type.get()))
        if (member.id == DISPID_ENABLED) {
            accessors.push_back(member.invokeKind);
            EXPECT_EQ(member.flags & (FUNCFLAG_FBINDABLE | FUNCFLAG_FREQUESTEDIT),
                      unsigned(FUNCFLAG_FBINDABLE | FUNCFLAG_FREQUESTEDIT))
                << member;
        }
    EXPECT_EQ(accessors, (std::vector<int>{INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT}));
}

struct ControlClass {
    const char* name;
    unsigned long clsidFirst;
    const wchar_t* defaultInterface;
    const wchar_t* defaultSource;
};

class ControlClassTest : public HyperlinkLibTest, public testing::WithParamInterface<ControlClass> {};

TEST_P(ControlClassTest, ImplementsItsDispatchInterfaceAndSourcesItsEvents) {
    ComPtr<ITypeInfo> control = Type(TresselGuid(GetParam().clsidFirst));
    ASSERT_TRUE(control);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(Hr(control->GetTypeAttr(&attributes)), Hr(S_OK));
    const WORD implemented = attributes->cImplTypes;
    control->ReleaseTypeAttr(attributes);
    ASSERT_EQ(implemented, 2);
    std::wstring defaultInterface, defaultSource;
    for (UINT index = 0; index < implemented; ++index) {
        INT flags = 0;
        HREFTYPE reference = 0;
        ComPtr<ITypeInfo> type;
        ASSERT_EQ(Hr(control->GetImplTypeFlags(index, &flags)), Hr(S_OK));
        ASSERT_EQ(Hr(control->GetRefTypeOfImplType(index, &reference)), Hr(S_OK));
        ASSERT_EQ(Hr(control->GetRefTypeInfo(reference, type.put())), Hr(S_OK));
        if (flags == IMPLTYPEFLAG_FDEFAULT) defaultInterface = MemberName(type.get(), MEMBERID_NIL);
        if (flags == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            defaultSource = MemberName(type.get(), MEMBERID_NIL);
    }
    EXPECT_EQ(defaultInterface, GetParam().defaultInterface);
    EXPECT_EQ(defaultSource, GetParam().defaultSource);
}

INSTANTIATE_TEST_SUITE_P(HYPERLINKLib, ControlClassTest,
                         testing::Values(ControlClass{"Hyperlink", 0x2E46102A, L"_DHyperlink",
                                                      L"_DHyperlinkEvents"},
                                         ControlClass{"Search", 0x2E46102E, L"_DSearch", L"_DSearchEvents"}),
                         support::CaseName());

}  // namespace
