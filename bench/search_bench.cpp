// The Search start in "NPOVAX.dll" through the fake browser, from NPP_New until the query line
// holds the agent's query, split into its stages by a stage clock, next to work that does the
// same with the agent: the bare 104 + 2002 exchange (the mailbox cleared, the command sent, the
// answer read, as the control does) and two bare WM_NULL round trips, the three sides in turn
// every cycle against the same agent. TRESSEL.OCX stays loaded by the benchmark on every side.
// The agent runs in blocks of cycles that alternate between its report written before each
// answer (as it was) and once the commands pause (as it is), an agent started per block.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "agent_exchanges.h"
#include "fake_browser.h"
#include "figures.h"
#include "search_host.h"
#include "search_stage_clock.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/tressel_registration.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using namespace bench;
using namespace search_test;

namespace {

constexpr int kWarmUpCycles = 10;  // per block
constexpr int kCyclesPerBlock = 60;
constexpr int kBlocksPerReport = 3;
constexpr double kAgentPartTarget = 2.0;  // the agent's answers at most this many bare round trips
constexpr char kAgentQuery[] = "bench query";
constexpr DWORD kFilledTimeoutMs = 5000;

// The stages of a Search start, each from one moment to the next: before the clock's moments
// NPP_New's call and return.
struct Stage {
    const char* label;
    int from, to;  // moments: -2 NPP_New called, -1 NPP_New returned, else a SearchMoment
};
constexpr int kNewCalled = -2, kNewReturned = -1;
constexpr int At(SearchMoment moment) { return static_cast<int>(moment); }
const Stage kStages[] = {
    {"NPP_New: the instance record and its attributes", kNewCalled, kNewReturned},
    {"NPP_SetWindow to the form begun: container, control, properties, activation", kNewReturned,
     At(SearchMoment::FormBegun)},
    {"the form's windows: its dialog and children, to WM_INITDIALOG handled", At(SearchMoment::FormBegun),
     At(SearchMoment::FormInitialised)},
    {"the rest of the activation, to WM_INITIALUPDATE fetched", At(SearchMoment::FormInitialised),
     At(SearchMoment::InitialUpdate)},
    {"initial update to 104 sent: FindAgent (base check, window)", At(SearchMoment::InitialUpdate),
     At(SearchMoment::AreasAsked)},
    {"the agent's 104 answer", At(SearchMoment::AreasAsked), At(SearchMoment::AreasAnswered)},
    {"the areas read and listed, to 2002 sent", At(SearchMoment::AreasAnswered),
     At(SearchMoment::QueryAsked)},
    {"the agent's 2002 answer", At(SearchMoment::QueryAsked), At(SearchMoment::QueryAnswered)},
    {"the query read, to the query line's text set", At(SearchMoment::QueryAnswered),
     At(SearchMoment::QueryShown)},
};

struct StartFigures {
    std::vector<double> stages[std::size(kStages)];
    std::vector<double> total;           // NPP_New called to the query line's text set
    std::vector<double> setWindow;       // NPP_SetWindow called to returned
    std::vector<double> agentPart;       // the 104 and 2002 answers
    int setWindowHeldTheUpdate = 0;      // starts whose NPP_SetWindow returned after the query line was set
    std::vector<double> bareExchange;    // 104 + 2002 sent bare
    std::vector<double> bareRoundTrips;  // two WM_NULL round trips
};

// False when the form never showed the agent's query or the clock missed a moment.
bool TimeSearchStart(FakeBrowser& browser, BrowserWindow& window, SearchStageClock& clock,
                     StartFigures* figures) {
    clock.Reset();
    const LARGE_INTEGER newCalled = Now();
    PluginInstance instance(browser, {{"classid", kSearchClassText}});
    const LARGE_INTEGER newReturned = Now();
    instance.SetWindow(&window.npWindow());
    const LARGE_INTEGER placed = Now();
    const bool filled = PumpUntil(
        [&] {
            HWND query = FindQueryLine(window.handle());
            return query && TextOf(query) == kAgentQuery;
        },
        kFilledTimeoutMs);
    const bool destroyed = instance.Destroy() == NPERR_NO_ERROR;
    PumpMessages();
    if (!filled || !destroyed || !clock.SawAll()) return false;
    if (!figures) return true;
    auto moment = [&](int index) {
        return index == kNewCalled     ? newCalled
               : index == kNewReturned ? newReturned
                                       : clock.At(SearchMoment(index));
    };
    for (std::size_t i = 0; i < std::size(kStages); ++i)
        figures->stages[i].push_back(Milliseconds(moment(kStages[i].from), moment(kStages[i].to)));
    const LARGE_INTEGER shown = clock.At(SearchMoment::QueryShown);
    figures->total.push_back(Milliseconds(newCalled, shown));
    figures->setWindow.push_back(Milliseconds(newReturned, placed));
    figures->agentPart.push_back(
        Milliseconds(clock.At(SearchMoment::AreasAsked), clock.At(SearchMoment::AreasAnswered)) +
        Milliseconds(clock.At(SearchMoment::QueryAsked), clock.At(SearchMoment::QueryAnswered)));
    if (placed.QuadPart >= shown.QuadPart) ++figures->setWindowHeldTheUpdate;
    return true;
}

struct ReportMode {
    const char* name;
    std::optional<unsigned> reportDelayMs;
    StartFigures figures;
};

// One block: an agent in the report mode, its query set, the three sides in turn every cycle.
bool TimeBlock(FakeBrowser& browser, BrowserWindow& window, SearchStageClock& clock, unsigned char* mailbox,
               ReportMode& mode) {
    agent_driver::AgentSwitches switches;
    switches.reportDelayMs = mode.reportDelayMs;
    AgentOnBase agent(switches, false);
    if (!agent.running()) {
        std::printf("search_bench: the agent did not start\n");
        return false;
    }
    agent.SetQuery(mailbox, kAgentQuery);
    for (int i = 0; i < kWarmUpCycles + kCyclesPerBlock; ++i) {
        const bool counted = i >= kWarmUpCycles;
        if (!TimeSearchStart(browser, window, clock, counted ? &mode.figures : nullptr)) {
            std::printf("search_bench: a Search start never showed the agent's query, or the stage clock "
                        "missed one of its moments\n");
            return false;
        }
        // As the initial update talks to the agent, without the control; then the same mailbox
        // work around two messages that the agent answers without work.
        const double exchange =
            AreasExchange(agent.Window(), mailbox) + QueryExchange(agent.Window(), mailbox);
        const double roundTrips =
            BareExchange(agent.Window(), mailbox) + BareExchange(agent.Window(), mailbox);
        if (!counted) continue;
        mode.figures.bareExchange.push_back(exchange);
        mode.figures.bareRoundTrips.push_back(roundTrips);
    }
    return true;
}

void Print(const ReportMode& mode) {
    const StartFigures& f = mode.figures;
    std::printf(" the agent's report %s:\n", mode.name);
    for (std::size_t i = 0; i < std::size(kStages); ++i) PrintStage(kStages[i].label, f.stages[i]);
    PrintStage("Search start: NPP_New to the query line filled", f.total);
    std::printf("  (NPP_SetWindow returned after the query line was filled in %d of %zu starts)\n",
                f.setWindowHeldTheUpdate, f.total.size());
    PrintStage("NPP_SetWindow, call to return", f.setWindow);
    PrintStage("the agent's part: its 104 and 2002 answers", f.agentPart);
    PrintStage("bare 104 + 2002 exchange", f.bareExchange);
    PrintStage("two bare WM_NULL round trips", f.bareRoundTrips);
    PrintRatio("Search start / bare 104 + 2002 exchange, per cycle (no target)",
               RatiosPerCycle(f.total, f.bareExchange));
    PrintRatio("the agent's part / two bare round trips, per cycle",
               RatiosPerCycle(f.agentPart, f.bareRoundTrips), kAgentPartTarget);
}

bool Run(FakeBrowser& browser, BrowserWindow& window, unsigned char* mailbox) {
    SearchStageClock clock(GetModuleHandleA("TRESSEL.OCX"));
    if (!clock.ready()) {
        std::printf("search_bench: the stage clock could not be put in place\n");
        return false;
    }
    ReportMode modes[] = {{"written before each answer (delay 0)", 0u, {}},
                          {"written once the commands pause (the agent's own delay)", std::nullopt, {}}};
    for (int block = 0; block < kBlocksPerReport; ++block)
        for (ReportMode& mode : modes)
            if (!TimeBlock(browser, window, clock, mailbox, mode)) return false;
    std::printf("search_bench: Search starts in a 640x120 browser window, %d blocks of %d cycles (after %d "
                "warm-up cycles) per report mode, the modes alternating block by block; every cycle a "
                "Search start, a bare 104 + 2002 exchange and two bare round trips in turn\n",
                kBlocksPerReport, kCyclesPerBlock, kWarmUpCycles);
    for (const ReportMode& mode : modes) Print(mode);
    const StartFigures &before = modes[0].figures, &after = modes[1].figures;
    std::printf(
        " the report before each answer, then once the commands pause: the agent's part %.3f ms, then "
        "%.3f ms; the Search start %.3f ms, then %.3f ms (medians)\n",
        SpreadOf(before.agentPart).median, SpreadOf(after.agentPart).median, SpreadOf(before.total).median,
        SpreadOf(after.total).median);
    return true;
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) {
        std::printf("search_bench: OLE did not start\n");
        return 1;
    }
    int result = 1;
    {
        // The registration also enters the control in the category the container asks.
        fixtures::TresselRegistration registration;
        agent_driver::LoadedTressel tressel;
        FakeBrowser browser("NPOVAX.dll");
        BrowserWindow window(640, 120);
        if (FAILED(registration.result()) || !tressel.Mailbox())
            std::printf("search_bench: TRESSEL.OCX did not serve the Search control\n");
        else if (!browser.started())
            std::printf("search_bench: NPOVAX.dll did not start\n");
        else if (Run(browser, window, tressel.Mailbox()))
            result = browser.Shutdown() == NPERR_NO_ERROR ? 0 : 1;
    }
    OleUninitialize();
    return result;
}
