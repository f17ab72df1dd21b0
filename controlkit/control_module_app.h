// TRESSEL.OCX's module object: one static instance, whose start and end the framework's library
// entry runs once per process. Start counts the process in the shared section first, then opens
// the agent's ready event; end closes the event, then takes the process from the count.
#pragma once

#include "framework/win/app.h"

class CControlModuleApp : public CWinApp {
public:
    CControlModuleApp() = default;
    BOOL InitInstance() override;
    int ExitInstance() override;
};
