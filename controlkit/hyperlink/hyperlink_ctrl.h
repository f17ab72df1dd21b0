// CHyperlinkCtrl: one document that the agent found, shown on a results page as a link (its
// title, with its path as a tooltip) on a background colour. A click hands the agent a request
// for the document through the mailbox and posts the document command, or, with STATE set, the
// document-state command; a control without a document (HSEARCHDOCUMENT -1) does nothing.
//
// Every property arrives through the container's property exchange and is only stored by a put
// through the dispatch interface: title, path and colour show at the next exchange, while the
// document, query, search set and state are read when the link is clicked. A load sizes the
// control to its title in the link font, or to nothing without a document.
#pragma once

#include <windows.h>

#include <vector>

#include "controlkit/form_control.h"
#include "controlkit/hyperlink/link_button.h"
#include "framework/control/factory.h"
#include "framework/core/cstring.h"
#include "framework/core/dispatch.h"

class CHyperlinkCtrl : public CFormControl {
    DECLARE_DYNCREATE(CHyperlinkCtrl)
    DECLARE_OLECREATE_EX(CHyperlinkCtrl)
public:
    CHyperlinkCtrl();
    ~CHyperlinkCtrl() override;

    HRESULT GetClassID(LPCLSID clsid) override;
    DWORD GetMiscStatus() override;
    UINT GetUserTypeNameID() override;
    BOOL IsSubclassedControl() override;  // TRUE
    std::vector<CLSID> GetPropertyPageIDs() override;
    void DoPropExchange(CPropExchange* pPX) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // A link made on a page leaves the page's focus where it is: a page of links would otherwise
    // hand it from link to link as they come. Tab, a click or the container still give it the focus.
    bool TakesFocusWhenMade() const override { return false; }

    LRESULT OnCreate(WPARAM, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    LRESULT OnFormChildFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    void OnFormPlaced() override;

    DECLARE_MESSAGE_MAP()
    DECLARE_DISPATCH_MAP()

private:
    void OnLinkClicked();
    // The link at the form's bottom left, once the form stands where it will be shown.
    void PlaceLink();

    CLinkButton m_linkButton;
    CString m_strTitle;
    CString m_strPath;
    CString m_strQuery;
    LONG m_lDocument = -1;
    LONG m_lSearchSet = 0;
    OLE_COLOR m_clrBack = 0xFFFFFF;
    BOOL m_bState = FALSE;
};
