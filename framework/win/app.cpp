#include "framework/win/app.h"

#include <string>
#include <utility>
#include <vector>
#include "framework/win/wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

struct ModuleState {
    CWinApp* app = nullptr;
    bool controlContainer = false;
    std::vector<std::pair<std::string, HINSTANCE>> registeredClasses;
};

// Made on first use, so that static objects constructed earlier can already use it.
ModuleState& State() {
    static ModuleState state;
    return state;
}

std::string ModuleBaseName(HINSTANCE module) {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    std::string name(path, length);
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // Only the last extension is cut: "C:\bin\my.tool.dll" gives "my.tool". If the path cannot be
    // read, length is 0 and the name is empty.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

CWinApp::CWinApp(const char* appName) {
    ModuleState& state = State();
    state.app = this;
    m_hInstance = AfxGetInstanceHandle();
    m_strAppName = appName ? CString(appName) : CString(ModuleBaseName(m_hInstance).c_str());
    m_pszAppName = m_strAppName;
}

CWinApp::~CWinApp() {
    ModuleState& state = State();
    // An application that has since been replaced must not clear its successor.
    if (state.app == this) state.app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return State().app; }

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

const char* AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

BOOL AfxOleInit() { return TRUE; }

void AfxEnableControlContainer() { State().controlContainer = true; }

bool AfxControlContainerEnabled() { return State().controlContainer; }

BOOL AfxRegisterClass(WNDCLASSA* wndClass) {
    if (!wndClass->hInstance) wndClass->hInstance = AfxGetInstanceHandle();
    WNDCLASSA existing;
    // A class that already exists counts as success but is not recorded, so AfxTermModule
    // unregisters only those registered here.
    if (GetClassInfoA(wndClass->hInstance, wndClass->lpszClassName, &existing)) return TRUE;
    if (!RegisterClassA(wndClass)) return FALSE;
    State().registeredClasses.emplace_back(wndClass->lpszClassName, wndClass->hInstance);
    return TRUE;
}

void AfxTermModule() {
    ModuleState& state = State();
    for (const auto& registered : state.registeredClasses)
        UnregisterClassA(registered.first.c_str(), registered.second);
    // Emptied so that a second call does not unregister the classes again.
    state.registeredClasses.clear();
    CWnd::DeleteTempMap();
}

BOOL AfxModuleEntry(HINSTANCE module, DWORD reason) {
    ModuleState& state = State();
    CWinApp* app = state.app;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        AfxSetModuleHandles(module);
        if (!app) return TRUE;
        app->m_hInstance = module;
        if (app->InitInstance()) return TRUE;
        app->ExitInstance();
        AfxTermModule();
        return FALSE;
    case DLL_PROCESS_DETACH:
        if (app) app->ExitInstance();
        AfxTermModule();
        return TRUE;
    default: return TRUE;
    }
}
