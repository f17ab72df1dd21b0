// Window objects: a module-wide map from window handles to objects, subclassing of existing
// windows, and dispatch through message maps with the message being dispatched kept per thread.
#pragma once
#include <windows.h>
#include <cstddef>
#include "framework/core/cmdtarget.h"
#include "framework/win/geometry.h"

class CFrameWnd;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    // Gives a still-attached window back its own procedure and forgets it; never destroys it.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // The object attached to a window, or a temporary one of this thread for a window without
    // one; null for a null handle. A temporary made while the thread dispatches a message lives
    // until the thread's outermost dispatch ends; one made outside dispatch until an outermost
    // dispatch of the thread ends after its window is gone, or DeleteTempMap.
    static CWnd* FromHandle(HWND hwnd);
    // The object attached to a window, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);
    static void DeleteTempMap();
    // Temporary objects of every thread not yet freed.
    static std::size_t GetTempMapSize();

    // Attach/Detach link the object and the window in the map; messages are not routed.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Attaches and routes the window's messages through this object, keeping the window's
    // own procedure as the default processing.
    BOOL SubclassWindow(HWND hwnd);
    // SubclassWindow for a window the caller has just made: one that cannot be taken over is
    // destroyed, so that no window is left without its object.
    BOOL SubclassCreatedWindow(HWND hwnd);
    // Gives the window back the procedure it had before SubclassWindow and detaches.
    HWND UnsubclassWindow();
    WNDPROC GetSuperWndProc() const { return m_pfnSuper; }

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own procedure when subclassed, else the system's default.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the message maps; TRUE when a handler took it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Plain windows translate nothing before dispatch.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Default processing of the message this thread is dispatching now.
    LRESULT Default();
    // The message this thread is dispatching now (an empty one outside dispatch).
    static const MSG* GetCurrentMessage();

    BOOL DestroyWindow();
    void Invalidate(BOOL erase = TRUE);  // nothing without a window
    void UpdateWindow();
    void GetClientRect(LPRECT rect) const;
    CWnd* GetParent() const;
    // The nearest ancestor window whose object is a frame, or null.
    CFrameWnd* GetParentFrame() const;

protected:
    // After WM_NCDESTROY has been processed and the object detached; nothing by default.
    virtual void PostNcDestroy();

    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_pfnSuper = nullptr;
};
