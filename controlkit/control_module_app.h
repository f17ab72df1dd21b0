// TRESSEL.OCX's module object: one static instance, whose start and end the framework's library
// entry runs once per process.
//
// Start counts the process in the shared section first, then enables OLE controls in the forms,
// creates the link font, registers the window class "CUSTOM_BUTTON" (the system button with the
// module's pointing hand) and opens the agent's ready event; end closes the event, then takes the
// process from the count. The link font goes with the object. The controls reach the agent
// through FindAgent.
#pragma once

#include "framework/control/module.h"
#include "framework/core/handles.h"
#include "resources/tressel/module_resources.h"

inline constexpr const char kCustomButtonClass[] = "CUSTOM_BUTTON";

class CControlModuleApp : public COleControlModule {
public:
    CControlModuleApp() = default;
    BOOL InitInstance() override;
    int ExitInstance() override;

    // Finds the agent's window, starting the agent when it is not running; with an active base,
    // first switches the agent to that base. The window found (or null) is stored in hwndAgent.
    bool FindAgent(HWND& hwndAgent, const char* activeBase = nullptr);

    // Arial 12 underlined, Cyrillic: the Hyperlink control's link text.
    OwnedFont m_fontLink;

private:
    // The agent's ready event "TARVIK_EVT" in this process, or empty: opened at the start when the
    // agent has made it, made by FindAgent when still empty, closed at the end.
    KernelHandle m_hAgentEvent;
};

// The module object of the process.
CControlModuleApp& AfxGetControlModule();
