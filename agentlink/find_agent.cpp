#include "agentlink/find_agent.h"

#include "agentlink/agent_commands.h"
#include "agentlink/agent_registry.h"
#include "framework/core/handles.h"

namespace {

HWND FindAgentWindow() { return FindWindowA(kAgentWindowClass, nullptr); }

// The agent process this module started last, kept until its window is found: while it runs
// without a window it is still getting ready, and a second start would only add a second agent.
KernelHandle g_startingAgent;

bool StartedAgentStillStarting() {
    return g_startingAgent && WaitForSingleObject(g_startingAgent.get(), 0) == WAIT_TIMEOUT;
}

// Starts exactly the executable that was checked (an unquoted path with blanks would let the
// system try other programs first), shown normally; keeps its process as the starting agent.
bool StartAgent(const std::string& executable) {
    std::string commandLine = "\"" + executable + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    KernelHandle threadHandle(process.hThread);
    g_startingAgent.reset(process.hProcess);
    return true;
}

}  // namespace

std::string EngineExecutable(const std::string& engineValue) {
    const char* blanks = " \t";
    std::size_t first = engineValue.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    std::size_t last = engineValue.find_last_not_of(blanks);
    std::string trimmed = engineValue.substr(first, last - first + 1);
    // A path with blanks is written in quotes, as installers do: the path is what they enclose.
    if (trimmed.front() == '"') {
        if (trimmed.size() < 2 || trimmed.back() != '"') return {};
        trimmed = trimmed.substr(1, trimmed.size() - 2);
    }

    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(trimmed.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full)) return {};
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return full;
}

bool CAgentDiscovery::DiscoverAgent(HWND& hwndAgent) {
    hwndAgent = FindAgentWindow();
    if (hwndAgent) {
        g_startingAgent.reset();
        return true;
    }

    if (!m_readyEvent) m_readyEvent.reset(CreateEventA(nullptr, TRUE, FALSE, kAgentEventName));
    // The request that started it has waited for it already: this one neither starts a second
    // agent nor waits again.
    if (StartedAgentStillStarting()) return false;

    RegistryKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, KEY_READ | kAgentKeyView, key.put()) !=
        ERROR_SUCCESS)
        return false;

    std::string engine;
    ReadAgentString(key.get(), kEngineValue, engine);
    std::string executable = EngineExecutable(engine);
    if (!executable.empty() && StartAgent(executable) &&
        WaitForSingleObject(m_readyEvent.get(), kReadyTimeoutMs) == WAIT_OBJECT_0)
        hwndAgent = FindAgentWindow();
    if (hwndAgent) g_startingAgent.reset();
    return hwndAgent != nullptr;
}
