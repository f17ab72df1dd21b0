// What the Active Base switch's tests share: a running substitute agent with a base of its own
// and a command log, the failures the switch reported, the "ActiveBase" value as stored, a watch
// that sees any value written to the agent key, and a key that refuses to be written.
#pragma once

#include "agentlink/agent_commands.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace base_switch_test {

// The texts the user must see, as the agent's users know them.
inline constexpr char kNoWriteAccessText[] = "Unable to change Active Base settings. \n"
                                             "Make shure you have permission to change this settings";
inline constexpr char kAgentStillRunningText[] =
    "Unable to terminate current copy of Orvanta Search Agent. \n"
    "Make shure you have permission to terminate it";

// The reporter the tests hand the switch, and what it was given since the test began.
void RecordFailure(const char* text);
std::vector<std::string>& RecordedFailures();

// A value of the agent key as stored: its type and its bytes, terminator included.
struct StoredValue {
    DWORD type;
    std::string bytes;
};
bool operator==(const StoredValue& a, const StoredValue& b);
void PrintTo(const StoredValue& value, std::ostream* out);
std::optional<StoredValue> StoredActiveBase();
StoredValue TextValue(const std::string& text);  // REG_SZ with its terminator

// Any value set in the agent key from arming to ValueWritten(). Wine does not report a write
// that leaves a value as it was.
class KeyWriteWatch {
public:
    KeyWriteWatch();
    bool Armed() const { return m_armed; }
    bool ValueWritten() const { return WaitForSingleObject(m_event.get(), 0) == WAIT_OBJECT_0; }

private:
    RegistryKey m_key;
    KernelHandle m_event;
    bool m_armed = false;
};

// Everyone is denied setting values of the agent key while the object lives, as a user without
// write access is; the key's own access list comes back at the end.
class ScopedWriteDenial {
public:
    ScopedWriteDenial();
    ~ScopedWriteDenial();
    ScopedWriteDenial(const ScopedWriteDenial&) = delete;
    ScopedWriteDenial& operator=(const ScopedWriteDenial&) = delete;

    bool Applied() const { return m_applied; }

private:
    std::vector<BYTE> m_original;
    bool m_applied = false;
};

// The substitute agent on the base "Library" of a data root with the bases "Library" and
// "Archive", its command log, and the agent key restored at the end.
class BaseSwitchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartAgent();
    // True when the agent handles a command posted now: it had no close request queued before.
    bool AgentAnswers() const;
    agent_driver::CommandLogContents Log() const { return agent_driver::ReadCommandLog(LogPath()); }
    std::string LogPath() const { return data.PathOf("commands.log"); }

    agent_driver::TempFolder data;
    agent_driver::AgentRegistryGuard registry;
    agent_driver::AgentSwitches switchesSet;
    std::optional<agent_driver::ScopedAgentSwitches> switches;
    agent_driver::AgentProcess agent;
};

}  // namespace base_switch_test
