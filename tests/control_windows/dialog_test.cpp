// Dialogs built from templates: their size in pixels against the dialog manager's own, routing
// through the object from creation, the children's styles, data exchange binding once, and the
// dialog manager's keyboard handling offered through PreTranslateInput.
#include <gtest/gtest.h>

#include <string>
#include "case_name.h"
#include "form_host.h"
#include "framework/win/dlgtemplate.h"
#include "templates.h"
#include "window_text.h"

namespace control_windows {
namespace {

using support::ClassOf;
using support::TextOf;

INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct TemplateCase {
    const char* name;
    int id;
    CSize dialogUnits;
    bool font;
};

class TemplateMeasure : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateMeasure, SizeInPixelsIsWhatTheDialogManagerMapsForADialogOfTheTemplate) {
    const TemplateCase& c = GetParam();
    CDialogTemplate dialogTemplate;
    ASSERT_TRUE(dialogTemplate.Load(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id)));
    EXPECT_EQ(dialogTemplate.GetSizeInDialogUnits(), c.dialogUnits);
    EXPECT_EQ(dialogTemplate.HasFont(), c.font);

    OwnedWindow host(CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr));
    OwnedWindow dialog(
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id), host.get(), PlainDialog, 0));
    ASSERT_TRUE(dialog);
    RECT mapped{0, 0, c.dialogUnits.cx, c.dialogUnits.cy};
    ASSERT_TRUE(MapDialogRect(dialog.get(), &mapped));
    const CSize pixels = dialogTemplate.GetSizeInPixels();
    EXPECT_EQ(pixels, CSize(mapped.right, mapped.bottom)) << pixels.cx << " x " << pixels.cy;
    EXPECT_GT(pixels.cx, c.dialogUnits.cx);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateMeasure,
    ::testing::Values(TemplateCase{"SansSerif8", IDD_FORM, CSize(200, 40), true},
                      TemplateCase{"ExtendedArialBoldItalic10", IDD_FORM_EX, CSize(177, 33), true},
                      TemplateCase{"SystemFont", IDD_SYSTEM_FONT, CSize(150, 50), false}),
    support::CaseName());

TEST(DialogTemplate, ReadsTheFontOfAnExtendedTemplate) {
    CDialogTemplate dialogTemplate;
    ASSERT_TRUE(dialogTemplate.Load(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_FORM_EX)));
    EXPECT_EQ(dialogTemplate.GetFaceName(), L"Arial");
    EXPECT_EQ(dialogTemplate.GetPointSize(), 10);
    EXPECT_EQ(dialogTemplate.GetStyle() & (WS_CHILD | DS_SETFONT), DWORD(WS_CHILD | DS_SETFONT));
}

TEST(DialogTemplate, AMissingTemplateMeasuresNothing) {
    CDialogTemplate dialogTemplate;
    EXPECT_FALSE(dialogTemplate.Load(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999)));
    EXPECT_EQ(dialogTemplate.GetSizeInPixels(), CSize(0, 0));
}

TEST(CreateDlg, TheFormsOwnMapSeesItsMessagesFromCreation) {
    FormHost host;
    ASSERT_TRUE(host.made());
    HWND form = host.form().m_hWnd;
    EXPECT_EQ(ClassOf(form), "#32770");
    EXPECT_EQ(GetParent(form), host.host());
    EXPECT_EQ(CWnd::FromHandlePermanent(form), &host.form());
    EXPECT_EQ(host.form().m_initDialogs, 1);
    // The dialog procedure asks for no default focus, so creation leaves the focus where it was.
    EXPECT_NE(GetParent(GetFocus()), form);
}

TEST(CreateDlg, AMissingTemplateMakesNoWindow) {
    TestForm form;
    EXPECT_FALSE(form.CreateDlg(MAKEINTRESOURCEA(999), nullptr));
    EXPECT_EQ(form.m_hWnd, nullptr);
}

TEST(CreateDlg, AnObjectWithAWindowMakesNoSecond) {
    FormHost host;
    ASSERT_TRUE(host.made());
    HWND first = host.form().m_hWnd;
    EXPECT_FALSE(host.form().CreateDlg(MAKEINTRESOURCEA(IDD_FORM), CWnd::FromHandle(host.host())));
    EXPECT_EQ(host.form().m_hWnd, first);
}

struct ChildCase {
    const char* name;
    int id;
    const char* className;
    const char* text;
    DWORD style;
};

class FormChildren : public ::testing::TestWithParam<ChildCase> {};

TEST_P(FormChildren, HaveTheTemplatesClassTextAndStyle) {
    const ChildCase& c = GetParam();
    FormHost host;
    ASSERT_TRUE(host.made());
    HWND child = GetDlgItem(host.form().m_hWnd, c.id);
    ASSERT_NE(child, nullptr);
    EXPECT_STRCASEEQ(ClassOf(child).c_str(), c.className);
    EXPECT_EQ(TextOf(child), c.text);
    EXPECT_EQ(DWORD(GetWindowLongA(child, GWL_STYLE)), c.style)
        << std::hex << GetWindowLongA(child, GWL_STYLE);
}

// The styles the children keep: Wine's edit draws its border itself and its combo box its list's
// scroll bar, so these classes keep neither WS_BORDER nor WS_VSCROLL in the window's style.
INSTANTIATE_TEST_SUITE_P(Template, FormChildren,
                         ::testing::Values(ChildCase{"Query", IDC_QUERY, "Edit", "", 0x50030080},
                                           ChildCase{"DefaultButton", IDC_SEARCH, "Button", "Search",
                                                     0x50010001},
                                           ChildCase{"PlainButton", IDC_OTHER, "Button", "Other", 0x50010000},
                                           ChildCase{"HiddenCombo", IDC_AREAS, "ComboBox", "", 0x40010003}),
                         support::CaseName());

TEST(DataExchange, BindsEachChildToItsMemberOnce) {
    FormHost host;
    ASSERT_TRUE(host.made());
    TestForm& form = host.form();
    ASSERT_TRUE(form.UpdateData(FALSE));
    const struct {
        int id;
        CWnd* member;
    } bound[] = {{IDC_QUERY, &form.m_editQuery},
                 {IDC_SEARCH, &form.m_btnSearch},
                 {IDC_OTHER, &form.m_btnOther},
                 {IDC_AREAS, &form.m_comboAreas}};
    LONG_PTR procedures[4];
    for (int i = 0; i < 4; ++i) {
        HWND child = GetDlgItem(form.m_hWnd, bound[i].id);
        EXPECT_EQ(bound[i].member->m_hWnd, child) << bound[i].id;
        EXPECT_EQ(CWnd::FromHandlePermanent(child), bound[i].member) << bound[i].id;
        procedures[i] = GetWindowLongPtrA(child, GWLP_WNDPROC);
    }
    ASSERT_TRUE(form.UpdateData(FALSE));
    EXPECT_EQ(form.m_exchanges, 2);
    for (int i = 0; i < 4; ++i) {
        HWND child = GetDlgItem(form.m_hWnd, bound[i].id);
        EXPECT_EQ(CWnd::FromHandlePermanent(child), bound[i].member) << bound[i].id;
        // Subclassed once: a second subclassing would have chained the framework's procedure.
        EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), procedures[i]) << bound[i].id;
        EXPECT_NE(reinterpret_cast<LONG_PTR>(bound[i].member->GetSuperWndProc()), procedures[i])
            << bound[i].id;
    }
}

class FormWithAMissingChild : public TestForm {
protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 999, m_editQuery); }
};

TEST(DataExchange, AChildTheTemplateLacksFailsTheExchange) {
    OwnedWindow host(CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr));
    FormWithAMissingChild form;
    ASSERT_TRUE(form.CreateDlg(MAKEINTRESOURCEA(IDD_FORM), CWnd::FromHandle(host.get())));
    EXPECT_FALSE(form.UpdateData(FALSE));
    EXPECT_EQ(form.m_editQuery.m_hWnd, nullptr);
}

void SetShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

MSG KeyDown(HWND window, WPARAM key) { return MSG{window, WM_KEYDOWN, key, 0x000F0001, 0, {0, 0}}; }

struct TabCase {
    const char* name;
    int from;
    bool shift;
    int to;
};

class DialogKeys : public ::testing::TestWithParam<TabCase> {
protected:
    void TearDown() override { SetShift(false); }
};

TEST_P(DialogKeys, TabThroughPreTranslateInputMovesTheFocusAlongVisibleTabStops) {
    const TabCase& c = GetParam();
    FormHost host;
    ASSERT_TRUE(host.made());
    HWND form = host.form().m_hWnd;
    SetFocus(GetDlgItem(form, c.from));
    ASSERT_EQ(GetFocus(), GetDlgItem(form, c.from));
    SetShift(c.shift);
    MSG tab = KeyDown(GetFocus(), VK_TAB);
    EXPECT_TRUE(host.form().PreTranslateInput(&tab));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to);
}

INSTANTIATE_TEST_SUITE_P(Tab, DialogKeys,
                         ::testing::Values(TabCase{"QueryToSearch", IDC_QUERY, false, IDC_SEARCH},
                                           TabCase{"SearchToOther", IDC_SEARCH, false, IDC_OTHER},
                                           TabCase{"OtherWrapsPastTheHiddenCombo", IDC_OTHER, false,
                                                   IDC_QUERY},
                                           TabCase{"ShiftQueryToOther", IDC_QUERY, true, IDC_OTHER}),
                         support::CaseName());

TEST(DialogKeysEnter, EnterInTheEditClicksTheDefaultPushButton) {
    FormHost host;
    ASSERT_TRUE(host.made());
    HWND form = host.form().m_hWnd;
    SetFocus(GetDlgItem(form, IDC_QUERY));
    MSG enter = KeyDown(GetFocus(), VK_RETURN);
    EXPECT_TRUE(host.form().PreTranslateInput(&enter));
    EXPECT_EQ(host.form().m_lastCommand, IDC_SEARCH);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_QUERY);
}

TEST(DialogKeysOther, MessagesThatAreNeitherKeysNorMouseAreNotTranslated) {
    FormHost host;
    ASSERT_TRUE(host.made());
    HWND form = host.form().m_hWnd;
    SetFocus(GetDlgItem(form, IDC_QUERY));
    MSG paint{GetFocus(), WM_PAINT, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(host.form().PreTranslateInput(&paint));
    MSG tab = KeyDown(GetFocus(), VK_TAB);
    TestForm windowless;
    EXPECT_FALSE(windowless.PreTranslateInput(&tab));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_QUERY);
}

}  // namespace
}  // namespace control_windows
