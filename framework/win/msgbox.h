// The application's message box: the application's title as caption, the active window of the
// thread as owner, the button and icon set of type; answers the button the user chose.
#pragma once
#include <windows.h>

int AfxMessageBox(const char* text, UINT type = MB_OK);
