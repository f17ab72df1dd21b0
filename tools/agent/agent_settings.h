// Where the agent finds its bases and writes its results page, and the switches that tests use
// to make it misbehave on purpose.
#pragma once

#include <string>
#include <vector>

// Commands closer together than this are shown together: a person sees the window follow at
// once, and a run of commands costs one rewrite.
constexpr unsigned kReportDelayMs = 50;

struct AgentSettings {
    std::string dataRoot;     // folder whose subfolders are the bases
    std::string resultsPage;  // HTML page written after each search
    std::string activeBase;   // "ActiveBase" as read at start
    bool activeBaseSet = false;

    std::string commandLog;        // every command with the mailbox bytes, or none
    bool ignoreClose = false;      // keep running on WM_CLOSE
    unsigned readyDelayMs = 0;     // wait before setting the ready event
    bool areasReplyGiven = false;  // answer 104 with these bytes instead of the areas
    std::vector<unsigned char> areasReply;
    std::string startGate;       // event to wait for before the window exists, or none
    unsigned answerDelayMs = 0;  // blocked this long in 104, 107 and 2002 before answering
    std::string answerGate;      // event to wait for in 104, 107 and 2002 before answering
    std::string exitGate;        // event to wait for once the window is gone, before the process ends
    std::string searchEvent;     // event set as each 102 arrives, before it is handled, or none
    // How long the agent is quiet before its window shows what the commands did; 0: before each answer.
    unsigned reportDelayMs = kReportDelayMs;
    std::string reportGate;  // event the window waits for before each rewrite after the start, or none
};

// Reads the agent's registry key ("ActiveBase", and its own "DataRoot" and "ResultsPage", which
// default to "bases" and "tarvik_results.htm" beside the program) and the environment switches
// TARVIK_AGENT_LOG, TARVIK_AGENT_IGNORE_CLOSE, TARVIK_AGENT_READY_DELAY_MS,
// TARVIK_AGENT_AREAS_REPLY (hexadecimal bytes), TARVIK_AGENT_START_GATE,
// TARVIK_AGENT_ANSWER_DELAY_MS, TARVIK_AGENT_ANSWER_GATE, TARVIK_AGENT_EXIT_GATE,
// TARVIK_AGENT_SEARCH_EVENT, TARVIK_AGENT_REPORT_GATE (names of events) and
// TARVIK_AGENT_REPORT_DELAY_MS.
AgentSettings LoadAgentSettings(const std::string& programFolder);

// Blocks until the named event is set, fetching no message meanwhile; returns at once for no
// name or an event that does not exist.
void PassGate(const std::string& eventName);
// Sets the named event; nothing for no name or an event that does not exist.
void SignalEvent(const std::string& eventName);

// The registry values of the agent's own, beside "ENGINE" and "ActiveBase".
constexpr char kDataRootValue[] = "DataRoot";
constexpr char kResultsPageValue[] = "ResultsPage";
