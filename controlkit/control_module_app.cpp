// TRESSEL.OCX's module object; the framework's library entry finds its one static instance.
#include "controlkit/control_module_app.h"

#include "agentlink/active_base_switch.h"
#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "agentlink/shared_section.h"
#include "framework/win/msgbox.h"

namespace {

CControlModuleApp theApp;

HFONT CreateLinkFont() {
    return ::CreateFontA(-12, 0, 0, 0, FW_THIN, FALSE, TRUE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
}

// The system button's class under the module's name, instance and cursor; the result of the
// registration is not looked at: a link button without it is simply not created.
void RegisterCustomButtonClass(HINSTANCE module) {
    WNDCLASSA button = {};
    if (!GetClassInfoA(nullptr, "BUTTON", &button)) return;
    button.hCursor = LoadCursorA(module, MAKEINTRESOURCEA(IDC_POINTING_HAND));
    button.hInstance = module;
    button.lpszClassName = kCustomButtonClass;
    RegisterClassA(&button);
}

}  // namespace

CControlModuleApp& AfxGetControlModule() { return theApp; }

BOOL CControlModuleApp::InitInstance() {
    // Before anything that can fail: the end that follows a failed start takes it away again.
    IncrementAttachCount();
    if (!COleControlModule::InitInstance()) return FALSE;
    AfxEnableControlContainer();
    m_fontLink.reset(CreateLinkFont());
    RegisterCustomButtonClass(AfxGetInstanceHandle());
    // Empty until the agent has created the event; FindAgent creates it then.
    m_hAgentEvent.reset(OpenEventA(EVENT_ALL_ACCESS, FALSE, kAgentEventName));
    return TRUE;
}

int CControlModuleApp::ExitInstance() {
    m_hAgentEvent.reset();
    DecrementAttachCount();
    return COleControlModule::ExitInstance();
}

bool CControlModuleApp::FindAgent(HWND& hwndAgent, const char* activeBase) {
    // The switch's failures are the module's message boxes.
    if (activeBase)
        CActiveBaseSwitch([](const char* text) { AfxMessageBox(text, MB_OK); }).SwitchTo(activeBase);
    return CAgentDiscovery(m_hAgentEvent).DiscoverAgent(hwndAgent);
}
