// How long a Search embed takes in "NPOVAX.dll" through the fake browser from NPP_New until its
// query line holds the agent's query (the agent has answered 104 and 2002), next to one bare
// SendMessage round trip with a mailbox copy to the agent's window, measured in the same run;
// and their ratio against two such round trips.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fake_browser.h"
#include "process_sample.h"
#include "search_host.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/tressel_registration.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using namespace bench;
using namespace search_test;

namespace {

constexpr int kWarmUpCycles = 20;
constexpr int kCycles = 200;
constexpr int kRoundTrips = 2000;
constexpr double kTargetRatio = 2.5;
constexpr char kAgentQuery[] = "bench query";
constexpr DWORD kFilledTimeoutMs = 5000;

// The phases of one embed in milliseconds: NPP_New, NPP_SetWindow (container and form), the
// queued messages until the query line shows the agent's query, and all of it.
using Phases = std::vector<double>;
const char* const kPhaseNames[] = {"NPP_New", "NPP_SetWindow", "initial update to query line filled",
                                   "NPP_New to query line filled"};

// False when the form never showed the agent's query.
bool FilledCycle(FakeBrowser& browser, BrowserWindow& window, Phases& phases) {
    const LARGE_INTEGER start = Now();
    PluginInstance instance(browser, {{"classid", kSearchClassText}});
    const LARGE_INTEGER created = Now();
    instance.SetWindow(&window.npWindow());
    const LARGE_INTEGER placed = Now();
    HWND query = nullptr;
    const bool filled = PumpUntil(
        [&] {
            query = FindQueryLine(window.handle());
            return query && TextOf(query) == kAgentQuery;
        },
        kFilledTimeoutMs);
    const LARGE_INTEGER done = Now();
    const bool destroyed = instance.Destroy() == NPERR_NO_ERROR;
    PumpMessages();
    phases = {Milliseconds(start, created), Milliseconds(created, placed), Milliseconds(placed, done),
              Milliseconds(start, done)};
    return filled && destroyed;
}

std::vector<double> Column(const std::vector<Phases>& times, size_t phase) {
    std::vector<double> column;
    for (const Phases& p : times) column.push_back(p[phase]);
    return column;
}

// The mailbox written, a message sent to the agent's window and answered, the mailbox read back.
double RoundTrip(HWND agent, unsigned char* mailbox) {
    static unsigned char request[2048], answer[2048];
    const LARGE_INTEGER start = Now();
    std::memcpy(mailbox, request, sizeof request);
    SendMessageA(agent, WM_NULL, 0, 0);
    std::memcpy(answer, mailbox, sizeof answer);
    return Milliseconds(start, Now());
}

bool Run(FakeBrowser& browser, BrowserWindow& window, HWND agent, unsigned char* mailbox) {
    std::vector<Phases> times;
    std::vector<double> roundTrips;
    Phases phases;
    for (int i = 0; i < kWarmUpCycles; ++i)
        if (!FilledCycle(browser, window, phases)) {
            std::printf("search_bench: a warm-up embed never showed the agent's query\n");
            return false;
        }
    for (int i = 1; i <= kCycles; ++i) {
        if (!FilledCycle(browser, window, phases)) {
            std::printf("search_bench: embed %d never showed the agent's query\n", i);
            return false;
        }
        times.push_back(phases);
        for (int j = 0; j < kRoundTrips / kCycles; ++j) roundTrips.push_back(RoundTrip(agent, mailbox));
    }
    std::printf("search_bench: %d Search embeds in a 640x120 browser window (after %d warm-up embeds), "
                "%d round trips to the agent's window between them\n",
                kCycles, kWarmUpCycles, kRoundTrips);
    for (size_t phase = 0; phase < std::size(kPhaseNames); ++phase)
        PrintFigures(kPhaseNames[phase], Column(times, phase));
    PrintFigures("SendMessage round trip, mailbox copies", roundTrips);
    const double ratio = Mean(Column(times, std::size(kPhaseNames) - 1)) / (2 * Mean(roundTrips));
    std::printf("search_bench: embed / two round trips %.1f (target <= %.1f: %s)\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "NOT met");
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
        AgentOnBase agent("", false);
        FakeBrowser browser("NPOVAX.dll");
        BrowserWindow window(640, 120);
        if (FAILED(registration.result()) || !tressel.Mailbox())
            std::printf("search_bench: TRESSEL.OCX did not serve the Search control\n");
        else if (!agent.running())
            std::printf("search_bench: the agent did not start\n");
        else if (!browser.started())
            std::printf("search_bench: NPOVAX.dll did not start\n");
        else {
            agent.SetQuery(tressel.Mailbox(), kAgentQuery);
            if (Run(browser, window, agent.Window(), tressel.Mailbox()))
                result = browser.Shutdown() == NPERR_NO_ERROR ? 0 : 1;
        }
    }
    OleUninitialize();
    return result;
}
