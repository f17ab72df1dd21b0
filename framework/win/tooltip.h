// The common controls' tooltip as a window object: created for an owner window, tools added for
// windows of that owner, mouse messages relayed to it. Creation registers the tooltip class
// (InitCommonControlsEx) first. The popup is owned by the parent's top-level window, which may
// outlive the parent by far, so the object's end destroys a popup that is still there.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "framework/win/wnd.h"

class CToolTipCtrl : public CWnd {
public:
    ~CToolTipCtrl() override;

    // A popup tooltip owned by parent; FALSE when the window cannot be made.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for a window: the tooltip shows text while the mouse is over the window (rect null)
    // or over rect in it; id tells tools of one window apart.
    BOOL AddTool(CWnd* wnd, const char* text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    int GetToolCount() const { return int(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id = 0);
    void Activate(BOOL activate) { ::SendMessageA(m_hWnd, TTM_ACTIVATE, activate, 0); }
    void RelayEvent(MSG* msg) { ::SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};
