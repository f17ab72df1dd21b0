#include "nativehost/allowed_origins.h"

#include "agentlink/agent_commands.h"

#include <windows.h>

#include <vector>

namespace {

// The listed origins; none when the value is missing or is not a string list.
std::vector<std::string> ListedOrigins() {
    DWORD size = 0;
    const DWORD kinds = RRF_RT_REG_MULTI_SZ | RRF_RT_REG_SZ;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, kAllowedOriginsValue, kinds, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
        return {};
    std::vector<char> data(size + 2, '\0');
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, kAllowedOriginsValue, kinds, nullptr, data.data(),
                     &size) != ERROR_SUCCESS)
        return {};
    std::vector<std::string> origins;
    for (const char* at = data.data(); *at; at += origins.back().size() + 1) origins.emplace_back(at);
    return origins;
}

}  // namespace

bool IsOriginAllowed(const std::string& origin) {
    if (origin == kLocalPagesOrigin) return true;
    for (const std::string& listed : ListedOrigins())
        if (listed == origin) return true;
    return false;
}
