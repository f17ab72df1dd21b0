#include "framework/win/msgbox.h"

#include "framework/win/app.h"

int AfxMessageBox(const char* text, UINT type) {
    return ::MessageBoxA(::GetActiveWindow(), text, AfxGetAppName(), type);
}
