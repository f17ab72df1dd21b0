// What a control shows its user when an exchange with the agent failed: the agent and this
// module do not understand each other, so the agent is to be restarted.
#pragma once

#include "agentlink/agent_start.h"

#include <windows.h>

// A message box with an OK button, owned by the control's own window.
void ShowVersionMismatch(HWND owner);
