// The module's component-category operations on categories and classes of the test's own: a
// category's description registered in English and cut to 127 characters, and a class entered in
// a category and taken out again.
#include <gtest/gtest.h>

#include <windows.h>

#include <comcat.h>

#include <string>

#include "apartment.h"
#include "classes_key.h"
#include "controlkit/safety_categories.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "interface_names.h"
#include "tests/control_module/registry_tree.h"

using module_test::ReadTree;
using support::ClassKey;
using support::GuidText;
using support::Hr;
using support::KeyExists;

namespace {

const GUID kTestCategory = {0x5A1C7E20, 0x3B2D, 0x4C6F, {0x9E, 0x81, 0x0D, 0x4F, 0x2A, 0x6B, 0x7C, 0x01}};
const CLSID kTestClass = {0x5A1C7E21, 0x3B2D, 0x4C6F, {0x9E, 0x81, 0x0D, 0x4F, 0x2A, 0x6B, 0x7C, 0x01}};

std::wstring CategoryKey() { return L"Component Categories\\" + GuidText(kTestCategory); }

class CategoryOperationsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Hr(com.result()), Hr(S_OK)); }
    // Whatever a test registered goes with it.
    ~CategoryOperationsTest() override {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, CategoryKey().c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey(kTestClass).c_str());
    }

    support::Apartment com;
};

// A description of the given length whose every character says where it stands.
std::wstring Description(std::size_t length) {
    std::wstring text;
    for (std::size_t index = 0; index < length; ++index) text += static_cast<wchar_t>(L'A' + index % 26);
    return text;
}

struct DescriptionCase {
    std::size_t length;
    std::size_t registered;
};

class DescriptionLengthTest : public CategoryOperationsTest,
                              public testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionLengthTest, IsRegisteredCutTo127Characters) {
    ASSERT_EQ(Hr(CreateSafetyCategory(kTestCategory, Description(GetParam().length).c_str())), Hr(S_OK));
    const module_test::RegistryRows rows = ReadTree(CategoryKey());
    ASSERT_EQ(rows.count(CategoryKey() + L":409"), 1u) << "no English description";
    EXPECT_EQ(rows.at(CategoryKey() + L":409"), Description(GetParam().registered));
}

INSTANTIATE_TEST_SUITE_P(CreateSafetyCategory, DescriptionLengthTest,
                         testing::Values(DescriptionCase{1, 1}, DescriptionCase{126, 126},
                                         DescriptionCase{127, 127}, DescriptionCase{128, 127},
                                         DescriptionCase{300, 127}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.length); });

TEST_F(CategoryOperationsTest, ClassIsEnteredInTheCategoryAndTakenOutAgain) {
    const std::wstring entry = ClassKey(kTestClass) + L"\\Implemented Categories\\" + GuidText(kTestCategory);
    ASSERT_EQ(Hr(AddClassToCategory(kTestCategory, kTestClass)), Hr(S_OK));
    EXPECT_TRUE(KeyExists(entry));
    ComPtr<ICatInformation> information;
    ASSERT_EQ(Hr(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ICatInformation, information.put_void())),
              Hr(S_OK));
    CATID implemented = kTestCategory;
    EXPECT_EQ(Hr(information->IsClassOfCategories(kTestClass, 1, &implemented, 0, nullptr)), Hr(S_OK));

    EXPECT_EQ(Hr(RemoveClassFromCategory(kTestCategory, kTestClass)), Hr(S_OK));
    EXPECT_FALSE(KeyExists(entry));
    EXPECT_EQ(Hr(information->IsClassOfCategories(kTestClass, 1, &implemented, 0, nullptr)), Hr(S_FALSE));
}

}  // namespace
