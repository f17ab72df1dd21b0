// Window objects for the system's child controls: a common base with the members every child
// needs (creation, text, style, placement, font, focus) and the button, edit and combo box with
// the messages their callers send. A wrapper either creates its window or is attached to one of
// a dialog template (DDX_Control); the members need a window.
#pragma once
#include <windows.h>
#include "framework/core/cstring.h"
#include "framework/win/wnd.h"

class CControlWnd : public CWnd {
public:
    // Creates the window of a system class and routes its messages through this object.
    BOOL CreateControl(const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, DWORD exStyle = 0);

    void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
    CString GetWindowText() const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    DWORD GetStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void SetFont(HFONT font, BOOL redraw = TRUE) { Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

class CButton : public CControlWnd {
public:
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateControl("BUTTON", caption, style, rect, parent, id);
    }
    // The button type: the low bits of the style (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_OWNERDRAW...).
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { Send(BM_SETSTYLE, style, redraw); }
    int GetCheck() const { return int(Send(BM_GETCHECK)); }
    void SetCheck(int check) { Send(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return UINT(Send(BM_GETSTATE)); }
};

class CEdit : public CControlWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateControl("EDIT", "", style, rect, parent, id);
    }
    void LimitText(int maxChars = 0) { Send(EM_LIMITTEXT, WPARAM(maxChars)); }
    UINT GetLimitText() const { return UINT(Send(EM_GETLIMITTEXT)); }
    // Selects from start up to end; (0, -1) selects everything.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
        Send(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
};

class CComboBox : public CControlWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateControl("COMBOBOX", "", style, rect, parent, id);
    }
    void ResetContent() { Send(CB_RESETCONTENT); }
    int AddString(const char* text) { return int(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int GetCount() const { return int(Send(CB_GETCOUNT)); }
    int GetCurSel() const { return int(Send(CB_GETCURSEL)); }  // CB_ERR (-1) without a selection
    int SetCurSel(int index) { return int(Send(CB_SETCURSEL, WPARAM(index))); }
    int GetLBTextLen(int index) const { return int(Send(CB_GETLBTEXTLEN, WPARAM(index))); }
    // The item's text; "" for an index outside the list.
    CString GetLBText(int index) const;
};
