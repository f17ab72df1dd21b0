#include "controlkit/form_child.h"

namespace form_child {

void ForwardToForm(HWND child, UINT message, WPARAM wParam, LPARAM lParam, POINT point) {
    HWND form = ::GetParent(child);
    CWnd* formObject = CWnd::FromHandlePermanent(form);
    if (!formObject) return;
    MSG record{form, message, wParam, lParam, 0, point};
    formObject->PreTranslateMessage(&record);
}

bool ForwardFormKey(HWND child, UINT message, WPARAM code, LPARAM repeatAndFlags) {
    if (code != VK_RETURN && code != VK_TAB) return false;
    ForwardToForm(child, message, code, repeatAndFlags, POINT{0, 0});
    return true;
}

bool HasDefaultLook(HWND window) { return window && (::GetWindowLongA(window, GWL_STYLE) & 1) != 0; }

void ClearDefaultLook(HWND window) {
    if (!HasDefaultLook(window)) return;
    const DWORD style = DWORD(::GetWindowLongA(window, GWL_STYLE));
    // The low word of wParam is the new button type: 0, a plain push button.
    ::SendMessageA(window, BM_SETSTYLE, WPARAM((style & 0xFE) << 16), 1);
}

}  // namespace form_child
