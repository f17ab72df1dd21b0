// The frame that an in-place object is given by GetWindowContext: a COM object of its own
// (IOleWindow, IOleInPlaceUIWindow, IOleInPlaceFrame) over the container's frame window. It
// offers no menus, tool space or accelerators and keeps the active object it is told about.
#pragma once
#include <oleidl.h>
#include "framework/core/cmdtarget.h"
#include "framework/core/comptr.h"

class CInPlaceFrame : public CCmdTarget {
    DECLARE_DYNAMIC(CInPlaceFrame)
public:
    explicit CInPlaceFrame(HWND frameWindow) : m_hWnd(frameWindow) {}

    HWND GetWindow() const { return m_hWnd; }
    IOleInPlaceActiveObject* GetActiveObject() const { return m_pActiveObject.get(); }
    IOleInPlaceFrame* GetFrameInterface() { return &m_xFrame; }

protected:
    class XFrame : public NestedInterface<CInPlaceFrame, IOleInPlaceFrame> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetWindow(HWND* phwnd) override;
        STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
        STDMETHODIMP GetBorder(LPRECT border) override;
        STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
        STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
        STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR name) override;
        STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
        STDMETHODIMP SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
        STDMETHODIMP RemoveMenus(HMENU shared) override;
        STDMETHODIMP SetStatusText(LPCOLESTR text) override;
        STDMETHODIMP EnableModeless(BOOL enable) override;
        STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;
    };
    XFrame m_xFrame{this};

    DECLARE_INTERFACE_MAP()

private:
    HWND m_hWnd;
    ComPtr<IOleInPlaceActiveObject> m_pActiveObject;
};
