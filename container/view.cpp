#include "container/view.h"

#include "container/document.h"
#include "container/item.h"

#include "framework/win/msgmap.h"

IMPLEMENT_DYNCREATE(CTestContainer98View, CView)

BEGIN_MESSAGE_MAP(CTestContainer98View, CView)
ON_WM_SETFOCUS()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// The keyboard messages up to WM_UNICHAR and the mouse messages up to the wheel: the later
// additions (WM_UNICHAR, wheels, X buttons) are not offered to the control.
constexpr UINT kFirstKeyMessage = 0x0100, kLastKeyMessage = 0x0108;
constexpr UINT kFirstMouseMessage = 0x0200, kLastMouseMessage = 0x0209;

bool IsKeyboardOrMouse(UINT message) {
    return (message >= kFirstKeyMessage && message <= kLastKeyMessage) ||
           (message >= kFirstMouseMessage && message <= kLastMouseMessage);
}

// Only key-down and key-up messages carry a virtual key in wParam, so callers test the message as
// well.
bool IsTab(const MSG& msg) { return LOWORD(msg.wParam) == VK_TAB; }

}  // namespace

CTestContainer98Doc* CTestContainer98View::GetDocument() const {
    return static_cast<CTestContainer98Doc*>(CView::GetDocument());
}

void CTestContainer98View::CaptureFor(CTestContainer98Item* item) {
    ::SetCapture(m_hWnd);
    m_pCaptureItem = item;
}

void CTestContainer98View::ReleaseCaptureFor(CTestContainer98Item* item) {
    if (m_pCaptureItem != item) return;
    // ReleaseCapture notifies the window before it returns, so the record is cleared first and no
    // handler sees a stale holder.
    m_pCaptureItem = nullptr;
    ::ReleaseCapture();
}

void CTestContainer98View::FocusTo(CTestContainer98Item* item) {
    KeepFocus();
    m_pFocusItem = item;
}

void CTestContainer98View::KeepFocus() {
    m_bKeepingFocus = TRUE;
    ::SetFocus(m_hWnd);
    m_bKeepingFocus = FALSE;
}

void CTestContainer98View::OnSetFocus(CWnd*) {
    if (m_bKeepingFocus) return;
    CTestContainer98Doc* doc = GetDocument();
    CTestContainer98Item* item = m_pFocusItem ? m_pFocusItem
                                 : doc        ? doc->NextItemInTabOrder(nullptr)
                                              : nullptr;
    if (HWND control = item ? item->ControlWindow() : nullptr) ::SetFocus(control);
}

// A late loss report must not undo a newer gain: if B gains the focus before A reports its loss, B
// stays recorded.
void CTestContainer98View::OnItemFocus(CTestContainer98Item* item, BOOL gotFocus) {
    if (gotFocus)
        m_pFocusItem = item;
    else if (m_pFocusItem == item)
        m_pFocusItem = nullptr;
}

CTestContainer98Item* CTestContainer98View::TargetItem() const {
    if (m_pFocusItem) return m_pFocusItem;
    CTestContainer98Doc* doc = GetDocument();
    if (!doc) return nullptr;
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = static_cast<CTestContainer98Item*>(doc->GetNextClientItem(pos));
        if (item->IsUIActive()) return item;
    }
    return nullptr;
}

BOOL CTestContainer98View::PreTranslateMessage(MSG* msg) {
    CTestContainer98Item* target = TargetItem();
    if (target && IsKeyboardOrMouse(msg->message)) {
        auto active = QueryAs<IOleInPlaceActiveObject>(target->m_lpObject.get(), IID_IOleInPlaceActiveObject);
        if (active && active->TranslateAccelerator(msg) == S_OK) return TRUE;
    }
    if (msg->message == WM_KEYDOWN && IsTab(*msg)) {
        TabFrom(target, *msg);
        return TRUE;
    }
    if (msg->message == WM_KEYUP && IsTab(*msg)) return TRUE;
    return CView::PreTranslateMessage(msg);
}

void CTestContainer98View::TabFrom(CTestContainer98Item* target, const MSG& msg) {
    CTestContainer98Doc* doc = GetDocument();
    CTestContainer98Item* next = doc ? doc->NextItemInTabOrder(target) : nullptr;
    if (!next) return;
    if (next->CanUIActivate() && !next->IsUIActive()) {
        // DoVerb takes a writable message, and msg is const.
        MSG copy = msg;
        next->DoVerb(OLEIVERB_UIACTIVATE, this, &copy);
    }
    if (next->ActsLikeButton()) next->SetDisplayAsDefault(TRUE);
}

LRESULT CTestContainer98View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_bRouteMessages) {
        // Routing works on a copy, so a control that alters it leaves the thread's current message
        // intact for default processing.
        MSG current = *GetCurrentMessage();
        if (PreTranslateMessage(&current)) return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CTestContainer98View::OnDraw(CDC*) {}

void CTestContainer98View::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    if (m_bRepaintPending && m_hWnd) return;
    CView::OnUpdate(sender, hint, hintObject);
    m_bRepaintPending = m_hWnd != nullptr;
}

void CTestContainer98View::OnPaint() {
    m_bRepaintPending = FALSE;
    CView::OnPaint();
}
