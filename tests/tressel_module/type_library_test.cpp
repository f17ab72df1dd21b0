// The type library HYPERLINKLib as a container reads it once regsvr32 has registered TRESSEL.OCX:
// the library's attributes and documentation, its six types, every member with its DISPID, type and
// flags, and the default interface and default source of both controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "interface_names.h"
#include "tressel_files.h"

using support::GuidText;
using support::Hr;

namespace {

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
    const char* label;
    unsigned long guidFirst;
    const wchar_t* name;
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
    EXPECT_EQ(name.text(), expected.name);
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
    [](const auto& info) { return std::string(info.param.label); });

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

const std::wstring kString = L"vt " + std::to_wstring(VT_BSTR);
const std::wstring kLong = L"vt " + std::to_wstring(VT_I4);
const std::wstring kBoolean = L"vt " + std::to_wstring(VT_BOOL);
const std::wstring kVoid = L"vt " + std::to_wstring(VT_VOID);
// widl lays an OLE_COLOR down as the type it names, an unsigned 32-bit integer.
const std::wstring kColour = L"vt " + std::to_wstring(VT_UI4);
constexpr unsigned kBindableRequestEdit = FUNCFLAG_FBINDABLE | FUNCFLAG_FREQUESTEDIT;

struct InterfaceMembers {
    const char* label;
    unsigned long guidFirst;
    std::vector<Member> members;  // in the library's order
};

class InterfaceMembersTest : public HyperlinkLibTest, public testing::WithParamInterface<InterfaceMembers> {};

TEST_P(InterfaceMembersTest, ListsEveryMemberInOrder) {
    ComPtr<ITypeInfo> type = Type(TresselGuid(GetParam().guidFirst));
    ASSERT_TRUE(type);
    EXPECT_EQ(Members(type.get()), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(HYPERLINKLib, InterfaceMembersTest,
                         testing::Values(InterfaceMembers{"DHyperlink",
                                                          0x2E461028,
                                                          {{L"Title", 1, kString, 0, 0, 0},
                                                           {L"Path", 2, kString, 0, 0, 0},
                                                           {L"HSEARCHDOCUMENT", 3, kLong, 0, 0, 0},
                                                           {L"Query", 4, kString, 0, 0, 0},
                                                           {L"CurrentSSet", 5, kLong, 0, 0, 0},
                                                           {L"BackColor", DISPID_BACKCOLOR, kColour, 0, 0, 0},
                                                           {L"fSTATE", 6, kBoolean, 0, 0, 0}}},
                                         InterfaceMembers{"DHyperlinkEvents",
                                                          0x2E461029,
                                                          {{L"Click", DISPID_CLICK, kVoid, INVOKE_FUNC, 0, 0},
                                                           {L"ReadyStateChange", DISPID_READYSTATECHANGE,
                                                            kVoid, INVOKE_FUNC, 0, 0}}},
                                         InterfaceMembers{"DSearch",
                                                          0x2E46102C,
                                                          {{L"BackColor", DISPID_BACKCOLOR, kColour, 0, 0, 0},
                                                           {L"QueryString", 1, kString, 0, 0, 0},
                                                           {L"ActiveBase", 2, kString, 0, 0, 0},
                                                           {L"Enabled", DISPID_ENABLED, kBoolean,
                                                            INVOKE_PROPERTYGET, kBindableRequestEdit, 0},
                                                           {L"Enabled", DISPID_ENABLED, kBoolean,
                                                            INVOKE_PROPERTYPUT, kBindableRequestEdit, 1}}},
                                         InterfaceMembers{"DSearchEvents", 0x2E46102D, {}}),
                         [](const auto& info) { return std::string(info.param.label); });

struct ControlClass {
    const char* label;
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
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
