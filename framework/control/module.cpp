#include "framework/control/module.h"

IMPLEMENT_DYNAMIC(COleControlModule, CWinApp)
