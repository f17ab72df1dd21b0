// CLinkButton: the Hyperlink control's link, an owner-drawn form button on the module's window
// class "CUSTOM_BUTTON" (the pointing hand). It draws its text in the module's link font, blue,
// on its background colour along its bottom edge, and shows the document's path as a tooltip
// while the mouse is over it. The control hands it the colour and the text at each property
// exchange and the text's extent when properties are loaded; the path is taken at creation. Its
// tooltip is made when the mouse first moves over the link; it is a popup of the page's top-level
// window, so the button ends it when it ends itself.
// Without a tab stop of its own it takes the focus that the form hands its first child, draws
// a focus frame round itself while it has it, takes Enter and Space as a click (BN_CLICKED to
// the control) and passes Tab on to the form as every form button does. A link has no pressed
// look: a press takes the mouse and the focus, and its release over the link is a click, without
// the system button's pressed state, whose every change would repaint a link that looks the same.
// The second press of a double click stays the system button's: BN_DOUBLECLICKED, not a click.
#pragma once

#include <windows.h>

#include "controlkit/form_button.h"
#include "framework/core/cstring.h"
#include "framework/win/tooltip.h"

class CLinkButton : public CFormButton {
public:
    // Makes the button as child id of parent over the creation rectangle of parent (widened by
    // two pixels) and keeps the path for its tooltip; FALSE without a button.
    BOOL CreateLink(CWnd* parent, const CREATESTRUCTA& parentCreation, UINT id, const char* path);
    // At the bottom left of a client area of that height, exactly as large as the text; a button
    // already there is not moved.
    void PlaceAtBottomLeft(int clientHeight);
    // Gives the button back its owner-drawn type, which the dialog manager may have taken.
    void KeepOwnerDrawn();

    void SetBackColor(OLE_COLOR color) { m_clrBack = color; }
    void SetLinkText(const CString& text) { m_strText = text; }
    void SetTextExtent(const CSize& extent) { m_sizeText = extent; }
    const CSize& TextExtent() const { return m_sizeText; }

protected:
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnCaptureChanged(WPARAM, LPARAM newCapture);
    void OnSetFocus(CWnd* oldWnd);
    void OnDestroy();
    void OnKillFocus(CWnd* newWnd);
    LRESULT OnKeyDown(WPARAM key, LPARAM repeatAndFlags);
    LRESULT OnKeyUp(WPARAM key, LPARAM repeatAndFlags);

    DECLARE_MESSAGE_MAP()

private:
    void CreateToolTip();
    // Tells the control that the link was clicked, as the button's own click does.
    void Click();
    void DrawFocusFrame(HDC dc, const CRect& client);

    OLE_COLOR m_clrBack = 0;
    CString m_strText;
    CSize m_sizeText;
    CString m_strToolTip;
    CToolTipCtrl m_toolTip;
    BOOL m_bToolTipTried = FALSE;  // made once, or failed once: a link without its tooltip works on
    BOOL m_bSpacePressed = FALSE;  // Space went down on the link and is not released yet
    BOOL m_bMousePressed = FALSE;  // the left button went down on the link, which holds the mouse
    BOOL m_bFocused = FALSE;       // between WM_SETFOCUS and WM_KILLFOCUS: a press need not ask
};

// A colour of the palette nearest to color's low 24 bits, as the link and its form paint.
COLORREF LinkPaletteColor(OLE_COLOR color);
