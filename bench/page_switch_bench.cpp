// How long a search takes to show its results, from Enter in the search page's Search embed to
// the results page shown and painted with its links, in pagehost with "NPOVAX.dll" and the
// substitute agent: the agent's search, the results viewer's start of a second pagehost, its
// handover of the page to the open window, and that window's switch from the search page to the
// results page; then the same switch once more without the search and the viewer around it: the
// search page handed over again, and the results page handed over straight from here. Two sides,
// cycle by cycle in one run, each a fresh pagehost on the same pages: "kept", where TRESSEL.OCX
// stays loaded from page to page, and "freed", where pagehost frees unused libraries between the
// pages (the plug-in's former rule), so that each page loads the module again.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "figures.h"
#include "search_host.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/tressel_registration.h"
#include "tools/pagehost/page_handover.h"

using namespace bench;
using namespace search_test;

namespace {

constexpr int kWarmUpCycles = 2;  // one a side: the prefix's first starts of the programs
constexpr int kCyclesPerSide = 20;
constexpr int kLinks = 5;  // documents that the query finds, links on the results page
constexpr DWORD kStepBoundMs = 30000;
constexpr char kBase[] = "Bench";
constexpr char kQuery[] = "switch";
constexpr char kLinkButtonClass[] = "CUSTOM_BUTTON";
constexpr double kKeptOverFreedTarget = 1.0;

// The stages of one search, each named by what it holds.
enum Stage { kEnterToQuery, kQueryToTaken, kTakenToShown, kEnterToShown, kHandedOverToShown, kStages };
const char* const kStageNames[kStages] = {
    "Enter posted to the agent holding the query (102)",
    "102 to the results page taken (search, page written, viewer start, handover)",
    "page taken to results painted (search page ended, links made and painted)",
    "Enter posted to the results page painted with its links",
    "results page handed over here to painted (search page ended, links made and painted)",
};
using Stages = std::vector<double>;

struct Side {
    const char* name;
    bool freeLibrariesBetweenPages;
    std::vector<Stages> cycles;
};

// An auto-reset event under a name of its own, for pagehost and the agent to set.
struct NamedEvent {
    explicit NamedEvent(const char* purpose)
        : name(std::string("PageSwitchBench_") + purpose + "_" + std::to_string(GetCurrentProcessId())),
          handle(CreateEventA(nullptr, FALSE, FALSE, name.c_str())) {}
    bool Wait() const { return WaitForSingleObject(handle.get(), kStepBoundMs) == WAIT_OBJECT_0; }
    std::string name;
    KernelHandle handle;
};

struct Events {
    NamedEvent query{"query"}, taken{"taken"}, shown{"shown"};
};

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The base's documents, each holding the query, and the search page: one Search embed on the base.
void WritePages(const agent_driver::TempFolder& root) {
    for (int i = 1; i <= kLinks; ++i)
        root.Write(std::string(kBase) + "\\Docs\\note" + std::to_string(i) + ".txt",
                   "Note " + std::to_string(i) + " about the page switch of a search.\r\n");
    root.Write("search.htm", std::string("<html><head><title>Search</title></head><body>\n"
                                         "<p><embed type=\"application/x-oleobject\" classid=\"") +
                                 kSearchClassText + "\" width=\"1380\" height=\"66\" ActiveBase=\"" + kBase +
                                 "\"></p>\n</body></html>\n");
}

struct PageWindowOf {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindPageWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<PageWindowOf*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    if (process != search->process || lstrcmpA(className, kPageWindowClass) != 0) return TRUE;
    search->found = window;
    return FALSE;
}

int LinkButtonsBelow(HWND top) {
    int count = 0;
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "";
        GetClassNameA(child, className, sizeof className);
        count += (lstrcmpiA(className, kLinkButtonClass) == 0) + LinkButtonsBelow(child);
    }
    return count;
}

// A pagehost showing the search page, watched through the events; ended when the object goes.
class Browser {
public:
    Browser(const std::string& searchPage, const Events& events, bool freeLibrariesBetweenPages) {
        const std::string bin = agent_driver::BinFolder();
        std::string command = Quote(bin + "\\pagehost.exe") + " --plugins " + Quote(bin) + " --hold 600000" +
                              " --taken-event " + events.taken.name + " --shown-event " + events.shown.name +
                              (freeLibrariesBetweenPages ? " --free-unused-libraries " : " ") +
                              Quote(searchPage);
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        KernelHandle nothing(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                                         nullptr));
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing.get();
        PROCESS_INFORMATION started{};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &started))
            return;
        process_.reset(started.hProcess);
        KernelHandle thread(started.hThread);
        processId_ = started.dwProcessId;
    }
    ~Browser() {
        if (!process_) return;
        if (HWND window = PageWindow()) PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.get(), kStepBoundMs) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
    }
    explicit operator bool() const { return static_cast<bool>(process_); }
    HWND PageWindow() const {
        PageWindowOf search{processId_, nullptr};
        EnumWindows(FindPageWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    KernelHandle process_;
    DWORD processId_ = 0;
};

// The agent is done with what it was sent before: its window answers once its thread is back
// in its queue.
bool AgentSettled() {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(FindWindowA(kAgentWindowClass, nullptr), WM_NULL, 0, 0, SMTO_NORMAL,
                               kStepBoundMs, &result) != 0;
}

bool HasKeyboardFocus(HWND window) {
    GUITHREADINFO input{};
    input.cbSize = sizeof input;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &input) && input.hwndFocus == window;
}

// One search from a fresh search page; false with the reason printed when a step did not come.
bool Cycle(const std::string& searchPage, const std::string& resultsPage, const Events& events,
           bool freeLibrariesBetweenPages, Stages& stages) {
    Browser browser(searchPage, events, freeLibrariesBetweenPages);
    const auto fail = [](const char* why) {
        std::printf("page_switch_bench: %s\n", why);
        return false;
    };
    if (!browser) return fail("pagehost did not start");
    if (!events.shown.Wait()) return fail("the search page was not shown");
    const HWND page = browser.PageWindow();
    const HWND query = page ? FindQueryLine(page) : nullptr;
    if (!query) return fail("the search page has no query line");
    if (!AgentSettled()) return fail("the agent did not settle after the search page's start");
    // The form takes Enter only while the keyboard focus is in it.
    if (!support::WaitUntil([&] { return HasKeyboardFocus(query); }, kStepBoundMs))
        return fail("the query line did not get the keyboard focus");
    for (const NamedEvent* event : {&events.query, &events.taken, &events.shown})
        ResetEvent(event->handle.get());
    SetWindowTextA(query, kQuery);

    const LARGE_INTEGER entered = Now();
    PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
    if (!events.query.Wait()) return fail("the agent got no query");
    const LARGE_INTEGER queried = Now();
    if (!events.taken.Wait()) return fail("no results page was handed over");
    const LARGE_INTEGER taken = Now();
    if (!events.shown.Wait()) return fail("the results page was not shown");
    const LARGE_INTEGER shown = Now();

    const int links = LinkButtonsBelow(page);
    if (links != kLinks) {
        std::printf("page_switch_bench: the results page shows %d links, not %d\n", links, kLinks);
        return false;
    }
    if (!AgentSettled()) return fail("the agent did not settle after the results page");

    // The same switch with nothing else running: the search page back, then the results page
    // that the agent wrote handed over from here.
    if (!HandPageOver(searchPage) || !events.shown.Wait()) return fail("the search page did not come back");
    if (!AgentSettled()) return fail("the agent did not settle after the search page came back");
    const LARGE_INTEGER handing = Now();
    if (!HandPageOver(resultsPage) || !events.shown.Wait()) return fail("the results page did not come back");
    const LARGE_INTEGER shownAgain = Now();
    if (LinkButtonsBelow(page) != kLinks) return fail("the results page came back without its links");

    stages = {Milliseconds(entered, queried), Milliseconds(queried, taken), Milliseconds(taken, shown),
              Milliseconds(entered, shown), Milliseconds(handing, shownAgain)};
    return AgentSettled() || fail("the agent did not settle after the results page came back");
}

std::vector<double> Column(const Side& side, int stage) {
    std::vector<double> column;
    for (const Stages& s : side.cycles) column.push_back(s[stage]);
    return column;
}

// Each stage on both sides, and kept over freed per pair of cycles (one of each, one after the
// other); the whole switch and the switch handed over here have the target of a kept module that
// costs less than a freed one.
void PrintSides(const Side& kept, const Side& freed) {
    std::printf("%d cycles a side, alternating:\n", kCyclesPerSide);
    for (int stage = 0; stage < kStages; ++stage) {
        const std::vector<double> a = Column(kept, stage), b = Column(freed, stage);
        std::printf(" %s\n", kStageNames[stage]);
        PrintStage(kept.name, a);
        PrintStage(freed.name, b);
        const bool targeted = stage == kEnterToShown || stage == kHandedOverToShown;
        PrintRatio(std::string(kept.name) + " / " + freed.name + ", per pair of cycles", RatiosPerCycle(a, b),
                   targeted ? kKeptOverFreedTarget : 0);
    }
    const auto saved = [&](int stage) {
        return SpreadOf(Column(freed, stage)).median - SpreadOf(Column(kept, stage)).median;
    };
    std::printf(" what the kept module saves, difference of the medians\n");
    PrintStage("from Enter", saved(kEnterToShown));
    PrintStage("in the switch handed over here", saved(kHandedOverToShown));
}

// The agent and the results viewers that it starts write into nothing rather than this report.
agent_driver::AgentProcess StartAgentWithoutOutput() {
    KernelHandle nothing(CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE), errors = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, nothing.get());
    SetStdHandle(STD_ERROR_HANDLE, nothing.get());
    agent_driver::AgentProcess agent = agent_driver::AgentProcess::Start();
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    SetStdHandle(STD_ERROR_HANDLE, errors);
    return agent;
}

}  // namespace

int main() {
    fixtures::TresselRegistration registration;
    if (FAILED(registration.result())) {
        std::printf("page_switch_bench: TRESSEL.OCX could not be registered\n");
        return 1;
    }
    agent_driver::EndRunningAgents();
    agent_driver::TempFolder root;
    WritePages(root);
    Events events;
    const std::string searchPage = root.PathOf("search.htm"), resultsPage = root.PathOf("results.htm");
    agent_driver::AgentRegistryGuard registry;
    const std::string bin = agent_driver::BinFolder();
    registry.Set("ENGINE", agent_driver::AgentExecutable());
    registry.Set("DataRoot", root.Path());
    registry.Set("ActiveBase", kBase);
    registry.Set("ResultsPage", resultsPage);
    registry.Set("ResultsViewer", Quote(bin + "\\pagehost.exe") + " --plugins " + Quote(bin) + " --hold 0");
    // The agent sets the event as each query arrives; agents inherit this environment.
    SetEnvironmentVariableA("TARVIK_AGENT_SEARCH_EVENT", events.query.name.c_str());
    agent_driver::AgentProcess agent = StartAgentWithoutOutput();
    if (!agent) {
        std::printf("page_switch_bench: the agent did not start\n");
        return 1;
    }

    Side kept{"kept", false, {}}, freed{"freed", true, {}};
    Side* const sides[] = {&kept, &freed};
    for (int cycle = 0; cycle < kWarmUpCycles + 2 * kCyclesPerSide; ++cycle) {
        Side& side = *sides[cycle % 2];
        Stages stages;
        if (!Cycle(searchPage, resultsPage, events, side.freeLibrariesBetweenPages, stages)) {
            std::printf("page_switch_bench: cycle %d (%s) could not be measured\n", cycle, side.name);
            return 1;
        }
        if (cycle >= kWarmUpCycles) side.cycles.push_back(stages);
    }
    std::printf(
        "Enter in the search page to the results page with %d links in pagehost, TRESSEL.OCX kept from "
        "page to page or freed between them\n",
        kLinks);
    PrintSides(kept, freed);
    return 0;
}
