#include "controlkit/hyperlink/link_button.h"

#include "controlkit/control_module_app.h"
#include "controlkit/form_child.h"
#include "framework/core/handles.h"
#include "framework/win/gdi.h"
#include "framework/win/msgmap.h"

namespace {

constexpr DWORD kLinkButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
static_assert(kLinkButtonStyle == 0x5000000B, "the link button's style");
constexpr COLORREF kLinkTextColor = RGB(0, 0, 255);

// A key-down the keyboard repeats while the key stays held (previous key state set).
bool IsRepeat(LPARAM repeatAndFlags) { return (repeatAndFlags & (1 << 30)) != 0; }

}  // namespace

COLORREF LinkPaletteColor(OLE_COLOR color) { return (color & 0x00FFFFFF) | 0x02000000; }

BEGIN_MESSAGE_MAP(CLinkButton, CFormButton)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
ON_WM_SETFOCUS()
ON_WM_DESTROY()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_KEYUP, OnKeyUp)
END_MESSAGE_MAP()

BOOL CLinkButton::CreateLink(CWnd* parent, const CREATESTRUCTA& parentCreation, UINT id, const char* path) {
    const CRect rect(parentCreation.x - 2, parentCreation.y - 2, parentCreation.x + parentCreation.cx + 2,
                     parentCreation.y + parentCreation.cy + 2);
    if (!CreateControl(kCustomButtonClass, "Image", kLinkButtonStyle, rect, parent, id)) return FALSE;
    // Screen readers name the link by the title it shows, not by its window text.
    SetAccessibleName([this] { return m_strText; });
    m_strToolTip = path;
    m_bToolTipTried = FALSE;  // a new window, a tooltip of its own
    return TRUE;
}

// Made when the mouse first moves over the link: a page of many links pays no popup window per
// link that is never pointed at, and the first move starts the tooltip's timer as before.
void CLinkButton::CreateToolTip() {
    m_bToolTipTried = TRUE;
    // A link without its tooltip still works.
    if (m_toolTip.Create(this, 0) && m_toolTip.AddTool(this, m_strToolTip)) m_toolTip.Activate(TRUE);
}

// The page's window owns the tooltip and outlives every link on it.
void CLinkButton::OnDestroy() {
    m_toolTip.DestroyWindow();
    Default();
}

void CLinkButton::PlaceAtBottomLeft(int clientHeight) {
    const CRect place(0, clientHeight - m_sizeText.cy, m_sizeText.cx, clientHeight);
    CRect now;
    ::GetWindowRect(m_hWnd, &now);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&now), 2);
    // A move to where the link already is would cost the window server a round trip for nothing.
    if (now != place) MoveWindow(place.left, place.top, place.Width(), place.Height());
}

void CLinkButton::KeepOwnerDrawn() { ::SetWindowLongA(m_hWnd, GWL_STYLE, LONG(GetStyle() | BS_OWNERDRAW)); }

void CLinkButton::OnPaint() {
    CPaintDC dc(this);
    OwnedBrush background(::CreateSolidBrush(LinkPaletteColor(m_clrBack)));
    dc.FillRect(&dc.m_ps.rcPaint, background.get());
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ previousFont = dc.SelectObject(AfxGetControlModule().m_fontLink.get());
    dc.SetTextAlign(TA_BOTTOM);
    dc.SetTextColor(kLinkTextColor);
    CRect client;
    GetClientRect(&client);
    dc.TextOut(0, client.bottom, m_strText);
    dc.SelectObject(previousFont);
    if (::GetFocus() == m_hWnd) DrawFocusFrame(dc.m_hDC, client);
}

// Dotted in the link's own colour, so that the link keeps to its two colours.
void CLinkButton::DrawFocusFrame(HDC dc, const CRect& client) {
    OwnedPen pen(::CreatePen(PS_DOT, 1, kLinkTextColor));
    HGDIOBJ previousPen = ::SelectObject(dc, pen.get());
    HGDIOBJ previousBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
    ::SelectObject(dc, previousBrush);
    ::SelectObject(dc, previousPen);
}

void CLinkButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bToolTipTried) CreateToolTip();
    if (m_toolTip.GetSafeHwnd()) {
        MSG move{m_hWnd, WM_MOUSEMOVE, flags, MAKELPARAM(point.x, point.y), 0, point};
        m_toolTip.RelayEvent(&move);
    }
    // While a press holds the mouse, the system button would only show its pressed state.
    if (!m_bMousePressed) Default();
}

void CLinkButton::OnLButtonDown(UINT, CPoint) {
    ::SetCapture(m_hWnd);
    // Before the focus moves: a focus change that takes the mouse away ends the press.
    m_bMousePressed = TRUE;
    if (!m_bFocused) ::SetFocus(m_hWnd);
}

void CLinkButton::OnLButtonUp(UINT flags, CPoint point) {
    if (m_bMousePressed) {
        m_bMousePressed = FALSE;
        ::ReleaseCapture();
        CRect client;
        GetClientRect(&client);
        if (::PtInRect(&client, point)) Click();
    }
    form_child::ForwardToForm(m_hWnd, WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y), point);
}

LRESULT CLinkButton::OnCaptureChanged(WPARAM, LPARAM newCapture) {
    if (HWND(newCapture) != m_hWnd) m_bMousePressed = FALSE;
    return Default();
}

void CLinkButton::OnSetFocus(CWnd* oldWnd) {
    m_bFocused = TRUE;
    CFormButton::OnSetFocus(oldWnd);
    // The focus handling may have made the button a push button again.
    KeepOwnerDrawn();
    Invalidate(TRUE);  // with its focus rectangle
}

void CLinkButton::OnKillFocus(CWnd* newWnd) {
    m_bFocused = FALSE;
    CFormButton::OnKillFocus(newWnd);
    m_bSpacePressed = FALSE;
    if (m_bMousePressed) ::ReleaseCapture();
    Invalidate(TRUE);
}

void CLinkButton::Click() {
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED),
                   LPARAM(m_hWnd));
}

// Enter clicks at once; Space, as on a push button, when it is released after a press here.
LRESULT CLinkButton::OnKeyDown(WPARAM key, LPARAM repeatAndFlags) {
    if (key == VK_SPACE) {
        m_bSpacePressed = TRUE;
        return 0;
    }
    if (key != VK_RETURN) return CFormButton::OnKeyDown(key, repeatAndFlags);
    if (!IsRepeat(repeatAndFlags)) Click();
    return 0;
}

LRESULT CLinkButton::OnKeyUp(WPARAM key, LPARAM repeatAndFlags) {
    if (key == VK_RETURN) return 0;
    if (key != VK_SPACE) return CFormButton::OnKeyUp(key, repeatAndFlags);
    if (m_bSpacePressed) Click();
    m_bSpacePressed = FALSE;
    return 0;
}
