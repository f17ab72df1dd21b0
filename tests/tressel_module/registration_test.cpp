// TRESSEL.OCX registered and unregistered by the prefix's regsvr32 as an installer does: its type
// library, both controls in the categories of controls safe for initialising and for scripting,
// and the descriptions of those categories; and the calling thread's COM left as it was found.
#include <gtest/gtest.h>

#include <windows.h>

#include <objsafe.h>
#include <thread>

#include "apartment.h"
#include "case_name.h"
#include "classes_key.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "interface_names.h"
#include "marker.h"
#include "tests/control_module/registry_tree.h"
#include "tressel_files.h"
#include "tressel_type_library.h"

using module_test::ReadTree;
using support::GuidText;
using support::Hr;
using support::KeyExists;
using namespace tressel_module;

namespace {

const GUID& kLibid = LIBID_HYPERLINKLib;
const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);
const CLSID& kSearchClsid = __uuidof(Search);
const IID& kHyperlinkDispatch = __uuidof(_DHyperlink);
const IID& kSearchDispatch = __uuidof(_DSearch);

std::wstring LibraryKey() { return L"TypeLib\\" + GuidText(kLibid); }

std::wstring CategoryEntryKey(REFCLSID clsid, REFGUID category) {
    return L"CLSID\\" + GuidText(clsid) + L"\\Implemented Categories\\" + GuidText(category);
}

std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// Each test starts from a module that regsvr32 has just unregistered, and ends with the build's
// registration back in place.
class RegistrationTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RunRegsvr32("/u"), 0u); }

    BuildRegistrationRestorer restorer;
};

TEST_F(RegistrationTest, RegistersTheTypeLibraryFromTheModule) {
    ASSERT_FALSE(KeyExists(LibraryKey()));
    ASSERT_EQ(RunRegsvr32(), 0u);
    const module_test::RegistryRows rows = ReadTree(LibraryKey());
    const std::wstring version = LibraryKey() + L"\\1.0";
    EXPECT_EQ(rows.at(version), L"Hyperlink ActiveX Control module");
    EXPECT_EQ(rows.at(version + L"\\409\\win32"), ModulePathW());
    EXPECT_EQ(rows.at(version + L"\\HELPDIR"), Folder(ModulePathW()));
    EXPECT_NE(std::stoul(rows.at(version + L"\\FLAGS")) & LIBFLAG_FCONTROL, 0u) << "a library of controls";
    for (const IID& dispatch : {kHyperlinkDispatch, kSearchDispatch}) {
        const module_test::RegistryRows interfaceRows = ReadTree(L"Interface\\" + GuidText(dispatch));
        const std::wstring key = L"Interface\\" + GuidText(dispatch);
        ASSERT_FALSE(interfaceRows.empty()) << "no registration of " << std::string(key.begin(), key.end());
        EXPECT_EQ(interfaceRows.at(key + L"\\TypeLib"), GuidText(kLibid));
        EXPECT_EQ(interfaceRows.at(key + L"\\TypeLib:Version"), L"1.0");
    }
}

TEST_F(RegistrationTest, UnregisteringRemovesTheTypeLibraryAndItsInterfaces) {
    ASSERT_EQ(RunRegsvr32(), 0u);
    ASSERT_TRUE(KeyExists(LibraryKey()));
    EXPECT_EQ(RunRegsvr32("/u"), 0u);
    EXPECT_FALSE(KeyExists(LibraryKey()));
    EXPECT_FALSE(KeyExists(L"Interface\\" + GuidText(kHyperlinkDispatch)));
    EXPECT_FALSE(KeyExists(L"Interface\\" + GuidText(kSearchDispatch)));
}

// Unregistering a module that is not registered succeeds too, as an uninstaller run twice.
struct UnregisteredControl {
    const char* name;
    const CLSID* clsid;
    const wchar_t* userType;  // the module's string
};

class UnregisteredControlTest : public RegistrationTest,
                                public testing::WithParamInterface<UnregisteredControl> {};

// A container that reaches the module's class objects without the registry still learns each
// control's name.
TEST_P(UnregisteredControlTest, NamesItselfFromTheModulesString) {
    const UnregisteredControl& c = GetParam();
    support::Apartment com(support::Apartment::Kind::ole);
    ASSERT_EQ(Hr(com.result()), Hr(S_OK));
    LoadedModule module(LoadLibraryA(ModulePath().c_str()));
    ASSERT_TRUE(module);
    auto getClassObject = reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module.get(), "DllGetClassObject")));
    ASSERT_NE(getClassObject, nullptr);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(Hr(getClassObject(*c.clsid, IID_IClassFactory, factory.put_void())), Hr(S_OK));
    ComPtr<IOleObject> control;
    ASSERT_EQ(Hr(factory->CreateInstance(nullptr, IID_IOleObject, control.put_void())), Hr(S_OK));
    LPOLESTR registered = nullptr;
    ASSERT_TRUE(FAILED(OleRegGetUserType(*c.clsid, USERCLASSTYPE_FULL, &registered)))
        << "the registry has no user type";
    LPOLESTR type = support::Marker<LPOLESTR>();
    ASSERT_EQ(Hr(control->GetUserType(USERCLASSTYPE_FULL, &type)), Hr(S_OK));
    EXPECT_STREQ(type, c.userType);
    CoTaskMemFree(type);
}

INSTANTIATE_TEST_SUITE_P(Controls, UnregisteredControlTest,
                         testing::Values(UnregisteredControl{"Hyperlink", &kHyperlinkClsid,
                                                             L"Hyperlink Control"},
                                         UnregisteredControl{"Search", &kSearchClsid, L"Search Control"}),
                         support::CaseName());

TEST_F(RegistrationTest, UnregisteringTwiceSucceeds) {
    EXPECT_EQ(RunRegsvr32("/u"), 0u);
    EXPECT_FALSE(KeyExists(LibraryKey()));
}

struct CategoryEntry {
    const char* name;
    const CLSID* clsid;
    const GUID* category;
};

class CategoryEntryTest : public RegistrationTest, public testing::WithParamInterface<CategoryEntry> {};

TEST_P(CategoryEntryTest, IsWrittenByRegistrationAndRemovedByUnregistration) {
    const std::wstring key = CategoryEntryKey(*GetParam().clsid, *GetParam().category);
    ASSERT_FALSE(KeyExists(key));
    ASSERT_EQ(RunRegsvr32(), 0u);
    EXPECT_TRUE(KeyExists(key));
    ASSERT_EQ(RunRegsvr32("/u"), 0u);
    EXPECT_FALSE(KeyExists(key));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, CategoryEntryTest,
    testing::Values(CategoryEntry{"HyperlinkSafeForInitializing", &kHyperlinkClsid,
                                  &CATID_SafeForInitializing},
                    CategoryEntry{"HyperlinkSafeForScripting", &kHyperlinkClsid, &CATID_SafeForScripting},
                    CategoryEntry{"SearchSafeForInitializing", &kSearchClsid, &CATID_SafeForInitializing},
                    CategoryEntry{"SearchSafeForScripting", &kSearchClsid, &CATID_SafeForScripting}),
    support::CaseName());

struct CategoryDescription {
    const char* name;
    const GUID* category;
    const wchar_t* description;
};

class CategoryDescriptionTest : public RegistrationTest,
                                public testing::WithParamInterface<CategoryDescription> {};

// The categories belong to every module whose controls are in them: they outlive this one's
// unregistration.
TEST_P(CategoryDescriptionTest, IsRegisteredInEnglishAndStays) {
    const std::wstring key = L"Component Categories\\" + GuidText(*GetParam().category);
    ASSERT_EQ(RunRegsvr32(), 0u);
    EXPECT_EQ(ReadTree(key)[key + L":409"], GetParam().description);
    ASSERT_EQ(RunRegsvr32("/u"), 0u);
    EXPECT_EQ(ReadTree(key)[key + L":409"], GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, CategoryDescriptionTest,
    testing::Values(CategoryDescription{"SafeForInitializing", &CATID_SafeForInitializing,
                                        L"Controls safely initializable from persistent data!"},
                    CategoryDescription{"SafeForScripting", &CATID_SafeForScripting,
                                        L"Controls safely scriptable!"}),
    support::CaseName());

enum class Apartment { none, singleThreaded, multiThreaded };

struct CallerApartment {
    const char* name;
    Apartment before;
    HRESULT probeAfter;  // CoInitializeEx(multithreaded) on the thread after registration
};

class CallerApartmentTest : public RegistrationTest, public testing::WithParamInterface<CallerApartment> {};

// Registration enters COM for its call when it can, and leaves exactly what it entered: a thread
// without COM has none afterwards, a thread in an apartment stays in it.
TEST_P(CallerApartmentTest, RegistrationLeavesTheThreadsComAsItFoundIt) {
    HRESULT registered = E_UNEXPECTED;
    HRESULT probe = E_UNEXPECTED;
    std::thread caller([&] {
        const Apartment before = GetParam().before;
        if (before != Apartment::none)
            CoInitializeEx(nullptr, before == Apartment::singleThreaded ? COINIT_APARTMENTTHREADED
                                                                        : COINIT_MULTITHREADED);
        {
            RegistrationExports exports;
            registered = exports ? exports.Register() : E_NOINTERFACE;
        }
        probe = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(probe)) CoUninitialize();
        if (before != Apartment::none) CoUninitialize();
    });
    caller.join();
    EXPECT_EQ(Hr(registered), Hr(S_OK));
    EXPECT_EQ(Hr(probe), Hr(GetParam().probeAfter));
    EXPECT_TRUE(KeyExists(CategoryEntryKey(kSearchClsid, CATID_SafeForScripting)));
}

INSTANTIATE_TEST_SUITE_P(Threads, CallerApartmentTest,
                         testing::Values(CallerApartment{"WithoutCom", Apartment::none, S_OK},
                                         CallerApartment{"SingleThreaded", Apartment::singleThreaded,
                                                         RPC_E_CHANGED_MODE},
                                         CallerApartment{"MultiThreaded", Apartment::multiThreaded, S_FALSE}),
                         support::CaseName());

}  // namespace
