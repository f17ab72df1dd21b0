// Window objects whose window is a modeless child dialog built from a dialog template, and the
// data exchange that binds the template's children to member objects.
//
//   class CMyForm : public CDialogWnd {
//       CEdit m_edit;
//       void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 201, m_edit); }
//   };
//   form.CreateDlg(MAKEINTRESOURCEA(202), parent);   // messages reach CMyForm's map from creation
//   form.UpdateData(FALSE);                           // m_edit now owns child 201
//
// The dialog procedure handles nothing: the object's message map sees every message first
// (WM_INITDIALOG included) and the dialog manager's own processing is the default. No focus is
// given to a child at creation unless the map's WM_INITDIALOG answers TRUE.
//
// While the module hosts OLE controls (AfxEnableControlContainer), the creation hands the object
// the template it builds the dialog from (SetOccDialogInfo) before the dialog exists, so that its
// WM_INITDIALOG can have the OLE-control manager build the OLE controls the template lists; it
// hands over null once the dialog is made, since the information lives only as long as the creation.
#pragma once
#include <windows.h>
#include "framework/win/wnd.h"

class CDataExchange;

// What the creation of a dialog hands its object for the OLE-control manager: the template.
struct COccDialogInfo {
    const DLGTEMPLATE* pTemplate = nullptr;
};

class CDialogWnd : public CWnd {
    DECLARE_DYNAMIC(CDialogWnd)
public:
    // Builds the dialog from a template of the resource module as a child of parent; FALSE when
    // the template is missing or the dialog cannot be made.
    BOOL CreateDlg(LPCSTR templateName, CWnd* parent);
    BOOL CreateDlgIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent, HINSTANCE module);

    // The dialog manager's handling of a keyboard or mouse message for this dialog (Tab and
    // arrows, Enter to the default push button, mnemonics); FALSE for every other message.
    virtual BOOL PreTranslateInput(MSG* msg);
    // The creation's information for the OLE-control manager, borrowed until the next call (null
    // when the creation is over); TRUE when the object keeps it. Not kept by default.
    virtual BOOL SetOccDialogInfo(COccDialogInfo* info);

    // Runs DoDataExchange: save TRUE reads the children into members, FALSE loads them. FALSE
    // when the exchange failed (a framework exception from a step).
    BOOL UpdateData(BOOL save = TRUE);

protected:
    // Nothing by default.
    virtual void DoDataExchange(CDataExchange* pDX);
};

class CDataExchange {
public:
    CDataExchange(CDialogWnd* dialog, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CDialogWnd* m_pDlgWnd;
};

// Attaches the dialog's child id to wnd and routes its messages through wnd, once: a wnd that
// already has a window is left alone. A missing child throws the framework's exception.
void DDX_Control(CDataExchange* pDX, int id, CWnd& wnd);
