#include "agentlink/agent_start.h"

#include "agentlink/agent_commands.h"

bool SendAgentCommand(HWND agent, unsigned command) {
    DWORD_PTR answer = 0;
    return ::SendMessageTimeoutA(agent, WM_COMMAND, command, 0, SMTO_ABORTIFHUNG, kAgentAnswerTimeoutMs,
                                 &answer) != 0;
}

bool RequestSearchAreas(HWND agent, unsigned char* mailbox, SearchAreas& areas) {
    ClearMailbox(mailbox);
    if (!SendAgentCommand(agent, ID_AGENT_GETAREAS)) return false;
    areas = ReadSearchAreas(mailbox);
    return true;
}

bool RequestCurrentQuery(HWND agent, unsigned char* mailbox, std::string& query) {
    ClearMailbox(mailbox);
    if (!SendAgentCommand(agent, ID_AGENT_GETQUERY)) return false;
    query = ReadCurrentQuery(mailbox);
    return true;
}
