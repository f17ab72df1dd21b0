#include "controlkit/hyperlink/hyperlink_ctrl.h"

#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"
#include "agentlink/shared_section.h"
#include "controlkit/control_module_app.h"
#include "controlkit/hyperlink/hyperlink_identity.h"
#include "controlkit/hyperlink/hyperlink_proppage.h"
#include "controlkit/hyperlink/link_text_extent.h"
#include "controlkit/version_mismatch.h"
#include "controlkit/module_identity.h"
#include "framework/control/registration.h"
#include "framework/core/handles.h"
#include "framework/win/gdi.h"
#include "framework/win/msgmap.h"
#include "resources/tressel/hyperlink_resources.h"

namespace {

constexpr DWORD kPropertiesVersion = 0x00010000;
constexpr LONG kNoDocument = -1;
constexpr OLE_COLOR kDefaultBackColor = 0xFFFFFF;

}  // namespace

IMPLEMENT_DYNCREATE(CHyperlinkCtrl, CFormControl)
IMPLEMENT_OLECREATE_CLSID(CHyperlinkCtrl, "HYPERLINK.HyperlinkCtrl.1", kHyperlinkClsid)

BOOL CHyperlinkCtrl::CHyperlinkCtrlFactory::UpdateRegistry(BOOL bRegister) {
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_HYPERLINK,
                                      IDB_HYPERLINK, afxRegApartmentThreading, kHyperlinkMiscStatus,
                                      kHyperlinkLibId, kHyperlinkLibMajor, kHyperlinkLibMinor);
}

BEGIN_MESSAGE_MAP(CHyperlinkCtrl, CFormControl)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_FORMCHILDFOCUS, OnFormChildFocus)
ON_MESSAGE(WM_COMMAND, OnCommand)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CHyperlinkCtrl, CFormControl)
DISP_PROPERTY(CHyperlinkCtrl, "Title", 1, m_strTitle)
DISP_PROPERTY(CHyperlinkCtrl, "Path", 2, m_strPath)
DISP_PROPERTY(CHyperlinkCtrl, "HSEARCHDOCUMENT", 3, m_lDocument)
DISP_PROPERTY(CHyperlinkCtrl, "Query", 4, m_strQuery)
DISP_PROPERTY(CHyperlinkCtrl, "CurrentSSet", 5, m_lSearchSet)
DISP_PROPERTY(CHyperlinkCtrl, "BackColor", DISPID_BACKCOLOR, m_clrBack)
DISP_PROPERTY(CHyperlinkCtrl, "fSTATE", 6, m_bState)
END_DISPATCH_MAP()

CHyperlinkCtrl::CHyperlinkCtrl() : CFormControl(IDD_HYPERLINK_FORM, FALSE) {
    InitializeIIDs(&kHyperlinkDispatchIid, &kHyperlinkEventsIid);
}

CHyperlinkCtrl::~CHyperlinkCtrl() = default;

HRESULT CHyperlinkCtrl::GetClassID(LPCLSID clsid) {
    *clsid = guid;
    return S_OK;
}

DWORD CHyperlinkCtrl::GetMiscStatus() { return kHyperlinkMiscStatus; }

UINT CHyperlinkCtrl::GetUserTypeNameID() { return IDS_HYPERLINK; }

BOOL CHyperlinkCtrl::IsSubclassedControl() { return TRUE; }

std::vector<CLSID> CHyperlinkCtrl::GetPropertyPageIDs() { return {CHyperlinkPropPage::guid}; }

void CHyperlinkCtrl::DoPropExchange(CPropExchange* pPX) {
    ExchangeVersion(pPX, kPropertiesVersion, TRUE);
    // The base's own exchange is the extent alone: the control lists no stock property, and
    // its BackColor is a property of its own.
    ExchangeExtent(pPX);
    PX_String(pPX, "Title", m_strTitle, "Undefined");
    PX_String(pPX, "Path", m_strPath, "Undefined");
    PX_String(pPX, "Query", m_strQuery, "");
    PX_Long(pPX, "HSEARCHDOCUMENT", m_lDocument, kNoDocument);
    PX_Long(pPX, "SEARCHSET_INDEX", m_lSearchSet, 0);
    // Twice in a row: the stream form that saved controls already carry.
    PX_Color(pPX, "BackColor", m_clrBack, kDefaultBackColor);
    PX_Color(pPX, "BackColor", m_clrBack, kDefaultBackColor);
    PX_Bool(pPX, "STATE", m_bState, FALSE);
    if (pPX->IsLoading()) {
        StockProperties().ResetFont();
        const CSize extent = LinkTextExtent(m_strTitle);
        if (m_lDocument == kNoDocument)
            SetControlSize(0, 0);
        else
            SetControlSize(extent.cx, extent.cy);
        m_linkButton.SetTextExtent(extent);
    }
    m_linkButton.SetBackColor(m_clrBack);
    m_linkButton.SetLinkText(m_strTitle);
}

void CHyperlinkCtrl::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_LINK_BUTTON, m_linkButton); }

LRESULT CHyperlinkCtrl::OnCreate(WPARAM, LPARAM lParam) {
    if (Default() == -1) return -1;
    // A form being made is placed before it shows, and the link with it (OnFormPlaced).
    if (m_linkButton.CreateLink(this, *reinterpret_cast<const CREATESTRUCTA*>(lParam), IDC_LINK_BUTTON,
                                m_strPath) &&
        !IsPlacingForm())
        PlaceLink();
    return 0;
}

void CHyperlinkCtrl::OnSize(UINT, int, int) {
    Default();
    if (!IsPlacingForm()) PlaceLink();
}

void CHyperlinkCtrl::OnFormPlaced() { PlaceLink(); }

void CHyperlinkCtrl::PlaceLink() {
    if (!m_linkButton.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    m_linkButton.PlaceAtBottomLeft(client.bottom);
}

void CHyperlinkCtrl::OnPaint() {
    CPaintDC dc(this);
    OwnedBrush background(::CreateSolidBrush(LinkPaletteColor(m_clrBack)));
    dc.FillRect(&dc.m_ps.rcPaint, background.get());
}

LRESULT CHyperlinkCtrl::OnFormChildFocus(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CFormControl::OnFormChildFocus(wParam, lParam);
    if (m_linkButton.GetSafeHwnd()) m_linkButton.KeepOwnerDrawn();
    return result;
}

LRESULT CHyperlinkCtrl::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_LINK_BUTTON) {
        OnLinkClicked();
        return 0;
    }
    return Default();
}

void CHyperlinkCtrl::OnLinkClicked() {
    if (m_lDocument == kNoDocument) return;
    HWND agent = nullptr;
    if (!AfxGetControlModule().FindAgent(agent)) return;
    try {
        // One document: this link's, with the query that found it.
        WriteDocumentRequest(MailboxBuffer(), {m_lSearchSet, {{m_lDocument, std::string(m_strQuery)}}});
    } catch (...) {
        // Too long for the mailbox, or out of memory: the agent gets no request.
        ShowVersionMismatch(m_hWnd);
        return;
    }
    PostMessageA(agent, WM_COMMAND, m_bState ? ID_AGENT_DOCUMENT_STATE : ID_AGENT_DOCUMENT, 0);
}
