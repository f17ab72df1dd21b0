// The plug-in library's application object and the COM apartment of the thread that loads it.
// Unload runs in the reverse order: the framework's exit and teardown (from the library entry),
// then the apartment is left, then the application object ends.
#include <windows.h>
#include <objbase.h>

#include "framework/win/app.h"
#include "framework/core/cmdtarget.h"
#include "plugin/view_window_class.h"

class CPluginApp : public CWinApp {
public:
    CPluginApp() = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPluginApp, CWinApp)
END_MESSAGE_MAP()

BOOL CPluginApp::InitInstance() {
    AfxOleInit();
    AfxEnableControlContainer();
    RegisterViewWindowClass();
    return CWinApp::InitInstance();
}

namespace {

// COM on the loading thread, left at unload only when this module's own initialisation
// counted (S_OK or S_FALSE); a thread already in another apartment model keeps it untouched.
class LoadingThreadApartment {
public:
    LoadingThreadApartment() : m_bInitialized(SUCCEEDED(CoInitialize(nullptr))) {}
    ~LoadingThreadApartment() {
        if (m_bInitialized) CoUninitialize();
    }
    LoadingThreadApartment(const LoadingThreadApartment&) = delete;
    LoadingThreadApartment& operator=(const LoadingThreadApartment&) = delete;

private:
    const bool m_bInitialized;
};

}  // namespace

// Declared in this order so that the apartment is entered after the application object exists
// and left before it is destroyed.
CPluginApp theApp;
LoadingThreadApartment g_loadingThreadApartment;
