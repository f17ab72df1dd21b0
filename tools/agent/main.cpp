// The substitute search agent: one window of the agent's class, the mailbox of TRESSEL.OCX,
// and the ready event that a starting control waits for.
#include "agentlink/agent_commands.h"
#include "framework/core/handles.h"
#include "agentlink/shared_section.h"
#include "tools/agent/agent_settings.h"
#include "tools/agent/agent_window.h"
#include "tools/agent/command_log.h"
#include "tools/agent/mailbox_module.h"

#include <string>

namespace {

// Held by the one agent of the session from before its window exists until it ends.
constexpr char kSingleAgentMutex[] = "Local\\OVTarvikAgent_V1";
// How long a second start waits for the running agent's window, or for it to end.
constexpr DWORD kHandOverMs = 5000;

std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

int Refuse(const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), "Orvanta Search Agent (substitute)", MB_OK | MB_ICONERROR);
    return 1;
}

bool Owns(DWORD wait) { return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED; }

// True when this start is the session's agent. Otherwise another agent holds the mutex: this
// start brings that agent's window forward once it exists and ends, unless the other agent
// ends first.
bool BecomeTheAgent(HANDLE single) {
    if (!single || Owns(WaitForSingleObject(single, 0))) return true;
    DWORD start = GetTickCount();
    do {
        if (HWND running = FindWindowA(kAgentWindowClass, nullptr)) {
            SetForegroundWindow(running);
            return false;
        }
        if (Owns(WaitForSingleObject(single, 20))) return true;
    } while (GetTickCount() - start < kHandOverMs);
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    std::string folder = ProgramFolder();
    AgentSettings settings = LoadAgentSettings(folder);
    CommandLog(settings.commandLog).Launched(GetCurrentProcessId());
    KernelHandle single(CreateMutexA(nullptr, FALSE, kSingleAgentMutex));
    if (!BecomeTheAgent(single.get())) return 0;
    // An agent still getting ready (loading its index, say) has no window yet.
    PassGate(settings.startGate);

    MailboxModule mailboxModule = ChooseMailboxModule(folder);
    LoadedModule module(LoadLibraryA(mailboxModule.path.c_str()));
    auto getSharedDate = module ? reinterpret_cast<GetSharedDateProc>(
                                      reinterpret_cast<void*>(GetProcAddress(module.get(), "GetSharedDate")))
                                : nullptr;
    void* mailbox = nullptr;
    if (!getSharedDate || getSharedDate(&mailbox) != 0 || !mailbox)
        return Refuse(mailboxModule.path + " cannot be loaded.");

    // A previous agent may have left the event set; it is set again once this one is ready.
    KernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, kAgentEventName));
    if (ready) ResetEvent(ready.get());

    unsigned readyDelayMs = settings.readyDelayMs;
    const std::string exitGate = settings.exitGate;
    AgentWindow window(std::move(settings), MailboxModuleLine(mailboxModule),
                       static_cast<unsigned char*>(mailbox));
    if (!window.Create(instance, show)) return Refuse("The agent's window cannot be created.");
    window.SignalReady(ready.get(), readyDelayMs);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (ready) ResetEvent(ready.get());
    // An agent still writing its files after its window closed holds its program and TRESSEL.OCX.
    PassGate(exitGate);
    return 0;
}
