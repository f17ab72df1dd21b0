#include "tools/agent/report_view.h"

namespace {

constexpr UINT kWritePending = WM_APP + 1;  // posted to the view's thread

}  // namespace

bool ReportView::Create(HWND parent, const std::string& text, std::string writeGate) {
    m_parent = parent;
    m_firstText = text;
    m_writeGate = std::move(writeGate);
    m_created.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_created) return false;
    m_thread.reset(CreateThread(nullptr, 0, Run, this, 0, &m_threadId));
    if (!m_thread) return false;
    // Set by the thread whether or not it made the edit, which tells its parent nothing: this
    // thread answers no command until its window is complete. The first text follows.
    WaitForSingleObject(m_created.get(), INFINITE);
    return m_edit != nullptr;
}

ReportView::~ReportView() {
    if (!m_thread) return;
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_thread.get(), INFINITE);
}

DWORD WINAPI ReportView::Run(void* view) {
    auto* self = static_cast<ReportView*>(view);
    RECT area;
    GetClientRect(self->m_parent, &area);
    // Made empty, since the edit paints a text that needs a scroll bar at once, asking its parent
    // for colours: the parent's thread waits until the edit exists, answering nothing.
    self->m_edit = CreateWindowExA(
        WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, "EDIT", "",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, area.right,
        area.bottom, self->m_parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    const bool made = self->m_edit != nullptr;
    SetEvent(self->m_created.get());
    if (!made) return 1;
    SendMessageA(self->m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SetWindowTextA(self->m_edit, self->m_firstText.c_str());
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!message.hwnd && message.message == kWritePending) {
            self->WritePending();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

void ReportView::Resize(int width, int height) {
    SetWindowPos(m_edit, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

void ReportView::Show(const std::string& text) {
    AcquireSRWLockExclusive(&m_lock);
    m_pending = text;
    const bool post = !m_posted;
    m_posted = true;
    ReleaseSRWLockExclusive(&m_lock);
    if (post) PostThreadMessageA(m_threadId, kWritePending, 0, 0);
}

// Sent to the view's thread, which writes it while this one waits; a write still on its way
// writes this text too, not an older one.
void ReportView::ShowNow(const std::string& text) {
    AcquireSRWLockExclusive(&m_lock);
    m_pending = text;
    ReleaseSRWLockExclusive(&m_lock);
    SetWindowTextA(m_edit, text.c_str());
}

void ReportView::WritePending() {
    AcquireSRWLockExclusive(&m_lock);
    std::string text = std::move(m_pending);
    m_posted = false;
    ReleaseSRWLockExclusive(&m_lock);
    PassGate(m_writeGate);
    SetWindowTextA(m_edit, text.c_str());
}
