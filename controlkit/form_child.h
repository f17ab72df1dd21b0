// What a form's children share: handing a message they build themselves to the form's
// PreTranslateMessage (hosts whose loop never pre-translates the control's messages), among
// them their Enter and Tab keys, and
// taking the default-push-button look from a button.
#pragma once
#include <windows.h>
#include "framework/win/wnd.h"

namespace form_child {

// Hands {the form (child's parent), message, wParam, lParam, time 0, point} to the form's
// PreTranslateMessage; nothing when the parent has no window object.
void ForwardToForm(HWND child, UINT message, WPARAM wParam, LPARAM lParam, POINT point);

// Enter and Tab (13, 9) go to the form as {the form, message, code, lParam, 0, (0, 0)}: true;
// other codes are the child's own (false).
bool ForwardFormKey(HWND child, UINT message, WPARAM code, LPARAM repeatAndFlags);

// A window drawn as a default push button (lowest style bit) becomes a plain push button.
void ClearDefaultLook(HWND window);

// The lowest style bit, as a default push button has it.
bool HasDefaultLook(HWND window);

}  // namespace form_child
