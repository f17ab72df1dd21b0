// Accessible names for a form's windows whose window text is not what they stand for (the
// link's "Image", a query line holding the query). Such a window answers WM_GETOBJECT for its
// client area with the system's standard accessible object of the window, except that its own
// name (CHILDID_SELF) is the one given; every other answer is the standard object's. oleacc.dll
// is loaded only when a question arrives, so a page that nobody asks costs nothing, and the
// answered object keeps oleacc and the module loaded while a client holds it.
#pragma once
#include <windows.h>

#include <functional>

#include "framework/core/cstring.h"
#include "framework/win/wnd.h"

namespace accessible_name {

// The name at the moment a client asks.
using NameSource = std::function<CString()>;

// The answer to WM_GETOBJECT(flags, objectId) that window is processing: for OBJID_CLIENT and a
// source, the named standard object; otherwise, or without oleacc, the window's default processing.
LRESULT Answer(CWnd& window, const NameSource& name, WPARAM flags, LPARAM objectId);

}  // namespace accessible_name
