#include "controlkit/form_control.h"

#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "framework/win/app.h"
#include "framework/win/dlgtemplate.h"
#include "framework/win/msgmap.h"

IMPLEMENT_DYNCREATE(CFormControl, COleControl)

BEGIN_MESSAGE_MAP(CFormControl, COleControl)
ON_WM_SETFOCUS()
ON_MESSAGE(WM_FORMCHILDFOCUS, OnFormChildFocus)
ON_WM_MOUSEACTIVATE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_MBUTTONDBLCLK()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
END_MESSAGE_MAP()

namespace {

// Shows a window where it is, as it is in the Z order, without activating it.
constexpr UINT kShowInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;

bool IsHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool IsFocusIn(HWND window) {
    HWND focus = ::GetFocus();
    return window && focus && (focus == window || ::IsChild(window, focus));
}

FocusHomeQuery g_focusHomeQuery = nullptr;

HWND FocusHomeForm() {
    HWND form = g_focusHomeQuery ? g_focusHomeQuery() : nullptr;
    return ::IsWindow(form) ? form : nullptr;
}

}  // namespace

void SetFocusHomeQuery(FocusHomeQuery query) { g_focusHomeQuery = query; }

namespace {

enum class Direction { none, forward, backward };

// The way a key moves the focus through the form's tab stops.
struct KeyDirection {
    UINT key;
    Direction plain;
    Direction shifted;
};
constexpr KeyDirection kKeyDirections[] = {
    {VK_TAB, Direction::forward, Direction::backward},  {VK_RIGHT, Direction::forward, Direction::backward},
    {VK_DOWN, Direction::forward, Direction::backward}, {VK_LEFT, Direction::backward, Direction::backward},
    {VK_UP, Direction::backward, Direction::backward},
};

Direction Classify(UINT key) {
    for (const KeyDirection& entry : kKeyDirections)
        if (entry.key == key) return IsHeld(VK_SHIFT) ? entry.shifted : entry.plain;
    return Direction::none;
}

// The modifier flag of IOleControlSite::TranslateAccelerator for a held Shift (KEYMOD_SHIFT).
constexpr DWORD kKeyModifierShift = 1;

// The first child that can take the focus: where the focus goes in a form without tab stops.
HWND FirstShownChild(HWND form) {
    for (HWND child = ::GetWindow(form, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && ::IsWindowEnabled(child)) return child;
    return nullptr;
}

// Whether the focus entering the form goes to its last tab stop, from the keys held.
bool EntersAtLastTabStop() {
    if (IsHeld(VK_TAB)) return IsHeld(VK_SHIFT);
    return IsHeld(VK_UP) || IsHeld(VK_LEFT);
}

SIZEL PixelsToHimetricOnDesktop(SIZE pixels) {
    WindowDC desktop(::GetDesktopWindow());
    return {MulDiv(pixels.cx, 2540, GetDeviceCaps(desktop.get(), LOGPIXELSX)),
            MulDiv(pixels.cy, 2540, GetDeviceCaps(desktop.get(), LOGPIXELSY))};
}

}  // namespace

CFormControl::CFormControl() = default;

CFormControl::CFormControl(UINT templateID, BOOL fixedSize)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateID)), m_bFixedSize(fixedSize), m_strName("Form Control") {
    CDialogTemplate dialogTemplate;
    if (dialogTemplate.Load(AfxGetInstanceHandle(), m_lpszTemplateName))
        m_sizeTemplate = dialogTemplate.GetSizeInPixels();
}

CFormControl::~CFormControl() = default;

HRESULT CFormControl::GetClassID(LPCLSID) { return S_OK; }

DWORD CFormControl::GetControlFlags() { return 0; }

DWORD CFormControl::GetMiscStatus() { return 0; }

BOOL CFormControl::SetOccDialogInfo(COccDialogInfo* info) {
    m_pOccDialogInfo = info;
    return TRUE;
}

BOOL CFormControl::OnSetExtent(LPSIZEL size) {
    if (m_bFixedSize) *size = PixelsToHimetricOnDesktop(m_sizeTemplate);
    return COleControl::OnSetExtent(size);
}

HWND CFormControl::ContainerWindow() const { return ::GetParent(GetOuterWindow()); }

BOOL CFormControl::CreateControlWindow(HWND parent, const CRect& position, const CRect* clip) {
    const CRect clipRect = clip ? *clip : position;
    const bool formMissing = m_hWnd == nullptr;
    m_rcPos = position;
    bool focusWasInHomeForm = false;
    if (!formMissing) {
        ShowExistingForm(parent, position, clipRect);
    } else {
        focusWasInHomeForm = IsFocusIn(FocusHomeForm());
        m_childrenDisabled.clear();
        if (!NeedsReflector()) {
            if (!CreateFormDirectly(parent, position)) return FALSE;
        } else {
            CreateFormInReflector(parent, position, clipRect);
        }
        if (m_hWnd) {
            UpdateData(FALSE);
            ::PostMessageA(m_hWnd, WM_INITIALUPDATE, 0, 0);
        }
    }
    if (focusWasInHomeForm && m_hWnd)
        if (HWND home = FocusHomeForm(); home && !IsFocusIn(home)) ::SetFocus(home);
    return m_hWnd != nullptr;
}

void CFormControl::ShowExistingForm(HWND parent, const CRect& position, const CRect& clip) {
    HWND outer = GetOuterWindow();
    if (::GetParent(outer) != parent) ReparentControlWindow(outer, parent);
    ::SetWindowPos(outer, nullptr, 0, 0, 0, 0, kShowInPlace);
    if (m_pReflect && m_pReflect->m_hWnd) {
        ::MoveWindow(m_pReflect->m_hWnd, clip.left, clip.top, clip.Width(), clip.Height(), TRUE);
        ::MoveWindow(m_hWnd, m_ptOffset.x, m_ptOffset.y, position.Width(), position.Height(), TRUE);
    } else {
        ::MoveWindow(m_hWnd, position.left, position.top, position.Width(), position.Height(), TRUE);
    }
}

BOOL CFormControl::CreateFormIn(CWnd* parent) {
    m_bPlacingForm = true;
    const BOOL made = CreateDlg(m_lpszTemplateName, parent);
    m_bPlacingForm = made != FALSE;
    return made;
}

void CFormControl::PlaceNewForm(int x, int y, const CRect& position) {
    ::MoveWindow(m_hWnd, x, y, position.Width(), position.Height(), TRUE);
    m_bPlacingForm = false;
    OnFormPlaced();
}

BOOL CFormControl::CreateFormDirectly(HWND parent, const CRect& position) {
    if (!CreateFormIn(CWnd::FromHandle(parent))) return FALSE;
    PlaceNewForm(position.left, position.top, position);
    ::ShowWindow(parent, SW_SHOW);
    ::ShowWindow(m_hWnd, SW_SHOW);
    OnFontChanged();
    return TRUE;
}

BOOL CFormControl::CreateFormInReflector(HWND parent, const CRect& position, const CRect& clip) {
    if (!m_pReflect) {
        m_pReflect.reset(new CReflectorWnd);
        if (!m_pReflect->Create(clip, parent)) m_pReflect.reset();
    } else if (m_pReflect->m_hWnd) {
        ::SetParent(m_pReflect->m_hWnd, parent);
        ::SetWindowPos(m_pReflect->m_hWnd, nullptr, 0, 0, 0, 0, kShowInPlace);
    }
    if (m_pReflect && m_pReflect->m_hWnd) {
        if (CreateFormIn(m_pReflect.get())) {
            // The reflector stands at the clip rectangle; the form keeps its place inside it.
            m_ptOffset = CPoint(position.left - clip.left, position.top - clip.top);
            m_pReflect->SetControl(m_hWnd);
            // Placed and laid out before anything shows, so that nothing visible moves twice.
            PlaceNewForm(m_ptOffset.x, m_ptOffset.y, position);
            ::ShowWindow(m_pReflect->m_hWnd, SW_SHOW);
            ::ShowWindow(m_hWnd, SW_SHOW);
        } else {
            m_pReflect->DestroyWindow();
            m_pReflect.reset();
        }
    }
    OnFontChanged();
    return m_hWnd != nullptr;
}

BOOL CFormControl::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || !IsFocusIn(m_hWnd)) return FALSE;
    HWND focus = ::GetFocus();
    HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    HWND last = ::GetNextDlgTabItem(m_hWnd, first, TRUE);
    if (msg->message == WM_KEYDOWN) {
        const Direction direction = Classify(UINT(msg->wParam));
        // In a form without tab stops the focused child is at both edges.
        HWND edge = !first ? focus : direction == Direction::forward ? last : first;
        if (direction != Direction::none && focus == edge) {
            if (msg->wParam == VK_TAB && ContainerTakesTab(msg)) {
                ::SendMessageA(m_hWnd, DM_SETDEFID, 0, 0);
                return TRUE;
            }
            HWND container = ContainerWindow();
            if (container &&
                ::GetNextDlgTabItem(container, m_hWnd, direction == Direction::backward) != m_hWnd) {
                ::SendMessageA(m_hWnd, DM_SETDEFID, 0, 0);
                return FALSE;
            }
        }
    }
    return PreTranslateInput(msg);
}

bool CFormControl::ContainerTakesTab(MSG* msg) {
    auto site = QueryAs<IOleControlSite>(GetClientSite(), IID_IOleControlSite);
    return site && site->TranslateAccelerator(msg, IsHeld(VK_SHIFT) ? kKeyModifierShift : 0) == S_OK;
}

void CFormControl::EnableControlWindow(BOOL enabled) {
    COleControl::EnableControlWindow(enabled);
    if (enabled) {
        for (HWND child : m_childrenDisabled)
            if (::IsChild(m_hWnd, child)) ::EnableWindow(child, TRUE);
        m_childrenDisabled.clear();
        return;
    }
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowEnabled(child)) {
            ::EnableWindow(child, FALSE);
            m_childrenDisabled.push_back(child);
        }
}

void CFormControl::OnSetFocus(CWnd*) {
    HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    HWND target = !first                  ? FirstShownChild(m_hWnd)
                  : EntersAtLastTabStop() ? ::GetNextDlgTabItem(m_hWnd, first, TRUE)
                                          : first;
    if (target) ::SetFocus(target);
}

LRESULT CFormControl::OnFormChildFocus(WPARAM, LPARAM) {
    if (!IsUIActive()) {
        OnActivateInPlace(TRUE, nullptr);
        if (HWND container = ContainerWindow()) ::SendMessageA(container, WM_FORMCHILDFOCUS, 0, 0);
    }
    return 0;
}

int CFormControl::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CFormControl::OnMouseMessage(UINT, CPoint) {}

LRESULT CFormControl::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CFormControl::OnInitialUpdate() { UpdateData(FALSE); }

LRESULT CFormControl::OnInitDialog(WPARAM, LPARAM) {
    Default();
    COccManager* manager = AfxGetOccManager();
    if (manager && m_pOccDialogInfo &&
        !manager->CreateDlgControls(this, m_lpszTemplateName, m_pOccDialogInfo))
        return FALSE;
    // TRUE: the dialog manager gives the first child the focus.
    return TakesFocusWhenMade() ? TRUE : FALSE;
}

void CFormControl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    if (m_hWnd) return;
    HGDIOBJ previousPen = dc->SelectStockObject(BLACK_PEN);
    const CString displayName = AmbientDisplayName();
    if (!displayName.IsEmpty()) m_strName = displayName;
    if (!m_bFixedSize) dc->Rectangle(&bounds);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->ExtTextOut(bounds.left + 10, bounds.top + 10, ETO_CLIPPED, &bounds, m_strName);
    dc->SelectObject(previousPen);
}
