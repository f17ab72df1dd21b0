#include "agentlink/agent_registry.h"

#include "agentlink/agent_commands.h"

bool ReadAgentString(HKEY key, const char* name, std::string& value) {
    char buffer[kAgentValueCapacity + 1] = {};  // one more byte keeps a value stored unterminated a text
    DWORD type = 0;
    DWORD size = kAgentValueCapacity;
    if (!key ||
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value = buffer;
    return true;
}
