// A loopback HTTP bridge to the agent, as desktop programs serve web pages: an HTTP/1.1 server on
// a port of 127.0.0.1 (written to standard output) that takes each POST body as one of the
// native messaging host's requests, with the page's Origin header as its origin, answers it
// through the host's own session (for "search": the mailbox written and 102 posted) and sends
// the session's answer back with the page's origin allowed. Connections are kept alive, several
// at a time; the program ends when its standard input closes.
#include <winsock2.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loopback_listener.h"
#include "nativehost/host_session.h"
#include "nativehost/json.h"

namespace {

struct Connection {
    SOCKET socket;
    std::string buffered;
};

// The value of a header, by its name in lower case; empty when it is not there.
std::string Header(const std::string& head, const std::string& name) {
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return std::string();
    std::size_t from = at + 3 + name.size();
    while (from < head.size() && head[from] == ' ') ++from;
    return head.substr(from, head.find("\r\n", from) - from);
}

std::string Response(const char* status, const std::string& origin, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: application/json\r\n" +
           "Access-Control-Allow-Origin: " + (origin.empty() ? "*" : origin) +
           "\r\nAccess-Control-Allow-Methods: POST\r\nAccess-Control-Allow-Headers: Content-Type\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
}

std::string Answer(CHostSession& session, const std::string& head, const std::string& body) {
    const std::string origin = Header(head, "origin");
    if (head.rfind("OPTIONS ", 0) == 0) return Response("204 No Content", origin, "");
    JsonValue request;
    if (!ParseJson(body, request) || request.kind() != JsonValue::Kind::Object)
        return Response("400 Bad Request", origin, "{}");
    request.Set("origin", JsonValue::String(origin));
    return Response("200 OK", origin, session.Answer(WriteJson(request)));
}

// Answers every complete request buffered on the connection; false once the peer has gone.
bool Serve(CHostSession& session, Connection& connection) {
    char chunk[4096];
    const int n = recv(connection.socket, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    connection.buffered.append(chunk, n);
    for (;;) {
        const std::size_t headEnd = connection.buffered.find("\r\n\r\n");
        if (headEnd == std::string::npos) return true;
        const std::string head = connection.buffered.substr(0, headEnd + 2);
        const std::size_t total =
            headEnd + 4 + std::strtoul(Header(head, "content-length").c_str(), nullptr, 10);
        if (connection.buffered.size() < total) return true;
        const std::string response =
            Answer(session, head, connection.buffered.substr(headEnd + 4, total - headEnd - 4));
        connection.buffered.erase(0, total);
        send(connection.socket, response.data(), static_cast<int>(response.size()), 0);
    }
}

// Ends the process once standard input closes, so that the benchmark's end ends the server.
DWORD WINAPI WatchInput(void*) {
    char byte;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {}
    ExitProcess(0);
}

}  // namespace

int main() {
    unsigned short port = 0;
    SOCKET listener = ListenOnLoopback(8, &port);
    if (listener == INVALID_SOCKET) return 3;
    CHostSession session;
    CloseHandle(CreateThread(nullptr, 0, WatchInput, nullptr, 0, nullptr));
    std::printf("%u\n", port);
    std::fflush(stdout);
    std::vector<Connection> connections;
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        for (const Connection& c : connections) FD_SET(c.socket, &readable);
        if (select(0, &readable, nullptr, nullptr, nullptr) == SOCKET_ERROR) return 3;
        if (FD_ISSET(listener, &readable)) {
            SOCKET peer = AcceptWithoutDelay(listener);
            connections.push_back({peer, std::string()});
        }
        for (std::size_t i = connections.size(); i-- > 0;)
            if (FD_ISSET(connections[i].socket, &readable) && !Serve(session, connections[i])) {
                closesocket(connections[i].socket);
                connections.erase(connections.begin() + i);
            }
    }
}
