// CSearchCtrl: the agent's query box, a fixed-size form (template 202) with a query line, a
// Search button and a hidden search-area list, painted in its back colour under a white caption in
// the stock font.
//
// Properties: QueryString (1, the caption, "Query Text:"), ActiveBase (2, the agent base the page
// works on, "AntiVirus"), the stock Enabled and BackColor (-501, no persisted default: navy until
// a page or a load gives one). Puts of QueryString, ActiveBase and BackColor through automation
// only store: nothing repaints or becomes modified until the next paint or initial update.
// Enabled false disables the form and its children, and then nothing searches.
//
// Once per form window the initial update brings the agent up on ActiveBase, fills the area list
// (104) and the query line (2002) from the mailbox, names this form the last Search form and
// focuses the query line; a reply that does not decode shows the version-mismatch message. The
// Search button (or Enter in the query line) copies the query into the mailbox and posts 102; an
// empty query shows "Empty query string!" instead. Another area picked sends 107 with its index.
// Every request leaves zeros after its data. Nothing reaches the agent, and nothing is shown, when
// no agent is found. An agent that does not answer a sent command within kAgentAnswerTimeoutMs
// counts as not answering: nothing is read from the mailbox, silently.
#pragma once

#include <vector>

#include "controlkit/form_button.h"
#include "controlkit/form_control.h"
#include "controlkit/form_edit.h"
#include "framework/control/factory.h"
#include "framework/core/dispatch.h"
#include "framework/win/controls.h"

class CSearchCtrl : public CFormControl {
    DECLARE_DYNCREATE(CSearchCtrl)
    DECLARE_OLECREATE_EX(CSearchCtrl)
public:
    CSearchCtrl();
    ~CSearchCtrl() override;

    void DoPropExchange(CPropExchange* pPX) override;
    // With a form window: a raised edge around the bounds; without: the form's placeholder.
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    HRESULT GetClassID(LPCLSID clsid) override;
    void OnBackColorChanged() override {}  // the form shows a new colour at its next paint
    BOOL IsSubclassedControl() override { return TRUE; }
    std::vector<CLSID> GetPropertyPageIDs() override;
    DWORD GetMiscStatus() override;
    UINT GetUserTypeNameID() override;
    void OnInitialUpdate() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    LRESULT OnPrintClient(WPARAM dc, LPARAM);
    void OnSize(UINT type, int cx, int cy);
    void OnFormPlaced() override;
    LRESULT OnFormChildFocus(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
    DECLARE_DISPATCH_MAP()

private:
    // Fills the area list and the query line from the agent's answers to 104 and 2002.
    void FillFromAgent(HWND agent);
    void Search();
    void ReportAreaChange();
    void PaintForm(HDC dc, const RECT& area);
    // The form and its parent fill the container two levels up when it is wide enough, with the
    // query line and the Search button along it.
    void LayOut();

    CFormButton m_btnSearch;
    CFormEdit m_editQuery;
    CComboBox m_comboArea;
    CString m_strQueryString;
    CString m_strActiveBase;
    OLE_COLOR m_clrBackColor = RGB(0, 0, 128);
};
