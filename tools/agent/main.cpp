// The substitute search agent: one window of the agent's class, the mailbox of TRESSEL.OCX,
// and the ready event that a starting control waits for.
#include "agentlink/agent_commands.h"
#include "framework/core/handles.h"
#include "agentlink/shared_section.h"
#include "tools/agent/agent_settings.h"
#include "tools/agent/agent_window.h"

#include <string>

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

int Refuse(const char* text) {
    MessageBoxA(nullptr, text, "Orvanta Search Agent (substitute)", MB_OK | MB_ICONERROR);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // One agent at a time: a second start hands over to the running one.
    if (HWND running = FindWindowA(kAgentWindowClass, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }

    std::string folder = ProgramFolder();
    LoadedModule module(LoadLibraryA((folder + "\\TRESSEL.OCX").c_str()));
    auto getSharedDate = module ? reinterpret_cast<GetSharedDateProc>(
                                      reinterpret_cast<void*>(GetProcAddress(module.get(), "GetSharedDate")))
                                : nullptr;
    void* mailbox = nullptr;
    if (!getSharedDate || getSharedDate(&mailbox) != 0 || !mailbox)
        return Refuse("TRESSEL.OCX, beside this program, cannot be loaded.");

    // A previous agent may have left the event set; it is set again once this one is ready.
    KernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, kAgentEventName));
    if (ready) ResetEvent(ready.get());

    AgentSettings settings = LoadAgentSettings(folder);
    unsigned readyDelayMs = settings.readyDelayMs;
    AgentWindow window(std::move(settings), static_cast<unsigned char*>(mailbox));
    if (!window.Create(instance, show)) return Refuse("The agent's window cannot be created.");
    window.SignalReady(ready.get(), readyDelayMs);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (ready) ResetEvent(ready.get());
    return 0;
}
