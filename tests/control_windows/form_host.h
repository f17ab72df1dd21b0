// A shown top-level window holding the test form of template IDD_FORM, whose children the form
// binds to members by data exchange. The form counts the WM_INITDIALOG its own map received and
// keeps the id of the last command.
#pragma once
#include <windows.h>
#include "framework/core/handles.h"
#include "framework/win/controls.h"
#include "framework/win/dialogwnd.h"

namespace control_windows {

class TestForm : public CDialogWnd {
public:
    CEdit m_editQuery;
    CButton m_btnSearch;
    CButton m_btnOther;
    CComboBox m_comboAreas;
    int m_initDialogs = 0;
    int m_exchanges = 0;
    int m_lastCommand = 0;  // the id of the last WM_COMMAND the form received

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnInitDialog(WPARAM, LPARAM);
    LRESULT OnCommand(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

class FormHost {
public:
    FormHost();
    HWND host() const { return m_host.get(); }
    TestForm& form() { return m_form; }
    bool made() const { return m_host && m_form.m_hWnd; }

private:
    OwnedWindow m_host;
    TestForm m_form;  // its window is a child of the host and ends with it
};

}  // namespace control_windows
