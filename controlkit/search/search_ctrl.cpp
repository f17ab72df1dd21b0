#include "controlkit/search/search_ctrl.h"

#include <cstdint>
#include <cstring>

#include "agentlink/agent_commands.h"
#include "agentlink/agent_start.h"
#include "agentlink/mailbox_protocol.h"
#include "agentlink/shared_section.h"
#include "controlkit/control_module_app.h"
#include "controlkit/module_identity.h"
#include "controlkit/search/search_prop_page.h"
#include "controlkit/version_mismatch.h"
#include "framework/control/registration.h"
#include "framework/core/handles.h"
#include "framework/win/app.h"
#include "framework/win/msgbox.h"
#include "framework/win/msgmap.h"
#include "resources/tressel/search_resources.h"

namespace {

// The Search form that last ran its initial update; the focus goes back to it when a new form's
// creation took it away. Never cleared: the form base checks that it is still a window.
HWND g_hwndSearchForm = nullptr;

HWND LastSearchForm() { return g_hwndSearchForm; }

constexpr const IID& kDSearchIid = __uuidof(_DSearch);
constexpr const IID& kDSearchEventsIid = __uuidof(_DSearchEvents);

constexpr DWORD kSearchMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                    OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_ACTSLIKEBUTTON |
                                    OLEMISC_SETCLIENTSITEFIRST;
static_assert(kSearchMiscStatus == 0x00021191, "the Search control's misc status");

constexpr char kEmptyQueryText[] = "Empty query string!";

// The size a loaded control asks for; a fixed-size form answers with its template's.
constexpr int kLoadedWidth = 500;
constexpr int kLoadedHeight = 200;

// The layout follows the container only when it is at least this wide.
constexpr LONG kNarrowestLayout = 200;

}  // namespace

IMPLEMENT_DYNCREATE(CSearchCtrl, CFormControl)
IMPLEMENT_OLECREATE_CLSID(CSearchCtrl, "SEARCH.SearchCtrl.1", kSearchClsid)

BOOL CSearchCtrl::CSearchCtrlFactory::UpdateRegistry(BOOL bRegister) {
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_SEARCH_CONTROL,
                                      IDB_SEARCH_TOOLBOX, afxRegApartmentThreading, kSearchMiscStatus,
                                      kHyperlinkLibId, kHyperlinkLibMajor, kHyperlinkLibMinor);
}

BEGIN_MESSAGE_MAP(CSearchCtrl, CFormControl)
ON_MESSAGE(WM_COMMAND, OnCommand)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_SIZE()
ON_MESSAGE(WM_FORMCHILDFOCUS, OnFormChildFocus)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CSearchCtrl, CFormControl)
DISP_PROPERTY(CSearchCtrl, "QueryString", 1, m_strQueryString)
DISP_PROPERTY(CSearchCtrl, "ActiveBase", 2, m_strActiveBase)
DISP_STOCKPROP_ENABLED(CSearchCtrl)
DISP_PROPERTY_NOTIFY(CSearchCtrl, "BackColor", DISPID_BACKCOLOR, m_clrBackColor, OnBackColorChanged)
END_DISPATCH_MAP()

CSearchCtrl::CSearchCtrl() : CFormControl(IDD_SEARCH_FORM, TRUE) {
    InitializeIIDs(&kDSearchIid, &kDSearchEventsIid);
    // The query line holds the query; screen readers name it by the caption painted above it.
    m_editQuery.SetAccessibleName([this] { return m_strQueryString; });
}

CSearchCtrl::~CSearchCtrl() = default;

HRESULT CSearchCtrl::GetClassID(LPCLSID clsid) {
    *clsid = guid;
    return S_OK;
}

DWORD CSearchCtrl::GetMiscStatus() { return kSearchMiscStatus; }

UINT CSearchCtrl::GetUserTypeNameID() { return IDS_SEARCH_CONTROL; }

std::vector<CLSID> CSearchCtrl::GetPropertyPageIDs() { return {CSearchPropPage::guid}; }

void CSearchCtrl::DoPropExchange(CPropExchange* pPX) {
    ExchangeVersion(pPX, 0x00010000, TRUE);
    CFormControl::DoPropExchange(pPX);
    PX_Color(pPX, "BackColor", m_clrBackColor);
    PX_String(pPX, "QueryString", m_strQueryString, "Query Text:");
    PX_String(pPX, "ActiveBase", m_strActiveBase, "AntiVirus");
    if (pPX->IsLoading()) SetControlSize(kLoadedWidth, kLoadedHeight);
}

void CSearchCtrl::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_SEARCH_AREA, m_comboArea);
    DDX_Control(pDX, IDC_SEARCH_BUTTON, m_btnSearch);
    DDX_Control(pDX, IDC_SEARCH_QUERY, m_editQuery);
}

void CSearchCtrl::OnInitialUpdate() {
    CFormControl::OnInitialUpdate();
    HWND agent = nullptr;
    if (AfxGetControlModule().FindAgent(agent, m_strActiveBase)) FillFromAgent(agent);
    g_hwndSearchForm = m_hWnd;
    SetFocusHomeQuery(LastSearchForm);
    if (m_editQuery.m_hWnd) m_editQuery.SetFocus();
}

void CSearchCtrl::FillFromAgent(HWND agent) {
    unsigned char* mailbox = MailboxBuffer();
    try {
        SearchAreas areas;
        if (!RequestSearchAreas(agent, mailbox, areas)) return;
        for (const std::string& name : areas.names) m_comboArea.AddString(name.c_str());
        m_comboArea.SetCurSel(areas.current);
        std::string query;
        if (!RequestCurrentQuery(agent, mailbox, query)) return;
        if (!query.empty()) m_editQuery.SetWindowText(CString(query.c_str(), int(query.size())));
    } catch (...) {
        // A reply this module cannot read comes from an agent of another version.
        ShowVersionMismatch(m_hWnd);
    }
}

LRESULT CSearchCtrl::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_SEARCH_BUTTON && code == BN_CLICKED) {
        Search();
        return 0;
    }
    if (id == IDC_SEARCH_AREA && code == CBN_SELCHANGE) {
        ReportAreaChange();
        return 0;
    }
    return Default();
}

void CSearchCtrl::Search() {
    // A disabled form takes no query, whichever way a click or Enter still reaches it.
    if (!StockProperties().GetEnabled()) return;
    HWND agent = nullptr;
    if (!AfxGetControlModule().FindAgent(agent)) return;
    // Read with the mailbox's limit: at most 2,047 characters and the terminator.
    char query[kQueryTextLimit + 1] = "";
    ::GetWindowTextA(m_editQuery.m_hWnd, query, int(sizeof query));
    const std::size_t length = strnlen(query, kQueryTextLimit);
    WriteSearchQuery(MailboxBuffer(), std::string_view(query, length));
    if (length == 0) {
        AfxMessageBox(kEmptyQueryText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::PostMessageA(agent, WM_COMMAND, ID_AGENT_SEARCH, 0);
}

void CSearchCtrl::ReportAreaChange() {
    HWND agent = nullptr;
    if (!AfxGetControlModule().FindAgent(agent)) return;
    const std::int32_t index = m_comboArea.GetCurSel();
    if (index == CB_ERR) return;
    WriteSearchAreaIndex(MailboxBuffer(), index);
    SendAgentCommand(agent, ID_AGENT_SETAREA);
}

LRESULT CSearchCtrl::OnFormChildFocus(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = CFormControl::OnFormChildFocus(wParam, lParam);
    if (m_editQuery.m_hWnd) m_editQuery.SetFocus();
    ::SendMessageA(m_hWnd, DM_SETDEFID, IDC_SEARCH_BUTTON, 0);
    return answer;
}

void CSearchCtrl::OnPaint() {
    CPaintDC dc(this);
    PaintForm(dc, dc.m_ps.rcPaint);
}

// The form printed into a device context it is handed paints as it does on the screen.
LRESULT CSearchCtrl::OnPrintClient(WPARAM dc, LPARAM) {
    CRect client;
    GetClientRect(client);
    PaintForm(reinterpret_cast<HDC>(dc), client);
    return 0;
}

void CSearchCtrl::PaintForm(HDC dc, const RECT& area) {
    OwnedBrush background(::CreateSolidBrush(m_clrBackColor));
    ::FillRect(dc, &area, background.get());
    ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previousFont = SelectStockFont(dc);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::TextOutA(dc, 9, 4, m_strQueryString, m_strQueryString.GetLength());
    if (previousFont) ::SelectObject(dc, previousFont);
}

void CSearchCtrl::OnSize(UINT, int, int) {
    Default();
    // A new form is laid out once it stands at the container's place.
    if (!IsPlacingForm()) LayOut();
}

void CSearchCtrl::OnFormPlaced() { LayOut(); }

void CSearchCtrl::LayOut() {
    HWND parent = ::GetParent(m_hWnd);
    HWND container = parent ? ::GetParent(parent) : nullptr;
    if (!container) return;
    CRect area;
    ::GetClientRect(container, &area);
    if (area.right < kNarrowestLayout) return;
    ::MoveWindow(parent, area.left, area.top, area.Width(), area.Height(), TRUE);
    ::MoveWindow(m_hWnd, area.left, area.top, area.Width(), area.Height(), TRUE);
    if (m_btnSearch.m_hWnd) {
        CRect button;
        m_btnSearch.GetWindowRect(button);
        m_btnSearch.MoveWindow(area.right - 90, 25, button.Width(), button.Height());
    }
    if (m_editQuery.m_hWnd) m_editQuery.MoveWindow(area.left + 10, 25, area.right - 110, 24);
}

void CSearchCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
    if (!m_hWnd) {
        CFormControl::OnDraw(dc, bounds, invalid);
        return;
    }
    HGDIOBJ previousPen = dc->SelectStockObject(BLACK_PEN);
    CRect edge = bounds;
    dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    dc->SelectObject(previousPen);
}
