// The other side of the link benchmark, a program of its own in one of three roles; in each it
// takes the time into the benchmark's stamp section STAMP as soon as it holds a request:
//   agent EVENT STAMP   a window of the agent's class that, for each document command, reads the
//                       request from TRESSEL.OCX's mailbox and sets the event
//   http STAMP          an HTTP/1.1 server on a loopback port (written to stdout), answering each
//                       request of a kept-alive connection
//   pipe STAMP          a reader of length-prefixed JSON messages on stdin (buffered: a message
//                       that arrives in one piece costs one read), answering each on stdout
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"
#include "agentlink/shared_section.h"
#include "loopback_listener.h"
#include "pipe_reader.h"
#include "read_stamp.h"

namespace {

constexpr char kReply[] = "{\"posted\":true}";

unsigned char* g_mailbox = nullptr;
HANDLE g_read = nullptr;
DocumentRequestContents g_request;
ReadStamp* g_stamp = nullptr;

LRESULT CALLBACK AgentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && (wParam == ID_AGENT_DOCUMENT || wParam == ID_AGENT_DOCUMENT_STATE)) {
        // Read out of the mailbox before the next writer, as the agent reads it; a request that
        // cannot be read is never held, and its round fails.
        try {
            g_request = ReadDocumentRequest(g_mailbox);
        } catch (const CException_HRESULT&) {
            return 0;
        }
        g_stamp->TakeNow();
        SetEvent(g_read);
        return 0;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunAgent(const char* eventName, ReadStamp& stamp) {
    g_stamp = &stamp;
    HMODULE tressel = LoadLibraryA("TRESSEL.OCX");
    auto getSharedDate = tressel ? reinterpret_cast<GetSharedDateProc>(
                                       reinterpret_cast<void*>(GetProcAddress(tressel, "GetSharedDate")))
                                 : nullptr;
    if (!getSharedDate) return 3;
    getSharedDate(reinterpret_cast<void**>(&g_mailbox));
    g_read = OpenEventA(EVENT_ALL_ACCESS, FALSE, eventName);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = AgentProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kAgentWindowClass;
    RegisterClassA(&windowClass);
    if (!g_read || !CreateWindowExA(0, kAgentWindowClass, "Link bench agent", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr))
        return 3;
    SetEvent(g_read);  // ready
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

int RunHttp(ReadStamp& stamp) {
    unsigned short port = 0;
    SOCKET listener = ListenOnLoopback(1, &port);
    if (listener == INVALID_SOCKET) return 3;
    std::printf("%u\n", port);
    std::fflush(stdout);
    SOCKET peer = AcceptWithoutDelay(listener);
    std::string buffered;
    char chunk[4096];
    for (;;) {
        std::size_t headerEnd;
        while ((headerEnd = buffered.find("\r\n\r\n")) == std::string::npos) {
            const int n = recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0) return 0;
            buffered.append(chunk, n);
        }
        const std::size_t lengthAt = buffered.find("Content-Length: ");
        const std::size_t bodyLength =
            lengthAt < headerEnd ? std::strtoul(buffered.c_str() + lengthAt + 16, nullptr, 10) : 0;
        const std::size_t total = headerEnd + 4 + bodyLength;
        while (buffered.size() < total) {
            const int n = recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0) return 0;
            buffered.append(chunk, n);
        }
        buffered.erase(0, total);
        stamp.TakeNow();
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(sizeof kReply - 1) +
                                     "\r\nConnection: keep-alive\r\n\r\n" + kReply;
        send(peer, response.data(), int(response.size()), 0);
    }
}

int RunPipe(ReadStamp& stamp) {
    PipeReader in(GetStdHandle(STD_INPUT_HANDLE));
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string message;
    for (;;) {
        unsigned long length = 0;
        if (!in.Read(&length, 4)) return 0;
        message.resize(length);
        if (!in.Read(message.data(), length)) return 0;
        stamp.TakeNow();
        char reply[4 + sizeof kReply];
        const unsigned long replyLength = sizeof kReply - 1;
        std::memcpy(reply, &replyLength, 4);
        std::memcpy(reply + 4, kReply, replyLength);
        DWORD written = 0;
        WriteFile(out, reply, 4 + replyLength, &written, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: link_bench_peer agent EVENT STAMP | http STAMP | pipe STAMP\n";
    if (argc < 3) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    ReadStamp stamp = ReadStamp::Open(argv[argc - 1]);
    if (!stamp.ready()) return 3;
    if (argc == 4 && std::strcmp(argv[1], "agent") == 0) return RunAgent(argv[2], stamp);
    if (argc == 3 && std::strcmp(argv[1], "http") == 0) return RunHttp(stamp);
    if (argc == 3 && std::strcmp(argv[1], "pipe") == 0) return RunPipe(stamp);
    std::fprintf(stderr, "%s", usage);
    return 2;
}
