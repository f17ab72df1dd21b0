// TRESSEL.OCX's self-registration on a system without a component category manager. The test
// hides the manager's class registration, so it runs in a throwaway copy of the prefix
// (run-in-prefix-copy.sh), where no other test looks for the manager.
#include <gtest/gtest.h>

#include <windows.h>

#include <comcat.h>

#include <string>

#include "apartment.h"
#include "classes_key.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "interface_names.h"
#include "tests/control_module/registry_tree.h"
#include "tressel_files.h"
#include "tressel_type_library.h"

using support::GuidText;
using support::Hr;
using support::KeyExists;
using namespace tressel_module;

namespace {

const GUID& kLibid = LIBID_HYPERLINKLib;
const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);
const CLSID& kSearchClsid = __uuidof(Search);
const wchar_t kBackupKey[] = L"Software\\TresselModuleTests\\CategoryManager";

std::wstring ManagerKey() { return L"CLSID\\" + GuidText(CLSID_StdComponentCategoriesMgr); }
std::wstring CategoriesOf(REFCLSID clsid) {
    return L"CLSID\\" + GuidText(clsid) + L"\\Implemented Categories";
}

bool HasCategoryEntries(REFCLSID clsid) {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, CategoriesOf(clsid).c_str(), 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS)
        return false;
    DWORD subkeys = 0;
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    return subkeys != 0;
}

// The manager's class registration moved aside while the object lives.
class HiddenCategoryManager {
public:
    HiddenCategoryManager() {
        RegistryKey manager, backup;
        RegOpenKeyExW(HKEY_CLASSES_ROOT, ManagerKey().c_str(), 0, KEY_READ, manager.put());
        RegCreateKeyExW(HKEY_CURRENT_USER, kBackupKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, backup.put(),
                        nullptr);
        m_hidden = manager && backup && RegCopyTreeW(manager.get(), nullptr, backup.get()) == ERROR_SUCCESS &&
                   RegDeleteTreeW(HKEY_CLASSES_ROOT, ManagerKey().c_str()) == ERROR_SUCCESS;
    }
    ~HiddenCategoryManager() {
        if (!m_hidden) return;
        RegistryKey manager, backup;
        RegCreateKeyExW(HKEY_CLASSES_ROOT, ManagerKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        manager.put(), nullptr);
        RegOpenKeyExW(HKEY_CURRENT_USER, kBackupKey, 0, KEY_READ, backup.put());
        RegCopyTreeW(backup.get(), nullptr, manager.get());
        backup.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TresselModuleTests");
    }
    HiddenCategoryManager(const HiddenCategoryManager&) = delete;
    HiddenCategoryManager& operator=(const HiddenCategoryManager&) = delete;
    bool Hidden() const { return m_hidden; }

private:
    bool m_hidden = false;
};

class WithoutCategoryManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr(com.result()), Hr(S_OK));
        ASSERT_TRUE(exports) << "TRESSEL.OCX cannot be loaded";
        // The copied prefix holds the build's registration: start from none.
        ASSERT_EQ(Hr(exports.Unregister()), Hr(S_OK));
        ASSERT_FALSE(HasCategoryEntries(kHyperlinkClsid));
        ASSERT_FALSE(HasCategoryEntries(kSearchClsid));
    }

    support::Apartment com;
    RegistrationExports exports;
};

TEST_F(WithoutCategoryManagerTest, RegistrationSucceedsWithoutCategories) {
    HiddenCategoryManager hidden;
    ASSERT_TRUE(hidden.Hidden());
    EXPECT_EQ(Hr(exports.Register()), Hr(S_OK));
    EXPECT_TRUE(KeyExists(L"TypeLib\\" + GuidText(kLibid)));
    EXPECT_FALSE(HasCategoryEntries(kHyperlinkClsid));
    EXPECT_FALSE(HasCategoryEntries(kSearchClsid));
}

TEST_F(WithoutCategoryManagerTest, UnregistrationReportsTheMissingManagerAfterRemovingTheTypeLibrary) {
    ASSERT_EQ(Hr(exports.Register()), Hr(S_OK));
    HiddenCategoryManager hidden;
    ASSERT_TRUE(hidden.Hidden());
    EXPECT_EQ(Hr(exports.Unregister()), Hr(REGDB_E_CLASSNOTREG));
    EXPECT_FALSE(KeyExists(L"TypeLib\\" + GuidText(kLibid)));
}

// The manager back in place, the categories are entered again.
TEST_F(WithoutCategoryManagerTest, ManagerPutBackServesRegistrationAgain) {
    { HiddenCategoryManager hidden; }
    EXPECT_EQ(Hr(exports.Register()), Hr(S_OK));
    EXPECT_TRUE(HasCategoryEntries(kHyperlinkClsid));
    EXPECT_TRUE(HasCategoryEntries(kSearchClsid));
}

}  // namespace
