// The benchmarks' loopback HTTP servers: Winsock started and a listening socket on a free port of
// 127.0.0.1, and each accepted connection sending without delay, as a bridge answering small
// requests would.
#pragma once

#include <winsock2.h>

// INVALID_SOCKET when Winsock, the socket, the bind or the listen fails; else the port in *port.
SOCKET ListenOnLoopback(int backlog, unsigned short* port);

// The next connection, with TCP_NODELAY set.
SOCKET AcceptWithoutDelay(SOCKET listener);
