// The window class of the container views: one "ActiveXViev" child window per embedded control,
// created in the module's own instance.
#pragma once

#include <windows.h>

extern const char kViewWindowClassName[];  // "ActiveXViev", also the title of each window

// The module instance handle that owns the class and every view window; null until the module
// has started.
extern HINSTANCE g_hModuleInstance;

// Registers the class for g_hModuleInstance: no class styles, the system's default window
// procedure, the arrow cursor and a white background. Nothing happens when the class is already
// registered for that instance; the framework unregisters it when the module ends.
void RegisterViewWindowClass();
