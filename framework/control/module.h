// The application object of a control module: one static object of a class derived from it per
// library. The library's entry runs its InitInstance and ExitInstance as for any application
// (framework/win/app.h); the module's classes are served by the factories it declares
// (framework/control/factory.h).
#pragma once
#include "framework/win/app.h"

class COleControlModule : public CWinApp {
    DECLARE_DYNAMIC(COleControlModule)
public:
    COleControlModule() = default;  // named after the module's file, without its extension
};
