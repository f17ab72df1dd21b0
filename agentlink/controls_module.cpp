#include "agentlink/controls_module.h"

#include "agentlink/agent_registry.h"
#include "framework/core/handles.h"

namespace {

constexpr char kSearchServerKey[] = "CLSID\\{2E46102E-386D-11D2-AA32-00409580A05E}\\InprocServer32";

}  // namespace

bool RegisteredControlsModule(std::string& path) {
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kSearchServerKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    return ReadAgentString(key.get(), "", path) && !path.empty();
}
