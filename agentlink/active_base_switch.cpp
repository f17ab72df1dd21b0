#include "agentlink/active_base_switch.h"

#include "agentlink/agent_registry.h"
#include "framework/core/handles.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr char kNoWriteAccessText[] = "Unable to change Active Base settings. \n"
                                      "Make shure you have permission to change this settings";
constexpr char kAgentStillRunningText[] = "Unable to terminate current copy of Orvanta Search Agent. \n"
                                          "Make shure you have permission to terminate it";

RegistryKey OpenAgentKey(REGSAM access) {
    RegistryKey key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, access | kAgentKeyView, key.put());
    return key;
}

// "ActiveBase" as the agent key holds it; none when the key cannot be opened for reading.
std::optional<std::string> RegisteredBase() {
    RegistryKey key = OpenAgentKey(KEY_READ);
    if (!key) return std::nullopt;
    std::string base;  // missing or unreadable counts as the empty text
    ReadAgentString(key.get(), kActiveBaseValue, base);
    return base;
}

}  // namespace

void CActiveBaseSwitch::SwitchTo(const char* requestedBase) const {
    std::size_t length = std::strlen(requestedBase);
    if (length > kMaxBaseLength) return;

    std::optional<std::string> registered = RegisteredBase();
    if (!registered || *registered == requestedBase) return;

    RegistryKey key = OpenAgentKey(KEY_ALL_ACCESS);
    if (!key) {
        m_report(kNoWriteAccessText);
        return;
    }
    CloseRunningAgent();
    // Written even when the old agent stays: the next start works on the new base.
    RegSetValueExA(key.get(), kActiveBaseValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(requestedBase),
                   static_cast<DWORD>(length + 1));
}

void CActiveBaseSwitch::CloseRunningAgent() const {
    HWND agent = FindWindowA(kAgentWindowClass, nullptr);
    if (!IsWindow(agent)) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(agent, &processId);
    KernelHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId));
    PostMessageA(agent, WM_CLOSE, 0, 0);
    if (!process || WaitForSingleObject(process.get(), kCloseTimeoutMs) != WAIT_OBJECT_0)
        m_report(kAgentStillRunningText);
}
