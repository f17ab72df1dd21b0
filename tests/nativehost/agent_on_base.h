// The substitute agent as the host's tests need it: on the base "AntiVirus" (areas Docs and Mail,
// beside "Library" with Books) of a data root of its own, found through "ENGINE", logging every
// command, as is every agent started while the object lives; the agent key is put back after.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/fixtures/agent_driver.h"

namespace host_test {

using agent_driver::LoggedCommand;

inline constexpr unsigned kSentinel = 9999;  // a command the agent logs as unknown

class AgentOnBase {
public:
    explicit AgentOnBase(agent_driver::AgentSwitches switches = {})
        : log_(root_.PathOf("commands.log")), switches_(WithLog(switches, log_)) {
        agent_driver::EndRunningAgents();
        root_.MakeFolder("AntiVirus\\Docs");
        root_.MakeFolder("AntiVirus\\Mail");
        root_.MakeFolder("Library\\Books");
        registry_.Set("ENGINE", agent_driver::AgentExecutable());
        registry_.Set("DataRoot", root_.Path());
        registry_.Set("ActiveBase", "AntiVirus");
        registry_.Set("ResultsPage", root_.PathOf("results.htm"));
        agent_ = agent_driver::AgentProcess::Start();
    }
    ~AgentOnBase() { agent_driver::EndRunningAgents(); }

    bool running() const { return static_cast<bool>(agent_); }
    agent_driver::AgentRegistryGuard& registry() { return registry_; }
    agent_driver::CommandLogContents Log() const { return agent_driver::ReadCommandLog(log_); }

    // Every command handled until a sentinel posted now to the one agent window, without it.
    std::vector<LoggedCommand> CommandsBeforeNow(std::size_t expected) const {
        const std::vector<HWND> windows = agent_driver::AgentWindows();
        if (windows.size() != 1) return {};
        PostMessageA(windows[0], WM_COMMAND, kSentinel, 0);
        std::vector<LoggedCommand> commands = agent_driver::WaitForCommands(log_, expected + 1).commands;
        if (!commands.empty() && commands.back().identifier == kSentinel) commands.pop_back();
        return commands;
    }

private:
    static agent_driver::AgentSwitches WithLog(agent_driver::AgentSwitches switches, const std::string& log) {
        switches.commandLog = log;
        return switches;
    }

    agent_driver::TempFolder root_;
    agent_driver::AgentRegistryGuard registry_;
    std::string log_;
    agent_driver::ScopedAgentSwitches switches_;
    agent_driver::AgentProcess agent_;
};

inline std::vector<unsigned> Identifiers(const std::vector<LoggedCommand>& commands) {
    std::vector<unsigned> identifiers;
    for (const LoggedCommand& command : commands) identifiers.push_back(command.identifier);
    return identifiers;
}

}  // namespace host_test
