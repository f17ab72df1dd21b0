#include "framework/win/wnd.h"

#include <map>
#include <unordered_map>
#include <utility>
#include "framework/core/exceptions.h"
#include "framework/core/handles.h"
#include "framework/win/frame.h"
#include "framework/win/msgmap.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// One map per module; its windows may belong to any thread of the process.
class HandleMap {
public:
    HandleMap() { InitializeCriticalSection(&m_lock); }
    ~HandleMap() { DeleteCriticalSection(&m_lock); }

    CWnd* FindPermanent(HWND hwnd) {
        Guard guard(m_lock);
        auto it = m_permanent.find(hwnd);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    bool AddPermanent(HWND hwnd, CWnd* wnd) {
        Guard guard(m_lock);
        return m_permanent.emplace(hwnd, wnd).second;
    }
    void RemovePermanent(HWND hwnd) {
        Guard guard(m_lock);
        m_permanent.erase(hwnd);
    }
    CWnd* FindOrMakeTemporary(HWND hwnd, int dispatchDepth) {
        Guard guard(m_lock);
        auto it = m_permanent.find(hwnd);
        if (it != m_permanent.end()) return it->second;
        Temporary& temporary = m_temporary[{GetCurrentThreadId(), hwnd}];
        if (!temporary.wnd) {
            temporary.wnd = new CWnd;
            temporary.wnd->m_hWnd = hwnd;
            temporary.madeInDispatch = dispatchDepth > 0;
        }
        return temporary.wnd;
    }
    // This thread's objects made while it dispatched, and those whose window has ended; nothing
    // is allocated, since a dispatch may end with memory exhausted.
    void DeleteThreadTemporaries() {
        const DWORD thread = GetCurrentThreadId();
        Guard guard(m_lock);
        auto it = m_temporary.lower_bound({thread, nullptr});
        while (it != m_temporary.end() && it->first.first == thread) {
            if (it->second.madeInDispatch || !IsWindow(it->first.second)) {
                Delete(it->second.wnd);
                it = m_temporary.erase(it);
            } else {
                ++it;
            }
        }
    }
    void DeleteTemporaries() {
        TemporaryMap temporaries;
        {
            Guard guard(m_lock);
            temporaries.swap(m_temporary);
        }
        for (auto& entry : temporaries) Delete(entry.second.wnd);
    }
    std::size_t TemporaryCount() {
        Guard guard(m_lock);
        return m_temporary.size();
    }

private:
    struct Guard {
        explicit Guard(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
        ~Guard() { LeaveCriticalSection(&m_cs); }
        CRITICAL_SECTION& m_cs;
    };
    // A temporary object belongs to the thread that asked for it; one made while the thread
    // dispatched a message ends with that dispatch.
    struct Temporary {
        CWnd* wnd = nullptr;
        bool madeInDispatch = false;
    };
    using TemporaryMap = std::map<std::pair<DWORD, HWND>, Temporary>;

    static void Delete(CWnd* temporary) {
        temporary->m_hWnd = nullptr;  // never attached: nothing to give back
        delete temporary;
    }

    CRITICAL_SECTION m_lock;
    std::unordered_map<HWND, CWnd*> m_permanent;
    TemporaryMap m_temporary;
};

HandleMap& Handles() {
    static HandleMap map;
    return map;
}

// The message each thread is dispatching through a window object, and how deeply dispatches
// of this thread are nested.
thread_local MSG t_currentMessage;
thread_local int t_dispatchDepth = 0;

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd && Handles().FindPermanent(m_hWnd) == this) {
        if (m_pfnSuper)
            UnsubclassWindow();
        else
            Detach();
    }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return hwnd ? Handles().FindOrMakeTemporary(hwnd, t_dispatchDepth) : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd ? Handles().FindPermanent(hwnd) : nullptr; }

void CWnd::DeleteTempMap() { Handles().DeleteTemporaries(); }

std::size_t CWnd::GetTempMapSize() { return Handles().TemporaryCount(); }

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd || !IsWindow(hwnd)) return FALSE;
    if (!Handles().AddPermanent(hwnd, this)) return FALSE;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd) Handles().RemovePermanent(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    if (!m_pfnSuper) {
        Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::SubclassCreatedWindow(HWND hwnd) {
    OwnedWindow made(hwnd);
    if (!made || !SubclassWindow(made.get())) return FALSE;
    made.release();
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    if (m_pfnSuper) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    for (const MessageMap* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const MessageMapEntry* entry = map->pEntries; entry->pfnHandler; ++entry)
            if (entry->nMessage == message) {
                *result = entry->pfnHandler(this, wParam, lParam);
                return TRUE;
            }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::Default() {
    const MSG* current = GetCurrentMessage();
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &t_currentMessage; }

void CWnd::PostNcDestroy() {}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);

    MSG outer = t_currentMessage;
    t_currentMessage = MSG{hwnd, message, wParam, lParam, DWORD(GetMessageTime()), {}};
    DWORD pos = GetMessagePos();
    t_currentMessage.pt = POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};

    ++t_dispatchDepth;
    const LRESULT result = AfxGuardedAs([&] { return wnd->WindowProc(message, wParam, lParam); },
                                        [](HRESULT) -> LRESULT { return 0; });

    if (message == WM_NCDESTROY && FromHandlePermanent(hwnd) == wnd)
        AfxGuarded([wnd] {
            wnd->UnsubclassWindow();
            wnd->PostNcDestroy();
        });
    t_currentMessage = outer;
    // Handlers of the outermost dispatch are done with the temporary objects they were given.
    if (--t_dispatchDepth == 0) Handles().DeleteThreadTemporaries();
    return result;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// Without a window there is nothing to repaint: a null handle would invalidate every window.
void CWnd::Invalidate(BOOL erase) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow() {
    if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND parent = ::GetParent(m_hWnd); parent; parent = ::GetParent(parent)) {
        CWnd* wnd = FromHandlePermanent(parent);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}
