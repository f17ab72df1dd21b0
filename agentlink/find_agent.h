// Finding the agent's main window, and starting the agent from the registry when it is not
// running.
#pragma once

#include <windows.h>

#include <string>

// The agent's ready event "TARVIK_EVT" in this process, or null: opened when the module starts,
// created by the discovery when still null, closed when the module ends.
extern HANDLE g_hAgentEvent;

class CAgentDiscovery {
public:
    static constexpr DWORD kReadyTimeoutMs = 20000;

    // Looks for the agent window; when there is none, starts the agent named by "ENGINE" and
    // waits for its ready event. While an agent that this module started is still running
    // without a window, nothing is started and the answer is false at once. Stores the window
    // found (or null) and answers whether there is one.
    bool DiscoverAgent(HWND& hwndAgent);
};

// The executable that an "ENGINE" value names: blanks trimmed, the quotes around a quoted path
// taken away, made absolute against the current directory; empty when the value is empty or
// names no existing file.
std::string EngineExecutable(const std::string& engineValue);
