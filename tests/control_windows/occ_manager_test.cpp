// The items' classes that a template names, the OLE-control manager's answer for templates
// that list no OLE control and for those that list one, and what a dialog's creation hands over
// for the manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "case_name.h"
#include "framework/control/occmanager.h"
#include "framework/win/app.h"
#include "framework/core/handles.h"
#include "framework/win/dialogwnd.h"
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

// A dialog that notes each template its creation hands over, and the one it holds when the
// dialog manager initialises it.
class HandedOverDialog : public CDialogWnd {
public:
    std::vector<const DLGTEMPLATE*> handedOver;  // null where the creation took it back
    const DLGTEMPLATE* heldAtInit = nullptr;

    BOOL SetOccDialogInfo(COccDialogInfo* info) override {
        held_ = info;
        handedOver.push_back(info ? info->pTemplate : nullptr);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITDIALOG) heldAtInit = held_ ? held_->pTemplate : nullptr;
        return CDialogWnd::WindowProc(message, wParam, lParam);
    }

private:
    COccDialogInfo* held_ = nullptr;
};

// Makes the dialog from the template under a host window of its own; the dialog ends first.
struct MadeDialog {
    explicit MadeDialog(int id) {
        loaded = dialogTemplate.Load(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        made = loaded && dialog.CreateDlgIndirect(dialogTemplate.Get(), CWnd::FromHandle(host.get()),
                                                  GetModuleHandleA(nullptr));
    }
    ~MadeDialog() { dialog.DestroyWindow(); }

    OwnedWindow host{CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr)};
    CDialogTemplate dialogTemplate;
    HandedOverDialog dialog;
    bool loaded = false, made = false;
};

TEST(DialogCreation, WhileTheModuleHostsControlsTheTemplateIsHandedOverForTheInitialisationOnly) {
    AfxEnableControlContainer();
    MadeDialog made(IDD_FORM);
    ASSERT_TRUE(made.loaded);
    ASSERT_TRUE(made.made);
    EXPECT_EQ(made.dialog.heldAtInit, made.dialogTemplate.Get());
    EXPECT_EQ(made.dialog.handedOver, (std::vector<const DLGTEMPLATE*>{made.dialogTemplate.Get(), nullptr}));
}

TEST(DialogCreation, WithoutControlHostingNothingIsHandedOver) {
    ASSERT_FALSE(AfxControlContainerEnabled()) << "this case needs a process that has not enabled hosting";
    MadeDialog made(IDD_FORM);
    ASSERT_TRUE(made.made);
    EXPECT_EQ(made.dialog.heldAtInit, nullptr);
    EXPECT_TRUE(made.dialog.handedOver.empty());
}

}  // namespace
}  // namespace control_windows
