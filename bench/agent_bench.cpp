// Figures of the substitute agent: what a sent 104 and 2002 cost next to a bare round trip to
// its window, with the report written before each answer (as the agent did) and once the
// commands pause (as it does); and under load: one document request as large as the mailbox
// holds, a flood of 20,000 posted searches, and one query over 10,000 indexed documents.
#include "agent_exchanges.h"
#include "agentlink/agent_commands.h"
#include "agentlink/wire/encoder.h"
#include "agentlink/shared_section.h"
#include "figures.h"
#include "tests/fixtures/agent_driver.h"
#include "tools/agent/search_index.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace agent_driver;
using namespace bench;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDocuments = 300;   // in the agent's base
constexpr int kQueryWords = 250;  // "q0" to "q249", each in a few of its documents
constexpr int kFloodSearches = 20000;
constexpr int kIndexedDocuments = 10000;
constexpr DWORD kGiveUpMs = 120000;
constexpr int kWarmUpExchanges = 20;
constexpr int kExchangeCycles = 150;    // per block; each cycle times every exchange once
constexpr int kBlocksPerReport = 2;     // blocks of each report mode, alternating
constexpr double kCommandTarget = 2.0;  // a sent command at most this many bare round trips

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A figure of the agent's window: the number after the label.
unsigned long WindowFigure(HWND agent, const char* label) {
    std::string text = AgentWindowText(agent);
    std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + std::strlen(label), nullptr, 10);
}

// Waits until the agent has handled the given number of commands; false when it gives up.
// Each look is a message the agent answers between commands, so the flood looks seldom.
bool WaitForHandled(HWND agent, unsigned long handled, DWORD lookEveryMs) {
    DWORD start = GetTickCount();
    while (WindowFigure(agent, "Commands handled: ") < handled) {
        if (GetTickCount() - start > kGiveUpMs) return false;
        Sleep(lookEveryMs);
    }
    return true;
}

std::string QueryWord(int i) { return "q" + std::to_string(i % kQueryWords); }

void WriteBase(const TempFolder& data) {
    for (int i = 0; i < kDocuments; ++i) {
        std::string text = "Document " + std::to_string(i) + "\r\ncommon " + QueryWord(i) + " " +
                           QueryWord(i * 7 + 3) + " and some more words of text\r\n";
        data.Write("Bench\\Docs\\doc" + std::to_string(i) + ".txt", text);
    }
}

// Items of distinct queries, handle 1, until the mailbox is full; answers the item count.
int WriteLargestRequest(unsigned char* mailbox) {
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    int items = 0;
    for (;; ++items) {
        AppendDocumentItem(*request, QueryWord(items).c_str());
        request->m_pItems[items].m_hDocument = 1;
        if (MeasureRecord(DescriptorOf<DocumentRequest>(), request.get()).wireSize + 2 > kMailboxSize) break;
    }
    request->m_nItems = items;  // without the last, which did not fit
    ByteWriter writer(mailbox, kMailboxSize);
    SendRecord(DescriptorOf<DocumentRequest>(), request.get(), writer);
    request->m_nItems = items + 1;  // every item is freed
    return items;
}

struct ExchangeTimes {
    std::vector<double> bare, areas, query;
};

// One block: an agent started with the report mode, the three exchanges in turn every cycle.
bool TimeExchangeBlock(std::optional<unsigned> reportDelayMs, unsigned char* mailbox, ExchangeTimes& times) {
    AgentSwitches switches;
    switches.reportDelayMs = reportDelayMs;
    ScopedAgentSwitches scoped(switches);
    AgentProcess agent = AgentProcess::Start();
    if (!agent) return false;
    for (int i = 0; i < kWarmUpExchanges; ++i) {
        BareExchange(agent.Window(), mailbox);
        AreasExchange(agent.Window(), mailbox);
        QueryExchange(agent.Window(), mailbox);
    }
    for (int i = 0; i < kExchangeCycles; ++i) {
        times.bare.push_back(BareExchange(agent.Window(), mailbox));
        times.areas.push_back(AreasExchange(agent.Window(), mailbox));
        times.query.push_back(QueryExchange(agent.Window(), mailbox));
    }
    return true;
}

bool TimeSentCommands(unsigned char* mailbox) {
    struct Mode {
        const char* name;
        std::optional<unsigned> reportDelayMs;
        ExchangeTimes times;
    } modes[] = {{"the report written before each answer (delay 0)", 0u, {}},
                 {"the report written once the commands pause (the agent's own delay)", std::nullopt, {}}};
    for (int block = 0; block < kBlocksPerReport; ++block)
        for (Mode& mode : modes)
            if (!TimeExchangeBlock(mode.reportDelayMs, mailbox, mode.times)) return false;
    std::printf("sent commands, %d blocks of %d cycles per report mode, the modes alternating block by "
                "block (an agent started per block), the three exchanges in turn every cycle, each "
                "clearing the mailbox, sending and reading the answer:\n",
                kBlocksPerReport, kExchangeCycles);
    for (const Mode& mode : modes) {
        std::printf(" %s\n", mode.name);
        PrintStage("bare round trip (WM_NULL), the mailbox cleared and read", mode.times.bare);
        PrintStage("104 sent, search areas read", mode.times.areas);
        PrintStage("2002 sent, current query read", mode.times.query);
        PrintRatio("104 / bare round trip, per cycle", RatiosPerCycle(mode.times.areas, mode.times.bare),
                   kCommandTarget);
        PrintRatio("2002 / bare round trip, per cycle", RatiosPerCycle(mode.times.query, mode.times.bare),
                   kCommandTarget);
    }
    return true;
}

// Sent, so that the time ends when the agent has handled it, as a posted one would be.
void TimeLargestRequest(HWND agent, unsigned char* mailbox) {
    int items = WriteLargestRequest(mailbox);
    Clock::time_point start = Clock::now();
    SendMessageA(agent, WM_COMMAND, ID_AGENT_DOCUMENT, 0);
    std::printf("one request of the largest size the mailbox holds (%d items, %d distinct queries) "
                "handled in %.1f ms\n",
                items, items < kQueryWords ? items : kQueryWords, MillisecondsSince(start));
}

bool TimeSearchFlood(HWND agent, unsigned char* mailbox) {
    std::strcpy(reinterpret_cast<char*>(mailbox), "common");
    unsigned long handled = WindowFigure(agent, "Commands handled: ");
    unsigned long run = WindowFigure(agent, "run: ");
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kFloodSearches; ++i)
        while (!PostMessageA(agent, WM_COMMAND, ID_AGENT_SEARCH, 0)) Sleep(1);  // a full queue drains
    double postedMs = MillisecondsSince(start);
    if (!WaitForHandled(agent, handled + kFloodSearches, 10)) return false;
    std::printf("the %d-search flood drained and shown in the agent's window in %.2f s (posted in %.2f s; "
                "%lu search(es) run, %d hits each)\n",
                kFloodSearches, MillisecondsSince(start) / 1000, postedMs / 1000,
                WindowFigure(agent, "run: ") - run, kDocuments);
    return true;
}

void TimeIndexedQuery() {
    AreaIndex index;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kIndexedDocuments; ++i) {
        std::string text = "Document " + std::to_string(i) + "\r\n";
        for (int w = 0; w < 40; ++w) text += "w" + std::to_string((i * 31 + w * 97) % 5000) + " ";
        index.Add("C:\\docs\\doc" + std::to_string(i) + ".txt", text + (i % 2 ? "odd" : "even"));
    }
    double indexedMs = MillisecondsSince(start);
    std::printf("a query over %d documents (indexed in %.0f ms):\n", kIndexedDocuments, indexedMs);
    for (const char* query : {"odd w1234", "even"}) {
        std::vector<std::string> words = QueryWords(query);
        constexpr int kRuns = 1000;
        std::size_t found = 0;
        start = Clock::now();
        for (int run = 0; run < kRuns; ++run) found += index.Find(words).size();
        std::printf("  \"%s\" in %.3f ms, %zu hits\n", query, MillisecondsSince(start) / kRuns,
                    found / kRuns);
    }
}

}  // namespace

int main() {
    if (EndRunningAgents() > 0) std::printf("an agent was running and has been ended\n");
    LoadedTressel tressel;
    if (!tressel) {
        std::printf("TRESSEL.OCX cannot be loaded\n");
        return 1;
    }
    TempFolder data;
    WriteBase(data);
    AgentRegistryGuard registry;
    registry.Set("DataRoot", data.Path());
    registry.Set("ResultsPage", data.PathOf("results.htm"));
    registry.Set(kActiveBaseValue, "Bench");
    if (!TimeSentCommands(tressel.Mailbox())) {
        std::printf("the agent did not start\n");
        return 1;
    }
    AgentProcess agent = AgentProcess::Start();
    if (!agent) {
        std::printf("the agent did not start\n");
        return 1;
    }
    TimeLargestRequest(agent.Window(), tressel.Mailbox());
    bool answered = TimeSearchFlood(agent.Window(), tressel.Mailbox());
    if (!answered) std::printf("the agent did not answer within %lu s\n", kGiveUpMs / 1000);
    TimeIndexedQuery();
    return answered ? 0 : 1;
}
