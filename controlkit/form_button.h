// CFormButton: a push button of a form. Its mouse release reaches the form's PreTranslateMessage
// after the button's own processing, and losing the focus leaves the form without a default
// push button (DM_SETDEFID 0); it changes no button's style.
#pragma once
#include "framework/win/controls.h"

class CFormButton : public CButton {
public:
    ~CFormButton() override = default;

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKillFocus(CWnd* newWnd);
    void OnSetFocus(CWnd* oldWnd);

    DECLARE_MESSAGE_MAP()
};
