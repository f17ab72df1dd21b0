// The test program's application object: no name given, so it is named after the module.
#include "framework/win/app.h"

CWinApp theApp;
