// Each build of TRESSEL.OCX registered in its own view of the registry, as the build and the setup
// program register both: a 64-bit container creates the controls from the 64-bit module, a 32-bit
// one (and the 32-bit agent) from the 32-bit module, and the type library names both builds.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_name.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "tests/fixtures/agent_driver.h"
#include "tools/agent/control_classes.h"

namespace {

std::string Build64() { return agent_driver::BinFolder() + "\\TRESSEL.OCX"; }
std::string Build32() { return BIN32_FOLDER "\\TRESSEL.OCX"; }

// The default value of a key of the classes root in one view; "(none)" when it is missing.
std::string ClassesValue(const std::string& key, REGSAM view) {
    RegistryKey opened;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS)
        return "(none)";
    char value[MAX_PATH] = {};
    DWORD size = sizeof(value) - 1, type = 0;
    if (RegQueryValueExA(opened.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return "(none)";
    return value;
}

// Paths as the registry holds them: Windows compares them without case.
bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

struct ViewCase {
    const char* name;
    const char* classId;
    REGSAM view;
    bool is64;
};

class RegistrationViews : public testing::TestWithParam<ViewCase> {};

TEST_P(RegistrationViews, EachViewNamesTheBuildOfItsBitness) {
    const ViewCase& c = GetParam();
    const std::string server =
        ClassesValue(std::string("CLSID\\{") + c.classId + "}\\InprocServer32", c.view);
    const std::string wanted = c.is64 ? Build64() : Build32();
    EXPECT_TRUE(SamePath(server, wanted)) << "registered: " << server << "\nwanted: " << wanted;
}

INSTANTIATE_TEST_SUITE_P(Classes, RegistrationViews,
                         testing::Values(ViewCase{"Search64", kSearchClassId, KEY_WOW64_64KEY, true},
                                         ViewCase{"Search32", kSearchClassId, KEY_WOW64_32KEY, false},
                                         ViewCase{"Hyperlink64", kHyperlinkClassId, KEY_WOW64_64KEY, true},
                                         ViewCase{"Hyperlink32", kHyperlinkClassId, KEY_WOW64_32KEY, false}),
                         support::CaseName());

TEST(TypeLibraryRegistration, NamesTheWin64AndTheWin32BuildEach) {
    const std::string version = "TypeLib\\{2E461027-386D-11D2-AA32-00409580A05E}\\1.0\\409\\";
    const std::string win64 = ClassesValue(version + "win64", KEY_WOW64_64KEY);
    const std::string win32 = ClassesValue(version + "win32", KEY_WOW64_64KEY);
    EXPECT_TRUE(SamePath(win64, Build64())) << "win64: " << win64;
    EXPECT_TRUE(SamePath(win32, Build32())) << "win32: " << win32;
}

// Each member of each type description: "type.method memid invkind params" and
// "type.property memid vartype" lines.
std::vector<std::string> Members(ITypeLib* library) {
    std::vector<std::string> lines;
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        ComPtr<ITypeInfo> info;
        if (FAILED(library->GetTypeInfo(index, info.put()))) continue;
        TYPEATTR* type = nullptr;
        if (FAILED(info->GetTypeAttr(&type))) continue;
        BSTR typeName = nullptr;
        info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
        for (UINT f = 0; f < type->cFuncs; ++f) {
            FUNCDESC* function = nullptr;
            if (FAILED(info->GetFuncDesc(f, &function))) continue;
            BSTR name = nullptr;
            info->GetDocumentation(function->memid, &name, nullptr, nullptr, nullptr);
            char line[256];
            wsprintfA(line, "%ls.%ls %ld %d %d", typeName, name, function->memid, function->invkind,
                      function->cParams);
            lines.push_back(line);
            SysFreeString(name);
            info->ReleaseFuncDesc(function);
        }
        for (UINT v = 0; v < type->cVars; ++v) {
            VARDESC* variable = nullptr;
            if (FAILED(info->GetVarDesc(v, &variable))) continue;
            BSTR name = nullptr;
            info->GetDocumentation(variable->memid, &name, nullptr, nullptr, nullptr);
            char line[256];
            wsprintfA(line, "%ls.%ls %ld %d", typeName, name, variable->memid,
                      variable->elemdescVar.tdesc.vt);
            lines.push_back(line);
            SysFreeString(name);
            info->ReleaseVarDesc(variable);
        }
        SysFreeString(typeName);
        info->ReleaseTypeAttr(type);
    }
    return lines;
}

// widl made each build's type library for its platform, with the same members.
TEST(TypeLibraryRegistration, EachBuildCarriesTheSameLibraryForItsOwnPlatform) {
    const std::string path64 = Build64(), path32 = Build32();
    ComPtr<ITypeLib> library64, library32;
    ASSERT_EQ(
        LoadTypeLibEx(std::wstring(path64.begin(), path64.end()).c_str(), REGKIND_NONE, library64.put()),
        S_OK);
    ASSERT_EQ(
        LoadTypeLibEx(std::wstring(path32.begin(), path32.end()).c_str(), REGKIND_NONE, library32.put()),
        S_OK);
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library64->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->syskind, SYS_WIN64);
    library64->ReleaseTLibAttr(attributes);
    ASSERT_EQ(library32->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->syskind, SYS_WIN32);
    library32->ReleaseTLibAttr(attributes);
    const std::vector<std::string> members = Members(library64.get());
    for (const char* member : {"_DSearch.QueryString 1 4 1", "_DHyperlink.HSEARCHDOCUMENT 3 3"})
        EXPECT_NE(std::find(members.begin(), members.end(), member), members.end()) << member;
    EXPECT_EQ(members, Members(library32.get()));
}

}  // namespace
