// CFormButton: a push button of a form. Its mouse release reaches the form's PreTranslateMessage
// after the button's own processing, and losing the focus leaves the form without a default
// push button (DM_SETDEFID 0); it changes no button's style. A button given an accessible name
// tells screen readers that name instead of its window text.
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
    LRESULT OnGetObject(WPARAM flags, LPARAM objectId);

    DECLARE_MESSAGE_MAP()

private:
    accessible_name::NameSource m_accessibleName;
};
