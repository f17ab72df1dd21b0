// TRESSEL.OCX's module object; the framework's library entry finds its one static instance.
#include "controlkit/control_module_app.h"

#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "agentlink/shared_section.h"

BOOL CControlModuleApp::InitInstance() {
    // Before anything that can fail: the end that follows a failed start takes it away again.
    IncrementAttachCount();
    if (!CWinApp::InitInstance()) return FALSE;
    // Null until the agent has created the event; the discovery creates it then.
    g_hAgentEvent = OpenEventA(EVENT_ALL_ACCESS, FALSE, kAgentEventName);
    return TRUE;
}

int CControlModuleApp::ExitInstance() {
    if (g_hAgentEvent) {
        CloseHandle(g_hAgentEvent);
        g_hAgentEvent = nullptr;
    }
    DecrementAttachCount();
    return CWinApp::ExitInstance();
}

CControlModuleApp theApp;
