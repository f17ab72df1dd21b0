// Frame windows. A frame object can be laid over an existing window by subclassing
// (SubclassWindow) and taken off again (UnsubclassWindow), giving the window back its own
// procedure. The frame's owner frees the object: a frame on a foreign window does not delete
// itself when that window is destroyed.
#pragma once
#include "framework/win/wnd.h"

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
};
