// The Active Base switch that FindAgent runs before the discovery when a page names a base: when
// the agent key's "ActiveBase" names another base, the running agent is asked to close (never
// killed) and the requested base is written, so that the discovery starts the agent on it. The
// two failures (no write access to the key, an agent still running 10 seconds after the close
// request) are shown through the caller's reporter, and the switch goes on after either.
#pragma once

#include "agentlink/agent_commands.h"

#include <windows.h>

#include <cstddef>

// Shows the user a failure of the switch, with an OK button.
using ReportBaseSwitchFailure = void (*)(const char* text);

class CActiveBaseSwitch {
public:
    static constexpr DWORD kCloseTimeoutMs = 10000;
    // The longest base that fits "ActiveBase" with its terminator.
    static constexpr std::size_t kMaxBaseLength = kAgentValueCapacity - 1;

    explicit CActiveBaseSwitch(ReportBaseSwitchFailure report) : m_report(report) {}

    // Switches the agent to requestedBase unless the registry names it already. A base longer
    // than kMaxBaseLength comes from an untrusted page and is refused before anything happens.
    void SwitchTo(const char* requestedBase) const;

private:
    // Asks the running agent, if any, to close and waits for its process to end.
    void CloseRunningAgent() const;

    ReportBaseSwitchFailure m_report;
};
