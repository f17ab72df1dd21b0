// How long a click on a Hyperlink control takes until the agent holds the request, against what
// the exchange itself costs (a bare mailbox write and PostMessage to the same agent window), and
// against the two ways a page would otherwise reach a program on the same machine: an HTTP/1.1
// request over a kept-alive loopback connection, and a length-prefixed JSON message over a pipe
// (both sides reading through a buffer), each to a helper process of its own. Every round ends
// where the helper has read the request: the helper reads the machine's performance counter
// there (read_stamp.h), so what this thread does after sending counts on no side; the round then
// waits for the helper's event or reply before the next one starts.
//
// The control is hosted in Wine's atl host window, loaded from its stream. The click is timed
// from a real mouse press: the button going down and up through SendInput over the link, the
// system's routing of the input included. Two shorter cases split it: the same button-down and
// button-up posted to the link (the link's own mouse handling onwards), and the link's BN_CLICKED
// sent to the control (the control's own part onwards). The least that any window under the mouse
// costs is timed too: a plain child window of the same page window that writes the mailbox and
// posts the command when the button comes up over it, pressed with the mouse and with posted
// button messages. Every cycle runs every case once, each
// cycle starting at the next case, so that the machine's changing speed falls on all of them
// alike; each case waits for its answer the same way, running this thread's messages meanwhile.
// Medians are printed with their spread (p25-p75) and the ratios with their targets; none decides
// the exit code, which says only whether the cases could be measured.
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "agentlink/agent_commands.h"
#include "agentlink/mailbox_protocol.h"
#include "agentlink/shared_section.h"
#include "atl_host.h"
#include "figures.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "messages.h"
#include "pipe_reader.h"
#include "read_stamp.h"
#include "tressel_type_library.h"

using namespace bench;

namespace {

using support::PumpMessages;

constexpr int kWarmUpCycles = 200;
constexpr int kCycles = 2000;
constexpr DWORD kWaitMs = 5000;
// Click from the mouse press over the bare exchange, at most; the same bounds are shown over a
// plain window's press, the least that the system's mouse input costs any window.
constexpr double kBareTarget = 2.0;
constexpr double kBareAim = 1.5;
constexpr double kHttpTarget = 0.5;  // click / loopback HTTP, at most
constexpr double kPipeTarget = 1.0;  // click / pipe, at most
constexpr const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);
constexpr int kLinkButtonId = 204;
constexpr char kJson[] = "{\"document\":7,\"searchSet\":3,\"query\":\"abc\",\"state\":false}";
// What the control sends for its link: document 7 of search set 3, found by abc.
const DocumentRequestContents kRequest{3, {{7, "abc"}}};

// One side of the comparison: what a round does (false when it failed), what comes before it
// outside the clock (or nothing), and its times.
struct Case {
    Case(const char* label, std::function<bool()> round, std::function<void()> prepare = {})
        : label(label), round(std::move(round)), prepare(std::move(prepare)) {}

    const char* label;
    std::function<bool()> round;
    std::function<void()> prepare;
    std::vector<double> times;  // microseconds, one per measured cycle
    int failures = 0;
};

// Every case once per cycle, the first case of a cycle moving on by one each cycle; each round
// is timed from its start to the peer's reading of the clock as it held the request.
void RunInterleaved(std::vector<Case>& cases, ReadStamp& stamp) {
    for (int cycle = 0; cycle < kWarmUpCycles + kCycles; ++cycle)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            Case& c = cases[(cycle + i) % cases.size()];
            if (c.prepare) c.prepare();
            PumpMessages();
            stamp.Clear();
            LARGE_INTEGER start;
            QueryPerformanceCounter(&start);
            const bool done = c.round() && stamp.Reading() != 0;
            const double us = 1000 * Milliseconds(stamp.Reading() - start.QuadPart);
            if (cycle < kWarmUpCycles) continue;
            if (!done) ++c.failures;
            c.times.push_back(us);
        }
}

// Until the event is set, running this thread's messages as they come.
bool AwaitEvent(HANDLE event) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kWaitMs) return false;
        const DWORD woken = MsgWaitForMultipleObjects(1, &event, FALSE, kWaitMs - waited, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken != WAIT_OBJECT_0 + 1) return false;
        PumpMessages();
    }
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
        reader_ = PipeReader(ourOut);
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
    PipeReader& reader() { return reader_; }

private:
    KernelHandle process_, toPeer_, fromPeer_;
    PipeReader reader_{nullptr};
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

// A kept-alive connection to the HTTP peer, with the one request it sends each round.
class HttpClient {
public:
    explicit HttpClient(Peer& peer) {
        const auto port =
            static_cast<unsigned short>(std::strtoul(peer.reader().ReadLine().c_str(), nullptr, 10));
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
        started_ = true;
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = port && connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const BOOL noDelay = TRUE;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                   sizeof noDelay);
        request_ = "POST /document HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                   "Connection: keep-alive\r\nContent-Length: " +
                   std::to_string(sizeof kJson - 1) + "\r\n\r\n" + kJson;
    }
    ~HttpClient() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        if (started_) WSACleanup();
    }
    bool Exchange() {
        return connected_ &&
               send(socket_, request_.data(), int(request_.size()), 0) == int(request_.size()) &&
               ReceiveHttpResponse(socket_, buffered_);
    }

private:
    bool started_ = false, connected_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    std::string request_, buffered_;
};

std::vector<unsigned char> PipeMessage() {
    std::vector<unsigned char> message(4 + sizeof kJson - 1);
    const unsigned long length = sizeof kJson - 1;
    std::memcpy(message.data(), &length, 4);
    std::memcpy(message.data() + 4, kJson, length);
    return message;
}

bool PipeExchange(Peer& peer, const std::vector<unsigned char>& message) {
    unsigned long replyLength = 0;
    char reply[256];
    return peer.Write(message.data(), DWORD(message.size())) && peer.reader().Read(&replyLength, 4) &&
           replyLength < sizeof reply && peer.reader().Read(reply, replyLength);
}

// The left button going down and up where the cursor is, as the mouse sends it.
bool PressMouseButton() {
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, clicks, sizeof(INPUT)) == 2;
}

// Two places on the link, apart by more than a double click's rectangle, so that presses made
// one after the other are single clicks, as a user's click on a link is.
struct PressPlaces {
    POINT places[2];
    int next = 0;
    void MoveCursor() {
        const POINT& at = places[next];
        next = 1 - next;
        SetCursorPos(at.x, at.y);
    }
};

PressPlaces PlacesOn(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    PressPlaces places{{{client.right / 4, client.bottom / 2}, {client.right * 3 / 4, client.bottom / 2}}};
    MapWindowPoints(window, nullptr, places.places, 2);
    return places;
}

bool AreUnder(const PressPlaces& places, HWND window) {
    return WindowFromPoint(places.places[0]) == window && WindowFromPoint(places.places[1]) == window;
}

// The plain window's exchange: what the bare case does, when the button comes up over it.
unsigned char* g_mailbox = nullptr;
HWND g_agentWindow = nullptr;

void PostBareRequest() {
    WriteDocumentRequest(g_mailbox, kRequest);
    PostMessageA(g_agentWindow, WM_COMMAND, ID_AGENT_DOCUMENT, 0);
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP) {
        PostBareRequest();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

OwnedWindow PlainWindow(HWND parent, int y) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "LinkBenchPlain";
    RegisterClassA(&windowClass);
    return OwnedWindow(CreateWindowExA(0, "LinkBenchPlain", "", WS_CHILD | WS_VISIBLE, 0, y, 300, 30, parent,
                                       nullptr, GetModuleHandleA(nullptr), nullptr));
}

// Where a posted press lands: the link's middle, in its client coordinates.
LPARAM MiddleOf(HWND link) {
    RECT client = {};
    GetClientRect(link, &client);
    return MAKELPARAM(client.right / 2, client.bottom / 2);
}

// Ratios of two cases, cycle by cycle: both sides of each ratio ran in the same cycle.
std::vector<double> RatiosOf(const Case& over, const Case& under) {
    return RatiosPerCycle(over.times, under.times);
}

double Median(const Case& c) { return SpreadOf(c.times).median; }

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
    g_mailbox = mailbox;
    if (FindWindowA(kAgentWindowClass, nullptr)) {
        std::fprintf(stderr, "an agent window is already there\n");
        return 1;
    }

    const std::string eventName = "LinkBenchRead_" + std::to_string(GetCurrentProcessId());
    KernelHandle read(CreateEventA(nullptr, FALSE, FALSE, eventName.c_str()));
    const std::string stampName = "LinkBenchStamp_" + std::to_string(GetCurrentProcessId());
    ReadStamp stamp = ReadStamp::Make(stampName);
    if (!stamp.ready()) {
        std::fprintf(stderr, "no section for the peers' clock readings\n");
        return 1;
    }
    Peer agent("agent " + eventName + " " + stampName);
    if (!agent || WaitForSingleObject(read.get(), kWaitMs) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the bench agent did not start\n");
        return 1;
    }
    HWND agentWindow = FindWindowA(kAgentWindowClass, nullptr);
    g_agentWindow = agentWindow;
    Peer httpPeer("http " + stampName);
    Peer pipePeer("pipe " + stampName);
    HttpClient http(httpPeer);
    const std::vector<unsigned char> pipeMessage = PipeMessage();

    fixtures::AtlHost atl;
    OwnedWindow top(CreateWindowExA(WS_EX_TOPMOST, "STATIC", "Link bench", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                                    90, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    OwnedWindow host(CreateWindowExA(0, "AtlAxWin", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 60, top.get(),
                                     nullptr, GetModuleHandleA("atl.dll"), nullptr));
    ComPtr<IUnknown> container;
    if (!atl.ready() || !host ||
        FAILED(atl.Create(kHyperlinkClsid, host.get(), LinkState().get(), container.put()))) {
        std::fprintf(stderr, "atl does not host the Hyperlink control\n");
        return 1;
    }
    SetForegroundWindow(top.get());
    PumpMessages();
    HWND link = FindLink(host.get());
    if (!link) {
        std::fprintf(stderr, "the control shows no link\n");
        return 1;
    }
    OwnedWindow plain = PlainWindow(top.get(), 60);
    PressPlaces places = PlacesOn(link);
    PressPlaces plainPlaces = PlacesOn(plain.get());
    if (!AreUnder(places, link) || !AreUnder(plainPlaces, plain.get())) {
        std::fprintf(stderr, "the windows are not under the places the mouse presses\n");
        return 1;
    }
    const LPARAM middle = MiddleOf(link);

    std::vector<Case> cases;
    // The cursor moves to the press's place before the clock starts, and the pump runs the move.
    cases.push_back({"mouse press and release (SendInput) over the link",
                     [&] { return PressMouseButton() && AwaitEvent(read.get()); },
                     [&] { places.MoveCursor(); }});
    cases.push_back({"button-down and button-up posted to the link", [&] {
                         PostMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, middle);
                         PostMessageA(link, WM_LBUTTONUP, 0, middle);
                         return AwaitEvent(read.get());
                     }});
    cases.push_back({"the link's BN_CLICKED sent to the control", [&] {
                         SendMessageA(GetParent(link), WM_COMMAND, MAKEWPARAM(kLinkButtonId, BN_CLICKED),
                                      LPARAM(link));
                         return AwaitEvent(read.get());
                     }});
    cases.push_back({"mouse press and release over a plain window that posts",
                     [&] { return PressMouseButton() && AwaitEvent(read.get()); },
                     [&] { plainPlaces.MoveCursor(); }});
    cases.push_back({"button-down and button-up posted to the plain window", [&] {
                         PostMessageA(plain.get(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
                         PostMessageA(plain.get(), WM_LBUTTONUP, 0, 0);
                         return AwaitEvent(read.get());
                     }});
    cases.push_back({"bare mailbox write and PostMessage", [&] {
                         PostBareRequest();
                         return AwaitEvent(read.get());
                     }});
    cases.push_back({"HTTP/1.1 request over loopback (keep-alive)", [&] { return http.Exchange(); }});
    cases.push_back(
        {"length-prefixed JSON over a pipe (buffered)", [&] { return PipeExchange(pipePeer, pipeMessage); }});
    RunInterleaved(cases, stamp);

    container.reset();
    host.reset();
    PumpMessages();
    PostMessageA(agentWindow, WM_CLOSE, 0, 0);
    CoRevokeClassObject(cookie);
    factory.reset();

    const Case &press = cases[0], &posted = cases[1], &notified = cases[2], &plainPress = cases[3],
               &plainPosted = cases[4], &bare = cases[5], &httpCase = cases[6], &pipeCase = cases[7];
    std::printf(
        "One document request from a page to a local program, timed until the program holds it, %d cycles "
        "after %d to warm up; each cycle runs every case once, in turn:\n",
        kCycles, kWarmUpCycles);
    for (const Case& c : cases) PrintStage(c.label, c.times, kUs, "failures " + std::to_string(c.failures));
    std::printf("Stages of the click from the mouse press (differences of the medians above):\n");
    PrintStage("the system's input routing: hit test, parent notes, cursor", Median(press) - Median(posted),
               kUs);
    PrintStage("the queue's two button messages (to the plain window)", Median(plainPosted) - Median(bare),
               kUs);
    PrintStage("the link's own press and release up to its BN_CLICKED",
               Median(posted) - Median(notified) - (Median(plainPosted) - Median(bare)), kUs);
    PrintStage("the control's part: BN_CLICKED to the command posted", Median(notified) - Median(bare), kUs);
    PrintStage("the exchange: mailbox write, PostMessage, the agent's read", Median(bare), kUs);
    PrintStage("beside them, a plain window's press over the bare exchange",
               Median(plainPress) - Median(bare), kUs);
    std::printf("Ratios, cycle by cycle:\n");
    PrintRatio("click from the mouse press / bare exchange", RatiosOf(press, bare), kBareTarget, kBareAim);
    PrintRatio("plain window's press / bare exchange (no window does less)", RatiosOf(plainPress, bare));
    PrintRatio("click from the mouse press / plain window's press", RatiosOf(press, plainPress), kBareTarget,
               kBareAim);
    PrintRatio("button-down and button-up posted / bare exchange", RatiosOf(posted, bare));
    PrintRatio("button-down and button-up posted: link / plain window", RatiosOf(posted, plainPosted));
    PrintRatio("BN_CLICKED sent / bare exchange", RatiosOf(notified, bare));
    PrintRatio("click from the mouse press / loopback HTTP", RatiosOf(press, httpCase), kHttpTarget);
    PrintRatio("click from the mouse press / pipe", RatiosOf(press, pipeCase), kPipeTarget);
    OleUninitialize();
    int failures = 0;
    for (const Case& c : cases) failures += c.failures;
    return failures == 0 ? 0 : 1;
}
