// The child-control wrappers on a form's children and on windows they create: the messages
// their members send, seen through the controls' own answers.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <string>
#include "case_name.h"
#include "form_host.h"
#include "framework/win/tooltip.h"
#include "templates.h"

namespace control_windows {
namespace {

class BoundForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.made());
        ASSERT_TRUE(host_.form().UpdateData(FALSE));
    }
    FormHost host_;
};

TEST_F(BoundForm, ComboBoxListsSelectsAndEmpties) {
    CComboBox& areas = host_.form().m_comboAreas;
    EXPECT_EQ(areas.GetCurSel(), CB_ERR);
    EXPECT_EQ(areas.AddString("Documents"), 0);
    EXPECT_EQ(areas.AddString("Mail"), 1);
    EXPECT_EQ(areas.GetCount(), 2);
    EXPECT_EQ(areas.SetCurSel(1), 1);
    EXPECT_EQ(areas.GetCurSel(), 1);
    EXPECT_EQ(areas.GetLBText(0), "Documents");
    EXPECT_EQ(areas.GetLBText(5), "");
    EXPECT_EQ(areas.SetCurSel(7), CB_ERR);
    EXPECT_EQ(areas.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(areas.GetCurSel(), CB_ERR);
    areas.ResetContent();
    EXPECT_EQ(areas.GetCount(), 0);
}

TEST_F(BoundForm, EditTakesTextLimitAndSelection) {
    CEdit& query = host_.form().m_editQuery;
    query.SetWindowText("\xCF\xF0\xE8\xE2\xE5\xF2 world");  // Cyrillic bytes of the ANSI code page
    EXPECT_EQ(query.GetWindowText(), "\xCF\xF0\xE8\xE2\xE5\xF2 world");
    EXPECT_EQ(query.GetWindowTextLength(), 12);
    query.SetSel(2, 5);
    int start = -1, end = -1;
    query.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
    query.LimitText(4);
    EXPECT_EQ(query.GetLimitText(), 4u);
    query.SetSel(0, -1);
    query.ReplaceSel("abcdefgh");
    EXPECT_EQ(query.GetWindowText(), "abcd");
}

TEST_F(BoundForm, ButtonStyleStepsBetweenDefaultAndPlainPushButton) {
    CButton& search = host_.form().m_btnSearch;
    EXPECT_EQ(search.GetButtonStyle(), UINT(BS_DEFPUSHBUTTON));
    search.SetButtonStyle(BS_PUSHBUTTON);
    EXPECT_EQ(search.GetButtonStyle(), UINT(BS_PUSHBUTTON));
    EXPECT_EQ(search.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
              DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    search.SetButtonStyle(BS_DEFPUSHBUTTON);
    EXPECT_EQ(search.GetButtonStyle(), UINT(BS_DEFPUSHBUTTON));
    EXPECT_EQ(search.GetDlgCtrlID(), IDC_SEARCH);
}

TEST_F(BoundForm, ControlsMoveAndTakeTheFocus) {
    CButton& other = host_.form().m_btnOther;
    other.MoveWindow(10, 12, 30, 20);
    RECT placed{};
    GetWindowRect(other.m_hWnd, &placed);
    MapWindowPoints(nullptr, host_.form().m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CRect(placed), CRect(10, 12, 40, 32));
    other.SetFocus();
    EXPECT_EQ(GetFocus(), other.m_hWnd);
}

struct CreatedCase {
    const char* name;
    const char* systemClass;
    DWORD style;
    DWORD kept;  // what the class keeps of it (see the template children's styles)
};

class CreatedControl : public ::testing::TestWithParam<CreatedCase> {};

TEST_P(CreatedControl, IsAChildOfTheSystemClassWithTheStyleAskedAndRoutedThroughItsObject) {
    const CreatedCase& c = GetParam();
    FormHost host;
    ASSERT_TRUE(host.made());
    CButton button;
    CEdit edit;
    CComboBox combo;
    const RECT rect{5, 5, 80, 25};
    CWnd* parent = &host.form();
    CControlWnd* made = nullptr;
    if (std::string(c.systemClass) == "Button") {
        ASSERT_TRUE(button.Create("Made", c.style, rect, parent, 300));
        made = &button;
    } else if (std::string(c.systemClass) == "Edit") {
        ASSERT_TRUE(edit.Create(c.style, rect, parent, 300));
        made = &edit;
    } else {
        ASSERT_TRUE(combo.Create(c.style, rect, parent, 300));
        made = &combo;
    }
    char name[32] = "";
    GetClassNameA(made->m_hWnd, name, sizeof name);
    EXPECT_STRCASEEQ(name, c.systemClass);
    EXPECT_EQ(made->GetStyle(), c.kept) << std::hex << made->GetStyle();
    EXPECT_EQ(GetDlgItem(host.form().m_hWnd, 300), made->m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(made->m_hWnd), made);
    made->DestroyWindow();
    EXPECT_EQ(made->m_hWnd, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CreatedControl,
    ::testing::Values(CreatedCase{"OwnerDrawButton", "Button", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  WS_CHILD | WS_VISIBLE | BS_OWNERDRAW},
                      CreatedCase{"BorderedEdit", "Edit", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                  WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL},
                      CreatedCase{"DropDownList", "ComboBox", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST,
                                  WS_CHILD | CBS_DROPDOWNLIST}),
    support::CaseName());

TEST(ToolTip, IsOwnedByItsParentsTopWindowAndKnowsTheToolOfAWindow) {
    FormHost host;
    ASSERT_TRUE(host.made());
    ASSERT_TRUE(host.form().UpdateData(FALSE));
    CButton& search = host.form().m_btnSearch;
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&search));
    char name[32] = "";
    GetClassNameA(tip.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, TOOLTIPS_CLASSA);
    // A popup's owner is always a top-level window: the one that holds the parent.
    EXPECT_EQ(GetWindow(tip.m_hWnd, GW_OWNER), host.host());
    EXPECT_EQ(tip.GetToolCount(), 0);
    ASSERT_TRUE(tip.AddTool(&search, "C:\\docs\\report.txt"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.Activate(TRUE);

    // The tool is found again by the window it stands for.
    char text[80] = "";
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = host.form().m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(search.m_hWnd);
    tool.lpszText = text;
    SendMessageA(tip.m_hWnd, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "C:\\docs\\report.txt");
    tip.UpdateTipText("D:\\other.txt", &search);
    SendMessageA(tip.m_hWnd, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "D:\\other.txt");

    MSG move{search.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), 0, {3, 4}};
    tip.RelayEvent(&move);
    tip.DelTool(&search);
    EXPECT_EQ(tip.GetToolCount(), 0);
    tip.DestroyWindow();
}

TEST(ToolTip, ItsEndDestroysThePopupThatItsParentsTopWindowOwns) {
    FormHost host;
    ASSERT_TRUE(host.made());
    ASSERT_TRUE(host.form().UpdateData(FALSE));
    HWND popup = nullptr;
    {
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&host.form().m_btnSearch));
        popup = tip.m_hWnd;
        ASSERT_TRUE(tip.AddTool(&host.form().m_btnSearch, "C:\\docs\\report.txt"));
    }
    EXPECT_FALSE(IsWindow(popup)) << "the host window lives on, and the popup went with its object";
}

}  // namespace
}  // namespace control_windows
