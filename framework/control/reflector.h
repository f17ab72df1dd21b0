// The window a control's window sits in when its container neither clips it nor reflects the
// notifications that the system sends to a parent: it clips the control to its own bounds and
// sends those notifications back to the control's window as OCM_ messages
// (OCM__BASE + the message). It also hands the focus on to the control's window.
#pragma once
#include <olectl.h>
#include "framework/win/wnd.h"

class CReflectorWnd : public CWnd {
public:
    // Creates the window, hidden, at rect inside parent; FALSE when it could not be created.
    BOOL Create(const CRect& rect, HWND parent);
    // The window that gets the reflected notifications (null: none, they are dropped).
    void SetControl(HWND control) { m_hwndControl = control; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Whether the system sends this message to a parent about one of its children.
    static bool IsReflected(UINT message);

private:
    HWND m_hwndControl = nullptr;
};
