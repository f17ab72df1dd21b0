// The plug-in's side of the bridge benchmark and its watch on the agent: a Search embed of
// "NPOVAX.dll" in the fake browser on the base given, and the event that the agent sets as each 102 arrives
// (TARVIK_AGENT_SEARCH_EVENT, created here under the name given). Lines on standard input:
//   search QUERY   the query put in the embed's line and Enter pressed in it, then as "wait",
//                  "arrived" followed by the milliseconds from Enter posted to the arrival
//   wait           answers "arrived" once the agent has had a 102 since the last answer,
//                  "timeout" when none comes within the bound
//   settle         answers "settled" once the agent has handled what it was sent before
//   quit           the embed destroyed, the program ends
// It answers "ready" once the embed's query line is up, and "failed WHY" when it cannot start.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "agentlink/agent_commands.h"
#include "fake_browser.h"
#include "figures.h"
#include "search_host.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/tressel_registration.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using namespace bench;
using namespace search_test;

namespace {

constexpr DWORD kArrivalBoundMs = 10000;
constexpr DWORD kQueryLineBoundMs = 10000;

void Answer(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Standard input read on a thread of its own, so that the embed's thread keeps running its
// messages while no line has come.
class InputLines {
public:
    InputLines() : m_ready(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        m_reader.reset(CreateThread(nullptr, 0, &InputLines::Read, this, 0, nullptr));
    }
    HANDLE ready() const { return m_ready.get(); }
    // The next line, if one has come; an empty string once the input is closed.
    bool Next(std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lines.empty()) return false;
        line = m_lines.front();
        m_lines.pop_front();
        if (!m_lines.empty()) SetEvent(m_ready.get());
        return true;
    }

private:
    static DWORD WINAPI Read(void* self) {
        auto* lines = static_cast<InputLines*>(self);
        HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        std::string pending;
        char chunk[512];
        DWORD got = 0;
        while (ReadFile(input, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            pending.append(chunk, got);
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                lines->Push(pending.substr(0, end));
        }
        lines->Push("");
        return 0;
    }
    void Push(std::string line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
        SetEvent(m_ready.get());
    }

    KernelHandle m_ready;
    KernelHandle m_reader;
    std::mutex m_mutex;
    std::deque<std::string> m_lines;
};

// Runs this thread's messages until the event is set; false when the time is up first.
bool PumpUntilSet(HANDLE event, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        const DWORD waited = GetTickCount() - start;
        if (timeoutMs != INFINITE && waited >= timeoutMs) return false;
        const DWORD left = timeoutMs == INFINITE ? INFINITE : timeoutMs - waited;
        if (MsgWaitForMultipleObjects(1, &event, FALSE, left, QS_ALLINPUT) == WAIT_OBJECT_0) return true;
    }
}

void Serve(InputLines& input, HANDLE arrived, HWND query) {
    for (;;) {
        PumpUntilSet(input.ready(), INFINITE);
        std::string line;
        while (input.Next(line)) {
            if (line.empty() || line == "quit") return;
            if (line == "settle") {
                // The agent's window answers once its thread is back in its queue.
                DWORD_PTR result = 0;
                const bool settled = SendMessageTimeoutA(FindWindowA(kAgentWindowClass, nullptr), WM_NULL, 0,
                                                         0, SMTO_NORMAL, kArrivalBoundMs, &result) != 0;
                Answer(settled ? "settled" : "timeout");
            } else if (line == "wait") {
                Answer(PumpUntilSet(arrived, kArrivalBoundMs) ? "arrived" : "timeout");
            } else if (line.rfind("search ", 0) == 0) {
                SetWindowTextA(query, line.substr(7).c_str());
                const LARGE_INTEGER entered = Now();
                PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
                if (!PumpUntilSet(arrived, kArrivalBoundMs)) {
                    Answer("timeout");
                    continue;
                }
                char figure[32];
                std::snprintf(figure, sizeof figure, "%.3f", Milliseconds(entered, Now()));
                Answer(std::string("arrived ") + figure);
            } else {
                Answer("failed unknown line " + line);
            }
        }
    }
}

int Run(const char* eventName, const char* base) {
    KernelHandle arrived(CreateEventA(nullptr, FALSE, FALSE, eventName));
    // The registration also enters the control in the category the container asks.
    fixtures::TresselRegistration registration;
    FakeBrowser browser("NPOVAX.dll");
    BrowserWindow window(640, 120);
    if (!arrived) {
        Answer("failed the arrival event could not be made");
        return 1;
    }
    if (FAILED(registration.result()) || !browser.started()) {
        Answer("failed NPOVAX.dll or TRESSEL.OCX did not start");
        return 1;
    }
    InputLines input;
    int result = 1;
    {
        PluginInstance instance(browser, {{"classid", kSearchClassText}, {"ActiveBase", base}});
        instance.SetWindow(&window.npWindow());
        HWND query = nullptr;
        if (!PumpUntil([&] { return (query = FindQueryLine(window.handle())) != nullptr; },
                       kQueryLineBoundMs)) {
            Answer("failed the Search embed showed no query line");
        } else {
            Answer("ready");
            Serve(input, arrived.get(), query);
            result = instance.Destroy() == NPERR_NO_ERROR ? 0 : 1;
        }
        PumpMessages();
    }
    return browser.Shutdown() == NPERR_NO_ERROR ? result : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bridge_bench_plugin EVENT BASE\n");
        return 2;
    }
    if (FAILED(OleInitialize(nullptr))) {
        Answer("failed OLE did not start");
        return 1;
    }
    const int result = Run(argv[1], argv[2]);
    OleUninitialize();
    return result;
}
