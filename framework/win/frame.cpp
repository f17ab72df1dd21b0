#include "framework/win/frame.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
