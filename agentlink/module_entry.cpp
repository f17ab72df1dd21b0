// Per-process start and end of TRESSEL.OCX: the attach count and the agent's ready event.
#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "agentlink/shared_section.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        IncrementAttachCount();  // first, whatever follows
        DisableThreadLibraryCalls(instance);
        g_hAgentEvent = OpenEventA(EVENT_ALL_ACCESS, FALSE, kAgentEventName);
        break;
    case DLL_PROCESS_DETACH:
        if (g_hAgentEvent) {
            CloseHandle(g_hAgentEvent);
            g_hAgentEvent = nullptr;
        }
        DecrementAttachCount();
        break;
    }
    return TRUE;
}
