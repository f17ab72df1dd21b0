// The Active Base switch against the substitute agent: a base that the registry names already
// leaves the agent and the key alone; another base (also one that differs only in letter case)
// closes the agent and writes the new base; a key that refuses write access shows the first
// message and leaves the agent running; a base too long for the value is refused untouched.
// Through the module object's FindAgent, the discovery then starts the agent on the new base.
#include "agentlink/active_base_switch.h"
#include "case_name.h"
#include "tests/agentlink/active_base_switch_support.h"
#include "tests/fixtures/message_box_catcher.h"

using namespace agent_driver;
using namespace base_switch_test;

namespace {

// What "ActiveBase" holds before the switch.
struct Registered {
    enum Kind { Absent, Text, Number } kind;
    std::string text;
};

// Tests call this before StartAgent and before a watch is armed, so the preparation cannot be
// taken for a write by the switch.
void Store(AgentRegistryGuard& registry, const Registered& registered) {
    switch (registered.kind) {
    case Registered::Absent: registry.Remove(kActiveBaseValue); break;
    case Registered::Text: registry.Set(kActiveBaseValue, registered.text); break;
    // A value of the wrong type: REG_DWORD where the switch expects text. It counts as the empty
    // text, so an empty request keeps it and a request for "Library" replaces it.
    case Registered::Number: {
        RegistryKey key;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, KEY_SET_VALUE, key.put());
        DWORD number = 7;
        RegSetValueExA(key.get(), kActiveBaseValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                       sizeof(number));
        break;
    }
    }
}

struct SwitchCase {
    const char* name;
    Registered registered;
    std::string requested;
};

// 259 bytes and the terminator fill the 260-byte value; one more byte does not fit.
const std::string kLongestBase(259, 'b');
const std::string kTooLongBase(260, 'b');
// Longer than the 260 bytes the switch reads: unreadable, so it counts as the empty text.
const std::string kUnreadableBase(300, 'u');

class BaseKeptTest : public BaseSwitchTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BaseKeptTest, NoCloseRequestNoWriteNoMessage) {
    const SwitchCase& c = GetParam();
    Store(registry, c.registered);
    std::optional<StoredValue> before = StoredActiveBase();
    StartAgent();
    // Armed as the last step before the switch, because a write made earlier would set the event
    // and fail the test.
    KeyWriteWatch watch;
    ASSERT_TRUE(watch.Armed()) << "error " << GetLastError();

    CActiveBaseSwitch(RecordFailure).SwitchTo(c.requested.c_str());

    // The streamed text is evaluated when the check fails and not otherwise, so the index is
    // reached just with at least one failure recorded.
    EXPECT_TRUE(RecordedFailures().empty()) << RecordedFailures()[0];
    // The watch can catch a value rewritten with its own bytes, which the comparison below cannot;
    // the comparison still works where such a rewrite goes unreported.
    EXPECT_FALSE(watch.ValueWritten());
    EXPECT_EQ(StoredActiveBase(), before);
    // Posted messages are handled in order, so a close request from the switch would come before
    // this command and leave it unanswered. Running() alone could pass while a close is still
    // waiting in the queue.
    EXPECT_TRUE(AgentAnswers()) << "the agent was asked to close";
    EXPECT_TRUE(agent.Running());
}

INSTANTIATE_TEST_SUITE_P(
    ActiveBase, BaseKeptTest,
    ::testing::Values(SwitchCase{"SameBase", {Registered::Text, "Library"}, "Library"},
                      SwitchCase{"SameLongestBase", {Registered::Text, kLongestBase}, kLongestBase},
                      SwitchCase{"AbsentValueAndEmptyRequest", {Registered::Absent, ""}, ""},
                      SwitchCase{"NumberValueAndEmptyRequest", {Registered::Number, ""}, ""},
                      SwitchCase{"UnreadableValueAndEmptyRequest", {Registered::Text, kUnreadableBase}, ""},
                      SwitchCase{"TooLongBaseIsRefused", {Registered::Text, "Library"}, kTooLongBase},
                      SwitchCase{
                          "MuchTooLongBaseIsRefused", {Registered::Text, "Library"}, std::string(4096, 'b')}),
    support::CaseName());

class BaseSwitchedTest : public BaseSwitchTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BaseSwitchedTest, AgentClosesAndTheNewBaseIsWritten) {
    const SwitchCase& c = GetParam();
    Store(registry, c.registered);
    StartAgent();

    CActiveBaseSwitch(RecordFailure).SwitchTo(c.requested.c_str());

    EXPECT_TRUE(RecordedFailures().empty()) << RecordedFailures()[0];
    // The switch returns once the agent's process has ended.
    EXPECT_TRUE(agent.WaitForExit(0));
    EXPECT_TRUE(AgentWindows().empty());
    // The type is compared too: the number case must end as REG_SZ, and an empty request leaves a
    // lone terminator byte, not a removed value.
    EXPECT_EQ(StoredActiveBase(), TextValue(c.requested));
}

INSTANTIATE_TEST_SUITE_P(
    ActiveBase, BaseSwitchedTest,
    ::testing::Values(SwitchCase{"AbsentValueIsCreated", {Registered::Absent, ""}, "Library"},
                      SwitchCase{"OtherBase", {Registered::Text, "Library"}, "Archive"},
                      SwitchCase{"LetterCaseOnly", {Registered::Text, "Library"}, "LIBRARY"},
                      SwitchCase{"LongestBase", {Registered::Text, "Library"}, kLongestBase},
                      SwitchCase{"EmptyRequest", {Registered::Text, "Library"}, ""},
                      SwitchCase{"NumberValue", {Registered::Number, ""}, "Library"},
                      SwitchCase{"UnreadableValue", {Registered::Text, kUnreadableBase}, "Library"},
                      // "Грант" and "грант" in the ANSI code page 1251
                      SwitchCase{"CyrillicLetterCaseOnly",
                                 {Registered::Text, "\xC3\xF0\xE0\xED\xF2"},
                                 "\xE3\xF0\xE0\xED\xF2"}),
    support::CaseName());

TEST_F(BaseSwitchTest, NoWriteAccessShowsTheFirstMessageAndLeavesTheAgentAlone) {
    StartAgent();
    ScopedWriteDenial denial;
    ASSERT_TRUE(denial.Applied()) << "error " << GetLastError();
    // Checks the preparation itself: if the denial had no effect for this account, the test stops
    // here with a clear reason and the switch is not run.
    RegistryKey full;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, KEY_ALL_ACCESS, full.put()),
              ERROR_ACCESS_DENIED)
        << "the key still grants full access";

    CActiveBaseSwitch(RecordFailure).SwitchTo("Archive");

    EXPECT_EQ(RecordedFailures(), std::vector<std::string>{kNoWriteAccessText});
    EXPECT_EQ(StoredActiveBase(), TextValue("Library"));
    EXPECT_TRUE(AgentAnswers()) << "the agent was asked to close";
    EXPECT_TRUE(agent.Running());
}

// Unlike a key that refuses access, a key that is not there produces no message, and the last open
// shows that the switch does not create it.
TEST_F(BaseSwitchTest, MissingKeyEndsTheSwitchSilently) {
    StartAgent();
    registry.RemoveKey();

    CActiveBaseSwitch(RecordFailure).SwitchTo("Archive");

    EXPECT_TRUE(RecordedFailures().empty()) << RecordedFailures()[0];
    RegistryKey key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, KEY_READ, key.put()),
              ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(AgentAnswers()) << "the agent was asked to close";
}

// FindAgent of the module object: TRESSEL.OCX's source in a test library that exports it.
class ModuleFindAgentTest : public BaseSwitchTest {
protected:
    void SetUp() override {
        BaseSwitchTest::SetUp();
        registry.Set(kEngineValue, AgentExecutable());
        ASSERT_TRUE(module) << "find_agent_module.dll cannot be loaded";
        findAgent = reinterpret_cast<BOOL(WINAPI*)(HWND*, const char*)>(
            reinterpret_cast<void*>(GetProcAddress(module.get(), "ModuleFindAgent")));
        ASSERT_NE(findAgent, nullptr);
    }

    // Loaded while the fixture is constructed, before SetUp checks it. The catcher is declared
    // later and so is destroyed first, while the library is still loaded.
    LoadedModule module{LoadLibraryA((BinFolder() + "\\find_agent_module.dll").c_str())};
    BOOL(WINAPI* findAgent)(HWND*, const char*) = nullptr;
    fixtures::MessageBoxCatcher catcher;
};

TEST_F(ModuleFindAgentTest, AnotherBaseRestartsTheAgentOnIt) {
    StartAgent();
    HWND oldWindow = agent.Window();

    HWND found = reinterpret_cast<HWND>(0x0BADF00D);
    EXPECT_TRUE(findAgent(&found, "Archive"));

    EXPECT_TRUE(catcher.boxes().empty()) << catcher.boxes()[0].text;
    EXPECT_TRUE(agent.WaitForExit(0)) << "the old agent still runs";
    std::vector<HWND> windows = AgentWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(found, windows[0]);
    EXPECT_NE(found, oldWindow);
    EXPECT_EQ(StoredActiveBase(), TextValue("Archive"));
    EXPECT_EQ(Log().starts.size(), 2u) << "the old agent and the one started on the new base";
    const std::string text = WaitForAgentText(found, "Base: Archive");
    EXPECT_NE(text.find("Base: Archive"), std::string::npos) << text;
}

TEST_F(ModuleFindAgentTest, NoWriteAccessShowsTheModuleMessageBoxAndFindsTheRunningAgent) {
    StartAgent();
    ScopedWriteDenial denial;
    ASSERT_TRUE(denial.Applied()) << "error " << GetLastError();

    HWND found = nullptr;
    // FindAgent still succeeds after a refused switch: the discovery goes on and returns the agent
    // that runs on the old base.
    EXPECT_TRUE(findAgent(&found, "Archive"));

    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, kNoWriteAccessText);
    EXPECT_EQ(catcher.boxes()[0].style, UINT(MB_OK));
    EXPECT_EQ(found, agent.Window());
    EXPECT_EQ(Log().starts.size(), 1u);
}

TEST_F(ModuleFindAgentTest, TooLongBaseIsRefusedAndTheRunningAgentIsFound) {
    StartAgent();

    HWND found = nullptr;
    EXPECT_TRUE(findAgent(&found, kTooLongBase.c_str()));

    EXPECT_TRUE(catcher.boxes().empty()) << catcher.boxes()[0].text;
    EXPECT_EQ(found, agent.Window());
    EXPECT_EQ(StoredActiveBase(), TextValue("Library"));
}

}  // namespace
