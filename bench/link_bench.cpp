// How long a click on a Hyperlink control takes until the agent has read the request, against
// what the exchange itself costs (a bare mailbox write and PostMessage to the same agent window),
// and against the two ways a page would otherwise reach a program on the same machine: an
// HTTP/1.1 request and response over a kept-alive loopback connection, and a length-prefixed
// JSON message and its reply over a pipe, each to a helper process of its own. The control is
// hosted in Wine's atl host window, loaded from its stream; the click is BM_CLICK, the button's
// own mouse handling included, and the control's part from the button's notification on is
// timed on its own as well. Figures and ratios are printed with
// their targets; none decides the exit code.
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "agentlink/shared_section.h"
#include "atl_host.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "messages.h"
#include "tressel_type_library.h"

namespace {

using support::PumpMessages;

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpRounds = 200;
constexpr int kRounds = 2000;
constexpr DWORD kWaitMs = 5000;
constexpr double kBareTarget = 1.2;  // click / bare exchange, at most
constexpr double kHttpTarget = 0.5;  // click / loopback HTTP, at most
constexpr double kPipeTarget = 1.0;  // click / pipe, at most
constexpr const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);
constexpr int kLinkButtonId = 204;
constexpr char kJson[] = "{\"document\":7,\"searchSet\":3,\"query\":\"abc\",\"state\":false}";
// What the control leaves in the mailbox for document 7, search set 3 and the query abc.
constexpr unsigned char kRequest[] = {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                      0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61, 0x62, 0x63};

struct Figures {
    double medianUs = 0, meanUs = 0;
    int failures = 0;
};

// Times round kRounds times after a warm-up; round answers false when it failed.
Figures Measure(const std::function<bool()>& round) {
    Figures figures;
    std::vector<double> times;
    for (int i = 0; i < kWarmUpRounds + kRounds; ++i) {
        PumpMessages();
        const Clock::time_point start = Clock::now();
        const bool done = round();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (!done) ++figures.failures;
        if (i >= kWarmUpRounds) times.push_back(us);
    }
    std::sort(times.begin(), times.end());
    figures.medianUs = times[times.size() / 2];
    for (double us : times) figures.meanUs += us / times.size();
    return figures;
}

std::string BinFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/"));
}

// A helper process of link_bench_peer.exe; its standard input and output are pipes of ours.
class Peer {
public:
    explicit Peer(const std::string& arguments) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr, ourIn = nullptr, ourOut = nullptr;
        CreatePipe(&childIn, &ourIn, &inherit, 0);
        CreatePipe(&ourOut, &childOut, &inherit, 0);
        SetHandleInformation(ourIn, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(ourOut, HANDLE_FLAG_INHERIT, 0);
        toPeer_.reset(ourIn);
        fromPeer_.reset(ourOut);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started = {};
        std::string commandLine = "\"" + BinFolder() + "\\link_bench_peer.exe\" " + arguments;
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           BinFolder().c_str(), &startup, &started)) {
            process_.reset(started.hProcess);
            CloseHandle(started.hThread);
        }
        CloseHandle(childIn);
        CloseHandle(childOut);
    }
    ~Peer() {
        toPeer_.reset();
        fromPeer_.reset();
        if (process_ && WaitForSingleObject(process_.get(), 2000) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
    }
    explicit operator bool() const { return static_cast<bool>(process_); }
    bool Write(const void* bytes, DWORD size) const {
        DWORD written = 0;
        return WriteFile(toPeer_.get(), bytes, size, &written, nullptr) && written == size;
    }
    bool Read(void* into, DWORD size) const {
        for (DWORD got = 0; got < size;) {
            DWORD n = 0;
            if (!ReadFile(fromPeer_.get(), static_cast<char*>(into) + got, size - got, &n, nullptr) || n == 0)
                return false;
            got += n;
        }
        return true;
    }
    std::string ReadLine() const {
        std::string line;
        char c = 0;
        while (Read(&c, 1) && c != '\n') line += c;
        return line;
    }

private:
    KernelHandle process_, toPeer_, fromPeer_;
};

void AppendLong(std::vector<unsigned char>& bytes, unsigned long value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((value >> shift) & 0xFF);
}

void AppendText(std::vector<unsigned char>& bytes, const char* text) {
    AppendLong(bytes, static_cast<unsigned long>(std::strlen(text)));
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// The control's saved state: a link to document 7 of search set 3 found by abc.
ComPtr<IStream> LinkState() {
    std::vector<unsigned char> bytes;
    AppendLong(bytes, 0x00010000);
    AppendLong(bytes, 0);
    AppendLong(bytes, 0);
    AppendText(bytes, "Getting started");
    AppendText(bytes, "C:\\docs\\start.txt");
    AppendText(bytes, "abc");
    AppendLong(bytes, 7);
    AppendLong(bytes, 3);
    AppendLong(bytes, 0xFFFFFF);
    AppendLong(bytes, 0xFFFFFF);
    bytes.insert(bytes.end(), {0x00, 0x00});
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
    const LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

HWND FindLink(HWND top) {
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == kLinkButtonId) return child;
        if (HWND found = FindLink(child)) return found;
    }
    return nullptr;
}

bool ReceiveHttpResponse(SOCKET server, std::string& buffered) {
    char chunk[2048];
    std::size_t headerEnd;
    while ((headerEnd = buffered.find("\r\n\r\n")) == std::string::npos) {
        const int n = recv(server, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffered.append(chunk, n);
    }
    const std::size_t lengthAt = buffered.find("Content-Length: ");
    const std::size_t total =
        headerEnd + 4 +
        (lengthAt < headerEnd ? std::strtoul(buffered.c_str() + lengthAt + 16, nullptr, 10) : 0);
    while (buffered.size() < total) {
        const int n = recv(server, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffered.append(chunk, n);
    }
    const bool ok = buffered.compare(0, 15, "HTTP/1.1 200 OK") == 0;
    buffered.erase(0, total);
    return ok;
}

Figures MeasureHttp() {
    Peer peer("http");
    const unsigned short port =
        static_cast<unsigned short>(std::strtoul(peer.ReadLine().c_str(), nullptr, 10));
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    Figures figures;
    if (port && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const BOOL noDelay = TRUE;
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        const std::string request = "POST /document HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                    "application/json\r\nConnection: keep-alive\r\nContent-Length: " +
                                    std::to_string(sizeof kJson - 1) + "\r\n\r\n" + kJson;
        std::string buffered;
        figures = Measure([&] {
            return send(server, request.data(), int(request.size()), 0) == int(request.size()) &&
                   ReceiveHttpResponse(server, buffered);
        });
    } else {
        figures.failures = kRounds;
    }
    closesocket(server);
    WSACleanup();
    return figures;
}

Figures MeasurePipe() {
    Peer peer("pipe");
    std::vector<unsigned char> message(4 + sizeof kJson - 1);
    const unsigned long length = sizeof kJson - 1;
    std::memcpy(message.data(), &length, 4);
    std::memcpy(message.data() + 4, kJson, length);
    return Measure([&] {
        unsigned long replyLength = 0;
        char reply[256];
        return peer.Write(message.data(), DWORD(message.size())) && peer.Read(&replyLength, 4) &&
               replyLength < sizeof reply && peer.Read(reply, replyLength);
    });
}

void Print(const char* name, const Figures& figures) {
    std::printf("%-44s median %8.1f us   mean %8.1f us   failures %d of %d\n", name, figures.medianUs,
                figures.meanUs, figures.failures, kRounds);
}

void PrintRatio(const char* name, double ratio, double target) {
    std::printf("%-44s %6.2f   (target at most %.1f: %s)\n", name, ratio, target,
                ratio <= target ? "met" : "not met");
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    LoadedModule tressel(LoadLibraryA("TRESSEL.OCX"));
    auto getClassObject =
        tressel ? reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
                      reinterpret_cast<void*>(GetProcAddress(tressel.get(), "DllGetClassObject")))
                : nullptr;
    auto getSharedDate = tressel ? reinterpret_cast<GetSharedDateProc>(reinterpret_cast<void*>(
                                       GetProcAddress(tressel.get(), "GetSharedDate")))
                                 : nullptr;
    ComPtr<IUnknown> factory;
    DWORD cookie = 0;
    unsigned char* mailbox = nullptr;
    if (!getClassObject || !getSharedDate ||
        FAILED(getClassObject(kHyperlinkClsid, IID_IUnknown, factory.put_void())) ||
        FAILED(CoRegisterClassObject(kHyperlinkClsid, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie))) {
        std::fprintf(stderr, "TRESSEL.OCX does not serve the Hyperlink control\n");
        return 1;
    }
    getSharedDate(reinterpret_cast<void**>(&mailbox));
    if (FindWindowA(kAgentWindowClass, nullptr)) {
        std::fprintf(stderr, "an agent window is already there\n");
        return 1;
    }

    const std::string eventName = "LinkBenchRead_" + std::to_string(GetCurrentProcessId());
    KernelHandle read(CreateEventA(nullptr, FALSE, FALSE, eventName.c_str()));
    Figures click, notified, bare;
    {
        Peer agent("agent " + eventName);
        if (!agent || WaitForSingleObject(read.get(), kWaitMs) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "the bench agent did not start\n");
            return 1;
        }
        HWND agentWindow = FindWindowA(kAgentWindowClass, nullptr);

        fixtures::AtlHost atl;
        OwnedWindow top(CreateWindowExA(0, "STATIC", "Link bench", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
        OwnedWindow host(CreateWindowExA(0, "AtlAxWin", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 60, top.get(),
                                         nullptr, GetModuleHandleA("atl.dll"), nullptr));
        ComPtr<IUnknown> container;
        if (!atl.ready() || !host ||
            FAILED(atl.Create(kHyperlinkClsid, host.get(), LinkState().get(), container.put()))) {
            std::fprintf(stderr, "atl does not host the Hyperlink control\n");
            return 1;
        }
        PumpMessages();
        HWND link = FindLink(host.get());
        if (!link) {
            std::fprintf(stderr, "the control shows no link\n");
            return 1;
        }

        click = Measure([&] {
            SendMessageA(link, BM_CLICK, 0, 0);
            return WaitForSingleObject(read.get(), kWaitMs) == WAIT_OBJECT_0;
        });
        // The control's own part: the button's notification, without the button's mouse handling.
        notified = Measure([&] {
            SendMessageA(GetParent(link), WM_COMMAND, MAKEWPARAM(kLinkButtonId, BN_CLICKED), LPARAM(link));
            return WaitForSingleObject(read.get(), kWaitMs) == WAIT_OBJECT_0;
        });
        bare = Measure([&] {
            std::memcpy(mailbox, kRequest, sizeof kRequest);
            PostMessageA(agentWindow, WM_COMMAND, ID_AGENT_DOCUMENT, 0);
            return WaitForSingleObject(read.get(), kWaitMs) == WAIT_OBJECT_0;
        });
        container.reset();
        host.reset();
        PumpMessages();
        PostMessageA(agentWindow, WM_CLOSE, 0, 0);
    }
    const Figures http = MeasureHttp();
    const Figures pipe = MeasurePipe();
    CoRevokeClassObject(cookie);
    factory.reset();

    std::printf("One document request from a page to a local program, %d rounds each after %d to warm up:\n",
                kRounds, kWarmUpRounds);
    Print("link click to the agent having read it", click);
    Print("  of which the link's BN_CLICKED onwards", notified);
    Print("bare mailbox write and PostMessage", bare);
    Print("HTTP/1.1 over loopback TCP (keep-alive)", http);
    Print("length-prefixed JSON over a pipe", pipe);
    PrintRatio("click / bare exchange", click.medianUs / bare.medianUs, kBareTarget);
    std::printf("%-44s %6.2f\n", "BN_CLICKED onwards / bare exchange", notified.medianUs / bare.medianUs);
    PrintRatio("click / loopback HTTP", click.medianUs / http.medianUs, kHttpTarget);
    PrintRatio("click / pipe", click.medianUs / pipe.medianUs, kPipeTarget);
    OleUninitialize();
    return 0;
}
