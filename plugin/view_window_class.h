// The window class of the container views: one "ActiveXViev" child window per embedded control,
// created in the module's own instance (the framework's AfxGetInstanceHandle).
#pragma once

#include <windows.h>

extern const char kViewWindowClassName[];  // "ActiveXViev", also the title of each window

// Registers the class for the module's instance: no class styles, the system's default window
// procedure, the arrow cursor and a white background. Nothing happens when the class is already
// registered for that instance; the framework unregisters it when the module ends.
void RegisterViewWindowClass();
