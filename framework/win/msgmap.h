// Message-map entries whose handlers receive decoded arguments, in the manner of message crackers.
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_SETFOCUS()                       // void OnSetFocus(CWnd* pOldWnd)
//       ON_MESSAGE(WM_APP, OnApp)              // LRESULT OnApp(WPARAM, LPARAM)
//   END_MESSAGE_MAP()
// A handler's result is the message's result; a handler that also wants the default
// processing calls Default().
#pragma once
#include <windowsx.h>
#undef SubclassWindow  // the framework's CWnd::SubclassWindow, not the windowsx.h macro
#include "framework/win/wnd.h"

namespace msgcrack {

template <class F>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};

template <auto Fn>
auto* Self(CCmdTarget* target) {
    return static_cast<typename MemberOf<decltype(Fn)>::Class*>(target);
}

template <auto Fn>
LRESULT Message(CCmdTarget* t, WPARAM w, LPARAM l) {
    return (Self<Fn>(t)->*Fn)(w, l);
}
template <auto Fn>
LRESULT NoArgs(CCmdTarget* t, WPARAM, LPARAM) {
    (Self<Fn>(t)->*Fn)();
    return 0;
}
template <auto Fn>
LRESULT Window(CCmdTarget* t, WPARAM w, LPARAM) {
    (Self<Fn>(t)->*Fn)(CWnd::FromHandle(reinterpret_cast<HWND>(w)));
    return 0;
}
template <auto Fn>
LRESULT Size(CCmdTarget* t, WPARAM w, LPARAM l) {
    (Self<Fn>(t)->*Fn)(UINT(w), int(short(LOWORD(l))), int(short(HIWORD(l))));
    return 0;
}
template <auto Fn>
LRESULT Mouse(CCmdTarget* t, WPARAM w, LPARAM l) {
    (Self<Fn>(t)->*Fn)(UINT(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    return 0;
}
template <auto Fn>
LRESULT MouseActivate(CCmdTarget* t, WPARAM w, LPARAM l) {
    return (Self<Fn>(t)->*Fn)(CWnd::FromHandle(reinterpret_cast<HWND>(w)), UINT(LOWORD(l)), UINT(HIWORD(l)));
}

}  // namespace msgcrack

#define ON_MESSAGE(message, fn) {UINT(message), &msgcrack::Message<&ThisClass::fn>},
#define ON_WM_PAINT() {WM_PAINT, &msgcrack::NoArgs<&ThisClass::OnPaint>},
#define ON_WM_DESTROY() {WM_DESTROY, &msgcrack::NoArgs<&ThisClass::OnDestroy>},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, &msgcrack::Window<&ThisClass::OnSetFocus>},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, &msgcrack::Window<&ThisClass::OnKillFocus>},
#define ON_WM_SIZE() {WM_SIZE, &msgcrack::Size<&ThisClass::OnSize>},
#define ON_WM_MOUSEACTIVATE() {WM_MOUSEACTIVATE, &msgcrack::MouseActivate<&ThisClass::OnMouseActivate>},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, &msgcrack::Mouse<&ThisClass::OnMouseMove>},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, &msgcrack::Mouse<&ThisClass::OnLButtonDown>},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, &msgcrack::Mouse<&ThisClass::OnLButtonUp>},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, &msgcrack::Mouse<&ThisClass::OnLButtonDblClk>},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, &msgcrack::Mouse<&ThisClass::OnRButtonDown>},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, &msgcrack::Mouse<&ThisClass::OnRButtonUp>},
#define ON_WM_RBUTTONDBLCLK() {WM_RBUTTONDBLCLK, &msgcrack::Mouse<&ThisClass::OnRButtonDblClk>},
#define ON_WM_MBUTTONDOWN() {WM_MBUTTONDOWN, &msgcrack::Mouse<&ThisClass::OnMButtonDown>},
#define ON_WM_MBUTTONUP() {WM_MBUTTONUP, &msgcrack::Mouse<&ThisClass::OnMButtonUp>},
#define ON_WM_MBUTTONDBLCLK() {WM_MBUTTONDBLCLK, &msgcrack::Mouse<&ThisClass::OnMButtonDblClk>},
