// Finding the agent's main window, and starting the agent from the registry when it is not
// running.
#pragma once

#include "framework/core/handles.h"

#include <windows.h>

#include <string>

class CAgentDiscovery {
public:
    static constexpr DWORD kReadyTimeoutMs = 20000;

    // readyEvent is the agent's ready event "TARVIK_EVT" as its owner holds it, or empty: the
    // discovery creates it there when it is still empty, and the owner keeps it open after.
    explicit CAgentDiscovery(KernelHandle& readyEvent) : m_readyEvent(readyEvent) {}

    // Looks for the agent window; when there is none, starts the agent named by "ENGINE" and
    // waits for its ready event. While an agent that this module started is still running
    // without a window, nothing is started and the answer is false at once. Stores the window
    // found (or null) and answers whether there is one.
    bool DiscoverAgent(HWND& hwndAgent);

private:
    KernelHandle& m_readyEvent;
};

// The executable that an "ENGINE" value names: blanks trimmed, the quotes around a quoted path
// taken away, made absolute against the current directory; empty when the value is empty or
// names no existing file.
std::string EngineExecutable(const std::string& engineValue);
