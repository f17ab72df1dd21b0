#include "tests/agentlink/active_base_switch_support.h"

#include <sddl.h>

using namespace agent_driver;

namespace base_switch_test {

namespace {

// Not one of the agent's commands: the agent logs it as handled and does nothing else.
constexpr unsigned kProbeCommand = 9999;

RegistryKey OpenAgentKey(REGSAM access) {
    RegistryKey key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, access, key.put());
    return key;
}

}  // namespace

std::vector<std::string>& RecordedFailures() {
    static std::vector<std::string> failures;
    return failures;
}

void RecordFailure(const char* text) { RecordedFailures().push_back(text); }

std::optional<StoredValue> StoredActiveBase() {
    RegistryKey key = OpenAgentKey(KEY_READ);
    char data[4096];
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (!key || RegQueryValueExA(key.get(), kActiveBaseValue, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                 &size) != ERROR_SUCCESS)
        return std::nullopt;
    return StoredValue{type, std::string(data, size)};
}

bool operator==(const StoredValue& a, const StoredValue& b) { return a.type == b.type && a.bytes == b.bytes; }

void PrintTo(const StoredValue& value, std::ostream* out) {
    *out << "type " << value.type << ", " << value.bytes.size() << " bytes \"" << value.bytes.c_str() << "\"";
}

StoredValue TextValue(const std::string& text) { return {REG_SZ, text + '\0'}; }

KeyWriteWatch::KeyWriteWatch()
    : m_key(OpenAgentKey(KEY_NOTIFY)), m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    m_armed = m_key && m_event &&
              RegNotifyChangeKeyValue(m_key.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, m_event.get(), TRUE) ==
                  ERROR_SUCCESS;
}

ScopedWriteDenial::ScopedWriteDenial() {
    RegistryKey key = OpenAgentKey(READ_CONTROL | WRITE_DAC);
    DWORD size = 0;
    if (!key ||
        RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, nullptr, &size) != ERROR_INSUFFICIENT_BUFFER)
        return;
    m_original.resize(size);
    if (RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, m_original.data(), &size) != ERROR_SUCCESS)
        return;
    // Setting values denied to everyone; everything else allowed.
    PSECURITY_DESCRIPTOR denial = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(D;;0x0002;;;WD)(A;;KA;;;WD)",
                                                              SDDL_REVISION_1, &denial, nullptr))
        return;
    m_applied = RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, denial) == ERROR_SUCCESS;
    LocalFree(denial);
}

ScopedWriteDenial::~ScopedWriteDenial() {
    if (!m_applied) return;
    RegistryKey key = OpenAgentKey(WRITE_DAC);
    RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, m_original.data());
}

void BaseSwitchTest::SetUp() {
    ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
    data.MakeFolder("Library");
    data.MakeFolder("Archive");
    registry.Set("DataRoot", data.Path());
    registry.Set("ResultsPage", data.PathOf("results.htm"));
    registry.Set(kActiveBaseValue, "Library");
    switchesSet.commandLog = LogPath();
    RecordedFailures().clear();
}

void BaseSwitchTest::TearDown() {
    agent.Stop();
    EndRunningAgents();
    switches.reset();
}

void BaseSwitchTest::StartAgent() {
    // Agents that FindAgent starts later inherit the same switches.
    switches.emplace(switchesSet);
    agent = AgentProcess::Start();
    ASSERT_TRUE(agent) << "the agent did not start";
}

bool BaseSwitchTest::AgentAnswers() const {
    std::size_t handled = Log().commands.size();
    PostMessageA(agent.Window(), WM_COMMAND, kProbeCommand, 0);
    CommandLogContents log = WaitForCommands(LogPath(), handled + 1, 5000);
    return log.commands.size() == handled + 1 && log.commands.back().identifier == kProbeCommand;
}

}  // namespace base_switch_test
