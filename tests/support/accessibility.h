// What a screen reader learns of a window through oleacc: the client object that
// AccessibleObjectFromWindow answers (or the system's standard one), with its own name and role.
// oleacc is loaded for the question only, so that a test can also see whether anything else
// loaded it.
#pragma once
#include <windows.h>

#include <string>

struct IAccessible;

namespace support {

struct AccessibleView {
    HRESULT hr = E_FAIL;  // of AccessibleObjectFromWindow, or of the first failed question
    std::wstring name;
    LONG role = -1;
};

AccessibleView AccessibleClientOf(HWND window);
// The system's standard client object of the window, which the window's own answer may replace.
AccessibleView StandardClientOf(HWND window);

// The name and role that an object answers for itself.
AccessibleView ViewOf(IAccessible* object);
// The object that AccessibleObjectFromWindow answers, for a test that holds it as a client
// does (null on failure); the caller releases it, and oleacc stays loaded for the process.
IAccessible* HoldAccessibleClient(HWND window);

// Whether oleacc.dll is loaded in this process.
bool OleaccLoaded();

}  // namespace support
