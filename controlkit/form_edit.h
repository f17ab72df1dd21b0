// CFormEdit: an edit line of a form. Enter and Tab never reach the edit's own processing: they
// go to the form's PreTranslateMessage as a record naming the form (time 0, point (0, 0)), so
// the form's routing moves the focus or presses the default push button even in a host that
// never pre-translates the control's keys. Characters that arrive as UTF-16 codes (bit 0x0400)
// are inserted as the ANSI code page's byte. Taking the focus takes the default-push-button look
// from the window that lost it and tells the form (WM_FORMCHILDFOCUS); losing it leaves the form
// with no default push button and none drawn as one. An edit given an accessible name tells
// screen readers that name instead of its text.
#pragma once
#include <utility>
#include "controlkit/accessible_name.h"
#include "framework/win/controls.h"

class CFormEdit : public CEdit {
public:
    ~CFormEdit() override = default;

    // The name a screen reader is told instead of the window text (none: the text's).
    void SetAccessibleName(accessible_name::NameSource name) { m_accessibleName = std::move(name); }

protected:
    void OnKillFocus(CWnd* newWnd);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSetFocus(CWnd* oldWnd);
    LRESULT OnKeyDown(WPARAM key, LPARAM repeatAndFlags);
    LRESULT OnKeyUp(WPARAM key, LPARAM repeatAndFlags);
    LRESULT OnChar(WPARAM code, LPARAM repeatAndFlags);
    LRESULT OnGetObject(WPARAM flags, LPARAM objectId);

    DECLARE_MESSAGE_MAP()

private:
    accessible_name::NameSource m_accessibleName;
};
