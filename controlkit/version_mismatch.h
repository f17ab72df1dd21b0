// What a control shows its user when an exchange with the agent failed: the agent and this
// module do not understand each other, so the agent is to be restarted.
#pragma once

#include <windows.h>

constexpr char kVersionMismatchText[] =
    "Incompatible version of \"TRESSEL.OCX\" used.\nRestart Orvanta Search Agent and try again";
constexpr char kAgentCaption[] = "Orvanta Search Agent";

// A message box with an OK button, owned by the control's own window.
void ShowVersionMismatch(HWND owner);
