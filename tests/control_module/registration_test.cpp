// Self-registration of the test module and the registration helpers: every key and value a class
// writes, removed exactly on unregistering; the type library registered from the module's
// resource and unregistered; the registered classes created through COM, which frees the module
// once everything is released.
#include <gtest/gtest.h>

#include <olectl.h>
#include <oleauto.h>
#include <cstring>
#include <optional>
#include <vector>
#include "apartment.h"
#include "case_name.h"
#include "classes_key.h"
#include "framework/control/registration.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "interface_names.h"
#include "module_test_ids.h"
#include "module_test_resources.h"
#include "registry_tree.h"
#include "server_library.h"

using namespace module_test;
using support::ClassKey;
using support::Hr;
using support::KeyExists;

namespace {

// The name begins with Cyrillic letters, written as escapes so that the source file's encoding
// does not matter. Comparing it shows that text outside ASCII reaches the registry unchanged.
const std::wstring kGadgetTypeName = L"\x0413\x0430\x0434\x0436\x0435\x0442 Control";
const std::wstring kPageTypeName = L"Gadget Property Page";

std::wstring Text(REFGUID guid) { return support::GuidText(guid); }
std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }
std::wstring LibraryKey(REFGUID libid) { return L"TypeLib\\" + Text(libid); }

// Whatever a failed test leaves of the module's registration goes with the test.
class Leftovers {
public:
    ~Leftovers() {
        // Runs whether or not the test unregistered: deleting a key that is gone just fails, and
        // the result is ignored. Another key that a test makes the module or the helpers write has
        // to be added to this list.
        for (const std::wstring& key :
             {ClassKey(kGadgetClsid), ClassKey(kGadgetPageClsid), ClassKey(kVariantClsid),
              Wide(kGadgetProgId), Wide(kGadgetPageProgId), Wide(kVariantProgId), LibraryKey(kLibid),
              LibraryKey(kOtherLibid), L"Interface\\" + Text(kGadgetDispatchIid)})
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    }
};

// Registers the module before each test and unregisters it afterwards, also when the test has
// already done so, which must succeed too. Sibling keys with neighbouring names stand beside the
// module's, to show a deletion that reaches too far.
class SelfRegistration : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.module(), nullptr) << GetLastError();
        ASSERT_EQ(Hr(server.RegisterServer()), Hr(S_OK));
    }
    void TearDown() override {
        if (server.module()) {
            EXPECT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
        }
    }

    // First member, so destroyed last: the leftovers are deleted after the other members have
    // ended.
    Leftovers leftovers;
    support::Apartment com;
    ServerLibrary server;
    // Written as the fixture is built, before SetUp registers the module. The sibling's ProgID
    // differs from the gadget's just in its version, .2 against .1.
    WrittenKey siblingClass{ClassKey(kSiblingClsid), L"sibling class"};
    WrittenKey siblingProgId{Wide(kSiblingProgId), L"sibling ProgID"};
};

struct RegisteredTree {
    const char* name;
    std::wstring key;
    // A function and not the rows themselves, because the parameters are built before a test has
    // loaded the module and can name its path.
    RegistryRows (*rows)(const std::wstring& modulePath);
};

// Rows pair a registry path with its text. A colon separates a key from a named value, as in
// InprocServer32:ThreadingModel; a path without one stands for the key's default value.
RegistryRows GadgetClassRows(const std::wstring& path) {
    const std::wstring key = ClassKey(kGadgetClsid);
    // MiscStatus holds 0 for aspects without an entry of their own, and its subkey 1, the content
    // aspect, holds kGadgetMiscStatus in decimal: 0x00021191 is 135569. The 1 after the bitmap's
    // path is IDB_TEST_GADGET, and 1.0 is the type library version given to the registration.
    return {
        {key, kGadgetTypeName},
        {key + L"\\InprocServer32", path},
        {key + L"\\InprocServer32:ThreadingModel", L"Apartment"},
        {key + L"\\ProgID", Wide(kGadgetProgId)},
        {key + L"\\Control", L"(none)"},
        {key + L"\\MiscStatus", L"0"},
        {key + L"\\MiscStatus\\1", L"135569"},
        {key + L"\\ToolboxBitmap32", path + L", 1"},
        {key + L"\\TypeLib", Text(kLibid)},
        {key + L"\\Version", L"1.0"},
    };
}

RegistryRows GadgetProgIdRows(const std::wstring&) {
    const std::wstring key = Wide(kGadgetProgId);
    return {{key, kGadgetTypeName}, {key + L"\\CLSID", Text(kGadgetClsid)}};
}

RegistryRows PageClassRows(const std::wstring& path) {
    const std::wstring key = ClassKey(kGadgetPageClsid);
    return {
        {key, kPageTypeName},
        {key + L"\\InprocServer32", path},
        {key + L"\\InprocServer32:ThreadingModel", L"Apartment"},
    };
}

class RegisteredTrees : public SelfRegistration, public testing::WithParamInterface<RegisteredTree> {};

TEST_P(RegisteredTrees, HoldExactlyTheClassesKeysAndValues) {
    // Compares the whole tree, so a row too many fails as much as a missing or different one.
    EXPECT_EQ(ReadTree(GetParam().key), GetParam().rows(server.path()));
}

TEST_P(RegisteredTrees, GoOnUnregisteringAndLeaveTheirSiblings) {
    ASSERT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
    EXPECT_EQ(ReadTree(GetParam().key), RegistryRows{});
    EXPECT_EQ(ReadTree(ClassKey(kSiblingClsid)), (RegistryRows{{ClassKey(kSiblingClsid), L"sibling class"}}));
    EXPECT_EQ(ReadTree(Wide(kSiblingProgId)), (RegistryRows{{Wide(kSiblingProgId), L"sibling ProgID"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Module, RegisteredTrees,
    testing::Values(RegisteredTree{"GadgetClass", ClassKey(kGadgetClsid), GadgetClassRows},
                    RegisteredTree{"GadgetProgId", Wide(kGadgetProgId), GadgetProgIdRows},
                    RegisteredTree{"PageClass", ClassKey(kGadgetPageClsid), PageClassRows}),
    support::CaseName());

// The page's class is declared with this ProgID, but its UpdateRegistry does not pass it on, so
// the registry must not have it.
TEST_F(SelfRegistration, APropertyPageWritesNoProgId) { EXPECT_FALSE(KeyExists(Wide(kGadgetPageProgId))); }

TEST_F(SelfRegistration, TheTypeLibraryIsRegisteredWithTheModuleAsItsFile) {
    const std::wstring key = LibraryKey(kLibid);
    // The path below the library's key names version 1.0, language 0 and the 32-bit platform. A
    // missing row reads as an empty string and so fails the comparison.
    EXPECT_EQ(ReadTree(key)[key + L"\\1.0\\0\\win32"], server.path());
    ComPtr<ITypeLib> library;
    // LoadRegTypeLib finds the library through the registry, so success shows that the registered
    // path leads to a library that can be loaded.
    ASSERT_EQ(Hr(LoadRegTypeLib(kLibid, 1, 0, 0, library.put())), Hr(S_OK));
    ComPtr<ITypeInfo> dispatch;
    EXPECT_EQ(Hr(library->GetTypeInfoOfGuid(kGadgetDispatchIid, dispatch.put())), Hr(S_OK));
}

TEST_F(SelfRegistration, UnregisteringLeavesNoVersionOfTheTypeLibrary) {
    ASSERT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
    ComPtr<ITypeLib> library;
    EXPECT_EQ(Hr(LoadRegTypeLib(kLibid, 1, 0, 0, library.put())), Hr(TYPE_E_LIBNOTREGISTERED));
    EXPECT_FALSE(KeyExists(LibraryKey(kLibid)));
    // Registering a type library also writes keys under Interface for interfaces it describes;
    // this one has to go with it.
    EXPECT_FALSE(KeyExists(L"Interface\\" + Text(kGadgetDispatchIid)));
}

TEST_F(SelfRegistration, UnregisteringWhatIsNotRegisteredSucceeds) {
    ASSERT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
    EXPECT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
}

// The helpers called for a class of the test module's own, with the module's type names.
class RegistrationHelpers : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server.module(), nullptr) << GetLastError(); }

    Leftovers leftovers;
    support::Apartment com;
    ServerLibrary server;
};

// Stands for the module's path at the start of an expected value.
const std::wstring kModulePath = L"(the module's path)";

// Puts the real path in place of the leading placeholder: "(the module's path), 7" becomes the
// path followed by ", 7". Text that does not start with the placeholder, such as "2.5", comes back
// unchanged.
std::wstring WithModulePath(const std::wstring& expected, const std::wstring& path) {
    return expected.compare(0, kModulePath.size(), kModulePath) == 0
               ? path + expected.substr(kModulePath.size())
               : expected;
}
// The module's string identifiers are 1 and 2, so it has no type name under this one.
constexpr UINT kNoSuchString = 99;

struct ControlClassCase {
    const char* name;
    const char* progID;
    UINT idTypeName;
    UINT idBitmap;
    int flags;
    DWORD miscStatus;
    WORD major;
    WORD minor;
    // With FALSE the test also wants the class's tree empty, so such a case can list no row with a
    // value.
    BOOL answer;
    // Rows below the class's key; none: the row is absent.
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> rows;
};

class ControlClassRegistration : public RegistrationHelpers,
                                 public testing::WithParamInterface<ControlClassCase> {};

TEST_P(ControlClassRegistration, WritesWhatItsArgumentsSayAndUnregistersCompletely) {
    const ControlClassCase& c = GetParam();
    const std::wstring key = ClassKey(kVariantClsid);
    EXPECT_EQ(AfxOleRegisterControlClass(server.module(), kVariantClsid, c.progID, c.idTypeName, c.idBitmap,
                                         c.flags, c.miscStatus, kLibid, c.major, c.minor),
              c.answer);
    RegistryRows written = ReadTree(key);
    for (const auto& [row, value] : c.rows) {
        SCOPED_TRACE(testing::Message() << "row " << testing::PrintToString(row));
        if (!value) {
            EXPECT_EQ(written.count(key + row), 0u);
            continue;
        }
        // Fatal, so that the subscript below does not create the row it is to check.
        ASSERT_EQ(written.count(key + row), 1u);
        EXPECT_EQ(written[key + row], WithModulePath(*value, server.path()));
    }
    if (!c.answer) {
        EXPECT_EQ(written, RegistryRows{}) << "a refused registration writes nothing";
    }

    // Uses kVariantProgId and not the case's ProgID, which is null in one case. It must also
    // succeed after a refused registration, when there is nothing to delete.
    EXPECT_TRUE(AfxOleUnregisterClass(kVariantClsid, kVariantProgId));
    EXPECT_FALSE(KeyExists(key));
    EXPECT_FALSE(KeyExists(Wide(kVariantProgId)));
}

// afxRegDefault leaves ThreadingModel out, bitmap 0 leaves ToolboxBitmap32 out, and a missing type
// name or ProgID refuses the registration. The status 0x80000001 has its top bit set and must be
// written unsigned, as 2147483649; a signed conversion would give -2147483647.
INSTANTIATE_TEST_SUITE_P(
    Helpers, ControlClassRegistration,
    testing::Values(ControlClassCase{"DefaultThreading",
                                     kVariantProgId,
                                     IDS_TEST_GADGET,
                                     IDB_TEST_GADGET,
                                     afxRegDefault,
                                     kGadgetMiscStatus,
                                     1,
                                     0,
                                     TRUE,
                                     {{L"\\InprocServer32", kModulePath},
                                      {L"\\InprocServer32:ThreadingModel", std::nullopt}}},
                    ControlClassCase{"NoToolboxBitmap",
                                     kVariantProgId,
                                     IDS_TEST_GADGET,
                                     0,
                                     afxRegApartmentThreading,
                                     kGadgetMiscStatus,
                                     1,
                                     0,
                                     TRUE,
                                     {{L"\\ToolboxBitmap32", std::nullopt}, {L"\\Control", L"(none)"}}},
                    ControlClassCase{"OtherVersionAndStatus",
                                     kVariantProgId,
                                     IDS_TEST_GADGET,
                                     7,
                                     afxRegApartmentThreading,
                                     0x80000001,
                                     2,
                                     5,
                                     TRUE,
                                     {{L"\\Version", L"2.5"},
                                      {L"\\MiscStatus", L"0"},
                                      {L"\\MiscStatus\\1", L"2147483649"},
                                      {L"\\ToolboxBitmap32", kModulePath + L", 7"}}},
                    ControlClassCase{"MissingTypeName",
                                     kVariantProgId,
                                     kNoSuchString,
                                     IDB_TEST_GADGET,
                                     afxRegApartmentThreading,
                                     kGadgetMiscStatus,
                                     1,
                                     0,
                                     FALSE,
                                     {}},
                    ControlClassCase{"NoProgId",
                                     nullptr,
                                     IDS_TEST_GADGET,
                                     IDB_TEST_GADGET,
                                     afxRegApartmentThreading,
                                     kGadgetMiscStatus,
                                     1,
                                     0,
                                     FALSE,
                                     {}}),
    support::CaseName());

TEST_F(RegistrationHelpers, AFactoryThatThrowsFailsTheRegistrationWhileTheOthersRegister) {
    // The gadget's UpdateRegistry looks at the armed failure and the page's does not, so the page
    // registers whichever of the two comes first. The failure is cleared as it is thrown, so the
    // unregistering below runs normally, also for the gadget class that was never written.
    server.ThrowNext(E_ACCESSDENIED);
    EXPECT_EQ(Hr(server.RegisterServer()), Hr(SELFREG_E_CLASS));
    EXPECT_FALSE(KeyExists(ClassKey(kGadgetClsid)));
    EXPECT_EQ(ReadTree(ClassKey(kGadgetPageClsid)), PageClassRows(server.path()));
    EXPECT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
}

TEST_F(RegistrationHelpers, APropertyPageWithoutItsTypeNameWritesNothing) {
    EXPECT_FALSE(AfxOleRegisterPropertyPageClass(server.module(), kVariantClsid, kNoSuchString));
    EXPECT_FALSE(KeyExists(ClassKey(kVariantClsid)));
}

TEST_F(RegistrationHelpers, UnregisteringWithoutProgIdLeavesTheProgIdTree) {
    ASSERT_TRUE(AfxOleRegisterControlClass(server.module(), kVariantClsid, kVariantProgId, IDS_TEST_GADGET,
                                           IDB_TEST_GADGET, afxRegApartmentThreading, kGadgetMiscStatus,
                                           kLibid, 1, 0));
    // A null ProgID limits the deletion to the class's key, as the module does for its page.
    // Leftovers removes the two rows that stay.
    EXPECT_TRUE(AfxOleUnregisterClass(kVariantClsid, nullptr));
    EXPECT_FALSE(KeyExists(ClassKey(kVariantClsid)));
    EXPECT_EQ(ReadTree(Wide(kVariantProgId)).size(), 2u) << "the ProgID key and its CLSID key";
}

TEST_F(RegistrationHelpers, UnregisteringWhatWasNeverRegisteredSucceeds) {
    EXPECT_TRUE(AfxOleUnregisterClass(kVariantClsid, kVariantProgId));
    EXPECT_TRUE(AfxOleUnregisterTypeLib(kOtherLibid));
}

TEST_F(RegistrationHelpers, ATypeLibraryIsRegisteredOnlyFromAModuleThatHoldsThatLibrary) {
    EXPECT_FALSE(AfxOleRegisterTypeLib(GetModuleHandleW(nullptr), kLibid)) << "the test program holds none";
    // The module has a type library, but under another identifier. Both keys are checked below,
    // because the library found must not be registered under its own identifier either.
    EXPECT_FALSE(AfxOleRegisterTypeLib(server.module(), kOtherLibid));
    EXPECT_FALSE(KeyExists(LibraryKey(kLibid)));
    EXPECT_FALSE(KeyExists(LibraryKey(kOtherLibid)));
}

// The module registered and not loaded by the test: COM loads it for the objects it creates.
class RegisteredServer : public testing::Test {
protected:
    void SetUp() override {
        // A local library, gone when SetUp returns, so that the test starts with the module
        // registered but not loaded. TearDown loads it again to unregister it.
        ServerLibrary server;
        ASSERT_NE(server.module(), nullptr) << GetLastError();
        ASSERT_EQ(Hr(server.RegisterServer()), Hr(S_OK));
    }
    void TearDown() override {
        ServerLibrary server;
        if (server.module()) {
            EXPECT_EQ(Hr(server.UnregisterServer()), Hr(S_OK));
        }
    }

    // GetModuleHandleW adds no reference to the module, so asking does not keep it loaded.
    static bool ServerLoaded() { return GetModuleHandleW(ServerPath().c_str()) != nullptr; }

    Leftovers leftovers;
    support::Apartment com;
};

TEST_F(RegisteredServer, ComCreatesItsClassesAndFreesTheModuleOnceEverythingIsReleased) {
    ASSERT_FALSE(ServerLoaded());
    ComPtr<IPersist> gadget, page;
    ASSERT_EQ(
        Hr(CoCreateInstance(kGadgetClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, gadget.put_void())),
        Hr(S_OK));
    ASSERT_EQ(
        Hr(CoCreateInstance(kGadgetPageClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, page.put_void())),
        Hr(S_OK));
    CLSID clsid = {};
    EXPECT_EQ(Hr(page->GetClassID(&clsid)), Hr(S_OK));
    EXPECT_TRUE(IsEqualCLSID(clsid, kGadgetPageClsid));

    gadget.reset();
    // COM asks the module whether it can go, and a delay of 0 lets it unload at once instead of
    // after a wait. The page is still a live object, so the module has to stay.
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_TRUE(ServerLoaded()) << "the page still lives";
    // With the last object gone the same call must free the module; a reference or lock left over
    // from the creations would hold it.
    page.reset();
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_FALSE(ServerLoaded());
}

}  // namespace
