// The test program's application object, whose name is the message box caption.
#include "framework/win/app.h"

CWinApp theApp("Control Windows Test");
