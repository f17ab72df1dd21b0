#include "tools/agent/agent_settings.h"

#include "agentlink/agent_commands.h"
#include "agentlink/agent_registry.h"
#include "framework/core/handles.h"

#include <cstdlib>

namespace {

std::string Environment(const char* name) {
    char buffer[8192];
    DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

bool Switch(const char* name) {
    std::string value = Environment(name);
    return !value.empty() && value != "0";
}

unsigned Milliseconds(const char* name) {
    return static_cast<unsigned>(std::strtoul(Environment(name).c_str(), nullptr, 10));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pairs of hexadecimal digits; blanks between bytes are allowed.
std::vector<unsigned char> ParseHexBytes(const std::string& text) {
    std::vector<unsigned char> bytes;
    int high = -1;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace

AgentSettings LoadAgentSettings(const std::string& programFolder) {
    AgentSettings settings;
    RegistryKey key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAgentRegistryKey, 0, KEY_READ, key.put());
    settings.activeBaseSet = ReadAgentString(key.get(), kActiveBaseValue, settings.activeBase);
    if (!ReadAgentString(key.get(), kDataRootValue, settings.dataRoot) || settings.dataRoot.empty())
        settings.dataRoot = programFolder + "\\bases";
    if (!ReadAgentString(key.get(), kResultsPageValue, settings.resultsPage) || settings.resultsPage.empty())
        settings.resultsPage = programFolder + "\\tarvik_results.htm";

    settings.commandLog = Environment("TARVIK_AGENT_LOG");
    settings.ignoreClose = Switch("TARVIK_AGENT_IGNORE_CLOSE");
    settings.readyDelayMs = Milliseconds("TARVIK_AGENT_READY_DELAY_MS");
    std::string reply = Environment("TARVIK_AGENT_AREAS_REPLY");
    settings.areasReplyGiven = !reply.empty();
    settings.areasReply = ParseHexBytes(reply);
    settings.startGate = Environment("TARVIK_AGENT_START_GATE");
    settings.answerDelayMs = Milliseconds("TARVIK_AGENT_ANSWER_DELAY_MS");
    settings.answerGate = Environment("TARVIK_AGENT_ANSWER_GATE");
    settings.exitGate = Environment("TARVIK_AGENT_EXIT_GATE");
    settings.searchEvent = Environment("TARVIK_AGENT_SEARCH_EVENT");
    if (!Environment("TARVIK_AGENT_REPORT_DELAY_MS").empty())
        settings.reportDelayMs = Milliseconds("TARVIK_AGENT_REPORT_DELAY_MS");
    settings.reportGate = Environment("TARVIK_AGENT_REPORT_GATE");
    return settings;
}

void PassGate(const std::string& eventName) {
    if (eventName.empty()) return;
    KernelHandle gate(OpenEventA(SYNCHRONIZE, FALSE, eventName.c_str()));
    if (gate) WaitForSingleObject(gate.get(), INFINITE);
}

void SignalEvent(const std::string& eventName) {
    if (eventName.empty()) return;
    KernelHandle event(OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName.c_str()));
    if (event) SetEvent(event.get());
}
