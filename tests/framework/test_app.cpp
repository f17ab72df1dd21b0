// The test program's application object: no name given, so it is named after the module.
#include "framework/app.h"

CWinApp theApp;
