#include "framework/win/dialogwnd.h"

#include "framework/core/exceptions.h"
#include "framework/win/app.h"
#include "framework/win/dlgtemplate.h"

IMPLEMENT_DYNAMIC(CDialogWnd, CWnd)

namespace {

// The object whose dialog this thread is creating: its window is the first one made after the
// hook is set, and is routed through the object before it gets its first message. The hook goes
// as soon as it has caught that window, so that the dialog's children are made without it.
thread_local CDialogWnd* t_creating = nullptr;
thread_local HHOOK t_hook = nullptr;

LRESULT CALLBACK RouteFirstWindow(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK hook = t_hook;
    const bool caught = code == HCBT_CREATEWND && t_creating;
    if (caught) {
        CDialogWnd* wnd = t_creating;
        t_creating = nullptr;
        wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    const LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
    if (caught) {
        t_hook = nullptr;
        UnhookWindowsHookEx(hook);
    }
    return result;
}

INT_PTR CALLBACK NoDialogHandling(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class CreationHook {
public:
    explicit CreationHook(CDialogWnd* wnd) : m_outerCreating(t_creating), m_outerHook(t_hook) {
        t_creating = wnd;
        t_hook = SetWindowsHookExA(WH_CBT, RouteFirstWindow, nullptr, GetCurrentThreadId());
    }
    ~CreationHook() {
        if (t_hook) UnhookWindowsHookEx(t_hook);
        t_creating = m_outerCreating;
        t_hook = m_outerHook;
    }
    bool installed() const { return t_hook != nullptr; }

private:
    CDialogWnd* m_outerCreating;
    HHOOK m_outerHook;
};

}  // namespace

BOOL CDialogWnd::CreateDlg(LPCSTR templateName, CWnd* parent) {
    HINSTANCE module = AfxGetResourceHandle();
    CDialogTemplate dialogTemplate;
    if (!dialogTemplate.Load(module, templateName)) return FALSE;
    return CreateDlgIndirect(dialogTemplate.Get(), parent, module);
}

BOOL CDialogWnd::CreateDlgIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent, HINSTANCE module) {
    if (m_hWnd) return FALSE;
    HWND made = nullptr;
    {
        CreationHook hook(this);
        if (!hook.installed()) return FALSE;
        const bool hostsControls = AfxControlContainerEnabled();
        COccDialogInfo occInfo{dialogTemplate};
        if (hostsControls) SetOccDialogInfo(&occInfo);
        made = CreateDialogIndirectParamA(module, dialogTemplate, parent ? parent->GetSafeHwnd() : nullptr,
                                          NoDialogHandling, 0);
        if (hostsControls) SetOccDialogInfo(nullptr);
    }
    if (made && made == m_hWnd) return TRUE;
    if (made) ::DestroyWindow(made);
    return FALSE;
}

BOOL CDialogWnd::SetOccDialogInfo(COccDialogInfo*) { return FALSE; }

BOOL CDialogWnd::PreTranslateInput(MSG* msg) {
    const bool keyboard = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
    if (!m_hWnd || (!keyboard && !mouse)) return FALSE;
    return IsDialogMessageA(m_hWnd, msg);
}

BOOL CDialogWnd::UpdateData(BOOL save) {
    return AfxGuardedAs(
        [&] {
            CDataExchange exchange(this, save);
            DoDataExchange(&exchange);
            return TRUE;
        },
        [](HRESULT) { return FALSE; });
}

void CDialogWnd::DoDataExchange(CDataExchange*) {}

void DDX_Control(CDataExchange* pDX, int id, CWnd& wnd) {
    if (wnd.m_hWnd) return;
    HWND child = GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), id);
    if (!child || !wnd.SubclassWindow(child)) AfxThrowOleException(E_FAIL);
}
