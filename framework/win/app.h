// The module: its application object (instance and resource handles and the lock count:
// core/module_state.h), window classes it registered, and the entry that the library's loader calls.
#pragma once
#include <windows.h>
#include "framework/core/cmdtarget.h"
#include "framework/core/cstring.h"
#include "framework/core/module_state.h"

class CWnd;

// One static object of a class derived from CWinApp per module. Its constructor makes it the
// module's application; the module entry calls InitInstance on process attach (after every
// static object of the module is constructed) and ExitInstance on detach, before the
// framework's own teardown and before static objects are destroyed.
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* appName = nullptr);  // null: the module's file name without extension
    ~CWinApp() override;

    virtual BOOL InitInstance();  // TRUE
    virtual int ExitInstance();   // 0

    const char* m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;

private:
    CString m_strAppName;
    friend BOOL AfxModuleEntry(HINSTANCE, DWORD);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();  // the application's name, "" without an application

// OLE for a library: COM belongs to the module (its own static initialisation); TRUE.
BOOL AfxOleInit();
// Hosting of OLE controls by the framework's windows.
void AfxEnableControlContainer();
bool AfxControlContainerEnabled();

// Registers a window class for the module unless it is already registered for that instance;
// a class registered here is unregistered by the framework's teardown at unload.
BOOL AfxRegisterClass(WNDCLASSA* wndClass);

// The library entry's work (DllMain of framework/dllentry.cpp calls it). On process attach:
// records the module handles, then the application's InitInstance; when that answers FALSE,
// ExitInstance and teardown follow and the load fails. On detach: ExitInstance, then teardown.
BOOL AfxModuleEntry(HINSTANCE module, DWORD reason);
// The framework's own teardown: window classes it registered, temporary window objects.
void AfxTermModule();
