// The view of the container document: its window is the in-place window of the hosted control.
// It keeps the items that hold the mouse capture and the keyboard focus, and, while routing is
// on, gives the active control the first look at keyboard and mouse messages and handles Tab.
// A focus given to the view's window from outside (as a browser gives it to the plug-in's
// window) goes on to the window of the focus item's control, else of the first item's in Tab
// order; the container's own focus moves (FocusTo, KeepFocus) leave it on the view.
// An update request repaints the whole client area; requests while that repaint is still to come
// add nothing to it and ask the system for nothing.
#pragma once
#include "framework/win/view.h"

class CTestContainer98Doc;
class CTestContainer98Item;

class CTestContainer98View : public CView {
    DECLARE_DYNCREATE(CTestContainer98View)
public:
    CTestContainer98View() = default;

    CTestContainer98Doc* GetDocument() const;

    // When set, every message delivered to the view's window is first offered to
    // PreTranslateMessage and dropped when that answers TRUE.
    BOOL m_bRouteMessages = FALSE;

    void CaptureFor(CTestContainer98Item* item);
    void ReleaseCaptureFor(CTestContainer98Item* item);
    CTestContainer98Item* CaptureItem() const { return m_pCaptureItem; }
    void FocusTo(CTestContainer98Item* item);
    // The view's window takes the keyboard focus and keeps it, handing it to no control.
    void KeepFocus();
    void ClearFocus() { m_pFocusItem = nullptr; }
    CTestContainer98Item* FocusItem() const { return m_pFocusItem; }
    // An item reports that its control got or lost the keyboard focus.
    void OnItemFocus(CTestContainer98Item* item, BOOL gotFocus);
    // Whether the message this thread is dispatching now is one for the view's window.
    BOOL IsDispatchingMessage() const { return m_hWnd && GetCurrentMessage()->hwnd == m_hWnd; }
    // Default processing of the message the view is dispatching now.
    LRESULT DefaultForCurrentMessage() { return Default(); }

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

protected:
    void OnSetFocus(CWnd* oldWnd);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

    CTestContainer98Item* m_pCaptureItem = nullptr;
    CTestContainer98Item* m_pFocusItem = nullptr;
    BOOL m_bKeepingFocus = FALSE;    // while KeepFocus gives the view the focus
    BOOL m_bRepaintPending = FALSE;  // the whole client area invalidated since the last paint

private:
    // The focus item, else the first UI-active item; may be null.
    CTestContainer98Item* TargetItem() const;
    // Moves the user interface to the next item in Tab order.
    void TabFrom(CTestContainer98Item* target, const MSG& msg);
};
