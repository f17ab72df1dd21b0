// The exchanges with the agent that the benchmarks time, each made as a control makes it: the
// mailbox cleared, one message sent to the agent's window, the answer read. Each answers its
// time in milliseconds.
#pragma once

#include <windows.h>

namespace bench {

double AreasExchange(HWND agent, unsigned char* mailbox);  // 104, the area list read
double QueryExchange(HWND agent, unsigned char* mailbox);  // 2002, the current query read
// WM_NULL, which the agent answers without work, the mailbox read as for 2002.
double BareExchange(HWND agent, unsigned char* mailbox);

}  // namespace bench
