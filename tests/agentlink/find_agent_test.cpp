// Finding the agent's window, and starting the agent from the registry's "ENGINE".
#include "agentlink/agent_commands.h"
#include "agentlink/find_agent.h"
#include "case_name.h"
#include "tests/fixtures/agent_driver.h"

#include <gtest/gtest.h>

using namespace agent_driver;

namespace {

// A non-null value that no search should return. Preset in the out-parameter, it shows that
// DiscoverAgent wrote its own answer there: null on failure, a real handle on success.
HWND const kMarker = reinterpret_cast<HWND>(0x0BADF00D);

// A window of the agent's class in this process, standing in for a running agent.
class FakeAgentWindow {
public:
    // If registration or creation fails, Handle() is null, so the test asserts on it before it
    // searches.
    FakeAgentWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kAgentWindowClass;
        RegisterClassA(&windowClass);
        // With no parent the window is top-level, where a search by class name can find it.
        // Without WS_VISIBLE it never appears on screen.
        m_hwnd = CreateWindowExA(0, kAgentWindowClass, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    }
    ~FakeAgentWindow() {
        // The window has to go first: UnregisterClassA fails while a window of the class still
        // exists, and the class name would then stay registered for later tests in this process.
        DestroyWindow(m_hwnd);
        UnregisterClassA(kAgentWindowClass, GetModuleHandleA(nullptr));
    }
    HWND Handle() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

class FindAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A leftover agent would be found by its window, and the start cases would prove nothing.
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        // Any agent started from here records its start in the log.
        AgentSwitches logOnly;
        logOnly.commandLog = logFolder.PathOf("commands.log");
        switches = std::make_unique<ScopedAgentSwitches>(logOnly);
        registry.Set(kActiveBaseValue, "Library");
    }
    void TearDown() override {
        // Does nothing when SetUp stopped at its first assertion, since the pointer is then still
        // null.
        switches.reset();
        EndRunningAgents();
    }

    // Reads the file anew on each call, so a second call also sees starts recorded since the
    // first.
    CommandLogContents Log() const { return ReadCommandLog(logFolder.PathOf("commands.log")); }

    TempFolder logFolder;
    AgentRegistryGuard registry;
    std::unique_ptr<ScopedAgentSwitches> switches;
    KernelHandle readyEvent;  // as the module object holds it
    CAgentDiscovery discovery{readyEvent};
};

TEST_F(FindAgentTest, RunningAgentIsFoundAndNothingIsStarted) {
    FakeAgentWindow agent;
    ASSERT_NE(agent.Handle(), nullptr);
    // The engine value is a working one, so the empty start log below shows that the existing
    // window was preferred, not that a start was impossible.
    registry.Set(kEngineValue, AgentExecutable());

    HWND found = kMarker;
    EXPECT_TRUE(discovery.DiscoverAgent(found));
    EXPECT_EQ(found, agent.Handle());
    EXPECT_EQ(AgentWindows().size(), 1u);
    EXPECT_TRUE(Log().starts.empty());
}

// When enginePresent is false, the engine text is ignored and the value is removed.
struct UnstartableCase {
    const char* name;
    bool keyPresent;
    bool enginePresent;
    const char* engine;  // relative to the bin folder when it starts with '\'
};

class UnstartableAgentTest : public FindAgentTest, public ::testing::WithParamInterface<UnstartableCase> {};

TEST_P(UnstartableAgentTest, AnswersFalseAndStartsNothing) {
    const UnstartableCase& c = GetParam();
    std::string engine = c.engine;
    // "\\no_such_agent.exe" becomes a path in the bin folder and "\\" the bin folder itself, while
    // "   " is passed on as it is. The empty check must come before the look at the first
    // character.
    if (!engine.empty() && engine[0] == '\\') engine = BinFolder() + engine;
    if (c.enginePresent)
        registry.Set(kEngineValue, engine);
    else
        registry.Remove(kEngineValue);
    // Comes after the value edits, so that the key is gone as a whole when the search runs, with
    // the base value that SetUp wrote.
    if (!c.keyPresent) registry.RemoveKey();

    HWND found = kMarker;
    EXPECT_FALSE(discovery.DiscoverAgent(found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(AgentWindows().empty());
    EXPECT_TRUE(Log().starts.empty());
    // The ready event exists from the first search that found no window.
    KernelHandle event(OpenEventA(SYNCHRONIZE, FALSE, kAgentEventName));
    // OpenEventA only opens an event that already exists, so a handle here shows that the failed
    // search left the event alive.
    EXPECT_TRUE(event) << "error " << GetLastError();
}

INSTANTIATE_TEST_SUITE_P(
    FindAgent, UnstartableAgentTest,
    ::testing::Values(UnstartableCase{"NoKey", false, false, ""},
                      UnstartableCase{"NoEngine", true, false, ""},
                      UnstartableCase{"EmptyEngine", true, true, ""},
                      UnstartableCase{"BlankEngine", true, true, "   "},
                      UnstartableCase{"NoSuchFile", true, true, "\\no_such_agent.exe"},
                      UnstartableCase{"NoSuchFolder", true, true, "\\missing\\tarvik_agent.exe"},
                      UnstartableCase{"Folder", true, true, "\\"},
                      UnstartableCase{"CommandWithArguments", true, true, "\\tarvik_agent.exe /tray"}),
    support::CaseName());

// The engine is a function, so the path is worked out when the test runs and not while the cases
// are being registered.
struct StartableCase {
    const char* name;
    std::string (*engine)();
};

class StartableAgentTest : public FindAgentTest, public ::testing::WithParamInterface<StartableCase> {};

TEST_P(StartableAgentTest, StartsTheAgentOnceAndFindsItsWindow) {
    registry.Set(kEngineValue, GetParam().engine());
    // The tests run in the bin folder: relative values resolve against it.
    ASSERT_TRUE(SetCurrentDirectoryA(BinFolder().c_str()));

    HWND found = kMarker;
    EXPECT_TRUE(discovery.DiscoverAgent(found));
    std::vector<HWND> windows = AgentWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(found, windows[0]);
    CommandLogContents log = Log();
    ASSERT_EQ(log.starts.size(), 1u);
    DWORD windowProcess = 0;
    GetWindowThreadProcessId(found, &windowProcess);
    // The log records process ids. Comparing with the window's owner shows that the window found
    // belongs to the very process that was started.
    EXPECT_EQ(log.starts[0], windowProcess);

    // A second search finds the running agent and starts nothing more.
    HWND again = kMarker;
    EXPECT_TRUE(discovery.DiscoverAgent(again));
    EXPECT_EQ(again, found);
    EXPECT_EQ(Log().starts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    FindAgent, StartableAgentTest,
    ::testing::Values(StartableCase{"AbsolutePath", [] { return AgentExecutable(); }},
                      StartableCase{"PaddedWithBlanks", [] { return "  " + AgentExecutable() + " \t"; }},
                      StartableCase{"FileNameOnly", [] { return std::string("tarvik_agent.exe"); }},
                      // As an installer writes a path that may hold blanks.
                      StartableCase{"QuotedPath", [] { return " \"" + AgentExecutable() + "\" "; }},
                      StartableCase{"RelativeFolder",
                                    [] { return std::string("..\\bin\\tarvik_agent.exe"); }},
                      // 259 characters and the terminator: the longest value the key may hold.
                      StartableCase{"LongestValue",
                                    [] {
                                        std::string engine = AgentExecutable();
                                        return engine + std::string(259 - engine.size(), ' ');
                                    }}),
    support::CaseName());

}  // namespace
