#include "framework/frame.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
