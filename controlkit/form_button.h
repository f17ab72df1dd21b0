// CFormButton: a push button of a form. Its mouse release reaches the form's PreTranslateMessage
// after the button's own processing; its Enter and Tab keys go to the form's PreTranslateMessage
// instead of its own processing (as the edit line's do), so that Tab moves on and Enter presses
// the focused button even in a host that never pre-translates the control's keys. Losing the
// focus leaves the form without a default push button (DM_SETDEFID 0); it changes no button's
// style. A button given an accessible name tells screen readers that name instead of its window
// text.
#pragma once
#include <utility>
#include "controlkit/accessible_name.h"
#include "framework/win/controls.h"

class CFormButton : public CButton {
public:
    ~CFormButton() override = default;

    // The name a screen reader is told instead of the window text (none: the text's).
    void SetAccessibleName(accessible_name::NameSource name) { m_accessibleName = std::move(name); }

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKillFocus(CWnd* newWnd);
    void OnSetFocus(CWnd* oldWnd);
    LRESULT OnKeyDown(WPARAM key, LPARAM repeatAndFlags);
    LRESULT OnKeyUp(WPARAM key, LPARAM repeatAndFlags);
    LRESULT OnGetObject(WPARAM flags, LPARAM objectId);

    DECLARE_MESSAGE_MAP()

private:
    accessible_name::NameSource m_accessibleName;
};
