#include "tools/agent/results_viewer.h"

#include "agentlink/agent_commands.h"
#include "agentlink/agent_registry.h"
#include "framework/core/handles.h"

void ShowResultsPage(const std::string& page) {
    // Read at each search, so that the setting can change while the agent runs.
    RegistryKey key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, KEY_READ, key.put());
    std::string viewer;
    if (!key || !ReadAgentString(key.get(), kResultsViewerValue, viewer) || viewer.empty()) return;
    std::string command = viewer + " \"" + page + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
}
