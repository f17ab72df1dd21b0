// A library built on the framework with one application object: it reports its lifecycle
// to the test program that loads it (the program's export RecordModuleEvent).
#include <string>
#include "framework/win/app.h"

namespace {

const char kClassName[] = "FrameworkTestAppClass";

void Record(const std::string& event) {
    using Recorder = void (*)(const char*);
    auto recorder = reinterpret_cast<Recorder>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "RecordModuleEvent")));
    if (recorder) recorder(event.c_str());
}

const char* ClassState() {
    WNDCLASSA wc;
    return GetClassInfoA(AfxGetInstanceHandle(), kClassName, &wc) ? "class" : "no-class";
}

class TestApp : public CWinApp {
public:
    ~TestApp() override { Record(std::string("~app ") + ClassState()); }

    BOOL InitInstance() override {
        bool ownHandle = m_hInstance == AfxGetInstanceHandle() && m_hInstance != GetModuleHandleA(nullptr);
        Record(std::string("InitInstance ") + m_pszAppName + (ownHandle ? " own-handle" : " wrong-handle"));
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kClassName;
        BOOL first = AfxRegisterClass(&wc);
        BOOL again = AfxRegisterClass(&wc);  // already registered for this instance: nothing happens
        Record(std::string("registered ") + (first && again ? "ok " : "failed ") + ClassState());
        return GetEnvironmentVariableA("FRAMEWORK_TESTAPP_FAIL", nullptr, 0) ? FALSE : TRUE;
    }
    int ExitInstance() override {
        Record(std::string("ExitInstance ") + ClassState());
        return CWinApp::ExitInstance();
    }
};

TestApp theApp;

// Defined after the application object, still constructed before InitInstance.
struct StaticInitialisation {
    StaticInitialisation() { Record("static"); }
} staticInitialisation;

}  // namespace
