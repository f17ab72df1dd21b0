#include "agent_exchanges.h"

#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"

#include <chrono>

namespace bench {

namespace {

template <class Read>
double Exchange(HWND agent, unsigned char* mailbox, UINT message, WPARAM command, Read read) {
    const auto start = std::chrono::steady_clock::now();
    ClearMailbox(mailbox);
    SendMessageA(agent, message, command, 0);
    read(mailbox);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double AreasExchange(HWND agent, unsigned char* mailbox) {
    return Exchange(agent, mailbox, WM_COMMAND, ID_AGENT_GETAREAS, ReadSearchAreas);
}

double QueryExchange(HWND agent, unsigned char* mailbox) {
    return Exchange(agent, mailbox, WM_COMMAND, ID_AGENT_GETQUERY, ReadCurrentQuery);
}

double BareExchange(HWND agent, unsigned char* mailbox) {
    return Exchange(agent, mailbox, WM_NULL, 0, ReadCurrentQuery);
}

}  // namespace bench
