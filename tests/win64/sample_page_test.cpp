// The sample page in the 64-bit pagehost with the 64-bit plug-in and controls, against the 32-bit
// substitute agent that the Search control starts: the agent answers the start's 104 and 2002
// through the one mailbox, Enter in the query line hands it the query, which it searches, and a
// click on a link of its results page hands it the document's request.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"
#include "framework/core/handles.h"
#include "tests/fixtures/agent_driver.h"
#include "waits.h"

using namespace agent_driver;

namespace {

constexpr int kQueryLineId = 201;  // the Search form's query line

HWND FindQueryLine(HWND top) {
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (GetDlgCtrlID(child) == kQueryLineId && lstrcmpiA(className, "Edit") == 0) return child;
        if (HWND found = FindQueryLine(child)) return found;
    }
    return nullptr;
}

// A Hyperlink control's link button: the module's "CUSTOM_BUTTON".
HWND FindLink(HWND top) {
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "CUSTOM_BUTTON") == 0) return child;
        if (HWND found = FindLink(child)) return found;
    }
    return nullptr;
}

// The first window that find finds under a top-level window of the process, or null.
HWND FindInProcess(DWORD processId, HWND (*find)(HWND)) {
    struct Search {
        DWORD processId;
        HWND (*find)(HWND);
        HWND found;
    } search = {processId, find, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId) s->found = s->find(window);
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND QueryLineOf(DWORD processId) { return FindInProcess(processId, FindQueryLine); }
HWND LinkOf(DWORD processId) { return FindInProcess(processId, FindLink); }

// pagehost as a process of its own, holding the page open until the test ends it.
class PageHost {
public:
    explicit PageHost(const std::string& page) {
        std::string command = "\"" + BinFolder() + "\\pagehost.exe\" --plugins \"" + BinFolder() +
                              "\" --hold 60000 \"" + page + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started))
            return;
        m_process.reset(started.hProcess);
        CloseHandle(started.hThread);
        m_processId = started.dwProcessId;
    }
    ~PageHost() {
        if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process.get(), 1);
            WaitForSingleObject(m_process.get(), 10000);
        }
    }
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    DWORD ProcessId() const { return m_processId; }

private:
    KernelHandle m_process;
    DWORD m_processId = 0;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SamplePage, In64BitPagehostSearchesThroughThe32BitAgent) {
    ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
    TempFolder data;
    AgentRegistryGuard registry;
    registry.Set("ENGINE", "\"" + AgentExecutable() + "\"");
    registry.Set("ActiveBase", "Handbook");
    registry.Set("DataRoot", DEMO_FOLDER "\\base");
    registry.Set("ResultsPage", data.PathOf("results.htm"));
    registry.Remove("ResultsViewer");
    AgentSwitches switches;
    switches.commandLog = data.PathOf("commands.log");
    ScopedAgentSwitches set(switches);

    PageHost host(DEMO_FOLDER "\\search.html");
    ASSERT_NE(host.ProcessId(), 0u) << "pagehost did not start";
    HWND queryLine = nullptr;
    ASSERT_TRUE(
        support::WaitUntil([&] { return (queryLine = QueryLineOf(host.ProcessId())) != nullptr; }, 30000))
        << "the page's Search control never showed its query line";

    // The start: areas, then the current query, each answered through the shared mailbox.
    CommandLogContents log = WaitForCommands(switches.commandLog, 2, 30000);
    ASSERT_EQ(log.commands.size(), 2u) << "the agent did not hear the start";
    EXPECT_EQ(log.commands[0].identifier, ID_AGENT_GETAREAS);
    EXPECT_EQ(log.commands[1].identifier, ID_AGENT_GETQUERY);
    EXPECT_EQ(log.launches.size(), 1u) << "the Search control starts one agent";

    SendMessageA(queryLine, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hover"));
    PostMessageA(queryLine, WM_KEYDOWN, VK_RETURN, 1);
    log = WaitForCommands(switches.commandLog, 3, 20000);
    ASSERT_EQ(log.commands.size(), 3u) << "Enter handed the agent nothing";
    EXPECT_EQ(log.commands[2].identifier, ID_AGENT_SEARCH);
    EXPECT_STREQ(reinterpret_cast<const char*>(log.commands[2].mailbox.data()), "hover");
    std::string results;
    EXPECT_TRUE(
        support::WaitUntil([&] { return !(results = FileText(data.PathOf("results.htm"))).empty(); }, 10000))
        << "the agent wrote no results page";
    EXPECT_NE(results.find("Handbook\\Guides\\links.txt"), std::string::npos) << results;

    // The results page in the open page window (a second pagehost hands it over): its Search
    // control starts as the first did, and a click on its link hands over the 64-bit Hyperlink
    // control's request, in the wire layout the 32-bit agent reads.
    PageHost handOver(data.PathOf("results.htm"));
    HWND link = nullptr;
    ASSERT_TRUE(support::WaitUntil([&] { return (link = LinkOf(host.ProcessId())) != nullptr; }, 30000))
        << "the results page's link never showed in the open page window";
    log = WaitForCommands(switches.commandLog, 5, 20000);
    ASSERT_EQ(log.commands.size(), 5u) << "the results page's Search control did not start";
    EXPECT_EQ(log.commands[3].identifier, ID_AGENT_GETAREAS);
    EXPECT_EQ(log.commands[4].identifier, ID_AGENT_GETQUERY);
    PostMessageA(link, BM_CLICK, 0, 0);
    log = WaitForCommands(switches.commandLog, 6, 20000);
    ASSERT_EQ(log.commands.size(), 6u) << "the click handed the agent nothing";
    EXPECT_EQ(log.commands[5].identifier, ID_AGENT_DOCUMENT);
    DocumentRequestContents request = ReadDocumentRequest(log.commands[5].mailbox.data());
    EXPECT_EQ(request.searchSet, 0);
    ASSERT_EQ(request.documents.size(), 1u);
    EXPECT_EQ(request.documents[0].handle, 1);
    EXPECT_EQ(request.documents[0].query, "hover");

    EndRunningAgents();
}

}  // namespace
