#include "form_host.h"

#include "framework/win/msgmap.h"
#include "templates.h"

namespace control_windows {

BEGIN_MESSAGE_MAP(TestForm, CDialogWnd)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
ON_MESSAGE(WM_COMMAND, OnCommand)
END_MESSAGE_MAP()

void TestForm::DoDataExchange(CDataExchange* pDX) {
    ++m_exchanges;
    DDX_Control(pDX, IDC_AREAS, m_comboAreas);
    DDX_Control(pDX, IDC_SEARCH, m_btnSearch);
    DDX_Control(pDX, IDC_OTHER, m_btnOther);
    DDX_Control(pDX, IDC_QUERY, m_editQuery);
}

LRESULT TestForm::OnInitDialog(WPARAM, LPARAM) {
    ++m_initDialogs;
    return Default();
}

LRESULT TestForm::OnCommand(WPARAM wParam, LPARAM) {
    m_lastCommand = LOWORD(wParam);
    return 0;
}

FormHost::FormHost()
    : m_host(CreateWindowExA(0, "STATIC", "form host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 200,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
    if (!m_host || !m_form.CreateDlg(MAKEINTRESOURCEA(IDD_FORM), CWnd::FromHandle(m_host.get()))) return;
    ShowWindow(m_form.m_hWnd, SW_SHOW);
    SetForegroundWindow(m_host.get());
    SetActiveWindow(m_host.get());
}

}  // namespace control_windows
