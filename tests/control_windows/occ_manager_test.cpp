// The items' classes that a template names, and the OLE-control manager's answer for templates
// that list no OLE control and for those that list one.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "case_name.h"
#include "framework/control/occmanager.h"
#include "framework/win/app.h"
#include "framework/win/dlgtemplate.h"
#include "templates.h"

namespace control_windows {
namespace {

const wchar_t kWebBrowser[] = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

struct ClassesCase {
    const char* name;
    int id;
    std::vector<std::wstring> classes;
    BOOL built;
};

class TemplateControls : public ::testing::TestWithParam<ClassesCase> {};

TEST_P(TemplateControls, ItemClassesAreReadAndOnlyATemplateWithoutOleControlsIsBuilt) {
    const ClassesCase& c = GetParam();
    CDialogTemplate dialogTemplate;
    ASSERT_TRUE(dialogTemplate.Load(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id)));
    EXPECT_EQ(dialogTemplate.GetItemClassNames(), c.classes);

    AfxEnableControlContainer();
    COccManager* manager = AfxGetOccManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CreateDlgControls(nullptr, MAKEINTRESOURCEA(c.id), nullptr), c.built);
    COccDialogInfo info{dialogTemplate.Get()};
    EXPECT_EQ(manager->CreateDlgControls(nullptr, MAKEINTRESOURCEA(999), &info), c.built);
}

// The resource compiler keeps the class names of CONTROL statements as written and gives the
// system's classes of the other statements (EDITTEXT) by number.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateControls,
    ::testing::Values(
        ClassesCase{"FormListsNone", IDD_FORM, {L"EDIT", L"BUTTON", L"BUTTON", L"COMBOBOX"}, TRUE},
        ClassesCase{"ExtendedListsNone", IDD_FORM_EX, {L"EDIT"}, TRUE},
        ClassesCase{"NamedClassAndOleControl",
                    IDD_WITH_OLE_CONTROL,
                    {L"STATIC", L"CUSTOM_BUTTON", kWebBrowser, L""},
                    FALSE},
        ClassesCase{"ExtendedOleControl", IDD_EX_WITH_OLE_CONTROL, {kWebBrowser, L"EDIT"}, FALSE}),
    support::CaseName());

TEST(OccManager, AMissingTemplateCannotBeBuilt) {
    AfxEnableControlContainer();
    EXPECT_FALSE(AfxGetOccManager()->CreateDlgControls(nullptr, MAKEINTRESOURCEA(999), nullptr));
}

}  // namespace
}  // namespace control_windows
