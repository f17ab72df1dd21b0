// Minimal hand-written peers of the test control: a container site in a plain window, an event
// and property-notification sink, and a property bag. Each records what it was asked.
#pragma once

#include "test_control.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace selftest {

// One STA per test.
class Apartment : public ::testing::Test {
protected:
    // Insists on S_OK: S_FALSE would mean that the thread was already initialized, for example by
    // an earlier test that did not balance its call.
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    // Runs after the test body's locals are gone but before the fixture's members are destroyed,
    // so a COM pointer kept as a member has to be released earlier.
    void TearDown() override { CoUninitialize(); }
};

// Reference counting shared by the peers; a peer is deleted at zero.
class Counted {
public:
    // Virtual because ReleaseImpl deletes the peer through this base.
    virtual ~Counted() = default;
    ULONG refs() const { return refs_; }

protected:
    ULONG AddRefImpl() { return ++refs_; }
    // The count is copied to a local because the member no longer exists once the object has
    // deleted itself. A peer must therefore live on the heap.
    ULONG ReleaseImpl() {
        ULONG refs = --refs_;
        if (!refs) delete this;
        return refs;
    }

private:
    // Starts at zero, not one: whoever creates a peer must take a reference before anything can
    // release it. The count is a plain integer, which suits use from a single apartment thread.
    ULONG refs_ = 0;
};

// A top-level popup window with a white background, destroyed with the object.
class HostWindow {
public:
    HostWindow(int width, int height);
    // A window can be destroyed only by the thread that created it, so the object must end on that
    // thread.
    ~HostWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_;
};

// Client site and in-place site of one control in a host window; the windowless site interfaces
// are offered only when asked for.
class Site final : public Counted, public IOleClientSite, public IOleInPlaceSiteWindowless {
public:
    // The host window is borrowed, so it has to outlive the site's use. The position is handed to
    // the control as it stands, in the host's client coordinates.
    Site(HWND host, RECT position, bool offerWindowless)
        : host_(host), position_(position), offerWindowless_(offerWindowless) {}
    // Method names in the order they were called. QueryInterface, AddRef and Release are not
    // logged.
    std::vector<std::string> calls;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return Log("SaveObject", E_NOTIMPL); }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override {
        *m = nullptr;
        return Log("GetMoniker", E_NOTIMPL);
    }
    // The control is told that it has no container, so it has to manage without one.
    STDMETHODIMP GetContainer(IOleContainer** c) override {
        *c = nullptr;
        return Log("GetContainer", E_NOINTERFACE);
    }
    STDMETHODIMP ShowObject() override { return Log("ShowObject", S_OK); }
    STDMETHODIMP OnShowWindow(BOOL) override { return Log("OnShowWindow", S_OK); }
    STDMETHODIMP RequestNewObjectLayout() override { return Log("RequestNewObjectLayout", E_NOTIMPL); }

    // IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* w) override {
        *w = host_;
        return Log("GetWindow", S_OK);
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return Log("ContextSensitiveHelp", E_NOTIMPL); }
    // S_OK is consent; S_FALSE would refuse activation.
    STDMETHODIMP CanInPlaceActivate() override { return Log("CanInPlaceActivate", S_OK); }
    STDMETHODIMP OnInPlaceActivate() override { return Log("OnInPlaceActivate", S_OK); }
    STDMETHODIMP OnUIActivate() override { return Log("OnUIActivate", S_OK); }
    // Succeeds with neither a frame nor a document window, so the control must cope with null for
    // both. Position and clip are the same rectangle, which means nothing of the control is cut
    // off. The frame info is left as the caller set it.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO) override {
        *frame = nullptr;
        *document = nullptr;
        *position = *clip = position_;
        return Log("GetWindowContext", S_OK);
    }
    STDMETHODIMP Scroll(SIZE) override { return Log("Scroll", E_NOTIMPL); }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return Log("OnUIDeactivate", S_OK); }
    STDMETHODIMP OnInPlaceDeactivate() override { return Log("OnInPlaceDeactivate", S_OK); }
    STDMETHODIMP DiscardUndoState() override { return Log("DiscardUndoState", S_OK); }
    STDMETHODIMP DeactivateAndUndo() override { return Log("DeactivateAndUndo", S_OK); }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return Log("OnPosRectChange", S_OK); }

    // IOleInPlaceSiteEx
    STDMETHODIMP OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override {
        if (noRedraw) *noRedraw = FALSE;
        return Log(flags & ACTIVATE_WINDOWLESS ? "OnInPlaceActivateEx windowless" : "OnInPlaceActivateEx",
                   S_OK);
    }
    STDMETHODIMP OnInPlaceDeactivateEx(BOOL) override { return Log("OnInPlaceDeactivateEx", S_OK); }
    STDMETHODIMP RequestUIActivate() override { return Log("RequestUIActivate", S_OK); }

    // IOleInPlaceSiteWindowless
    STDMETHODIMP CanWindowlessActivate() override { return Log("CanWindowlessActivate", S_OK); }
    // S_FALSE says that the control does not hold the capture. SetCapture is only logged, so the
    // answer stays the same after it; GetFocus and SetFocus behave alike.
    STDMETHODIMP GetCapture() override { return Log("GetCapture", S_FALSE); }
    STDMETHODIMP SetCapture(BOOL) override { return Log("SetCapture", S_OK); }
    STDMETHODIMP GetFocus() override { return Log("GetFocus", S_FALSE); }
    STDMETHODIMP SetFocus(BOOL) override { return Log("SetFocus", S_OK); }
    // Gives the host window's whole device context, ignoring the rectangle and flags. The control
    // must hand it back through ReleaseDC. The :: prefix is needed because these methods hide the
    // Windows functions of the same names.
    STDMETHODIMP GetDC(LPCRECT, DWORD, HDC* dc) override {
        *dc = ::GetDC(host_);
        return Log("GetDC", *dc ? S_OK : E_FAIL);
    }
    STDMETHODIMP ReleaseDC(HDC dc) override {
        ::ReleaseDC(host_, dc);
        return Log("ReleaseDC", S_OK);
    }
    // Only noted: the host window is not invalidated, so no paint follows from this call.
    STDMETHODIMP InvalidateRect(LPCRECT, BOOL) override { return Log("InvalidateRect", S_OK); }
    STDMETHODIMP InvalidateRgn(HRGN, BOOL) override { return Log("InvalidateRgn", S_OK); }
    STDMETHODIMP ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return Log("ScrollRect", E_NOTIMPL); }
    STDMETHODIMP AdjustRect(LPRECT) override { return Log("AdjustRect", E_NOTIMPL); }
    STDMETHODIMP OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) override {
        *result = 0;
        return Log("OnDefWindowMessage", S_OK);
    }

private:
    // Records the call and passes the result through, so that a method can do both in its return
    // statement.
    HRESULT Log(const char* method, HRESULT hr) {
        calls.push_back(method);
        return hr;
    }
    HWND host_;
    RECT position_;
    bool offerWindowless_;
};

// Event sink (the control's event interface) and property-notification sink in one object.
class Sink final : public Counted, public IDispatch, public IPropertyNotifySink {
public:
    // One list for each kind of call: events come from Invoke, changes from OnChanged and
    // editRequests from OnRequestEdit. Each keeps its own order, but the order between the lists
    // is not kept.
    std::vector<DISPID> events, changes, editRequests;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Keeps the event's ID only; its arguments are dropped and no result is set.
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        events.push_back(dispid);
        return S_OK;
    }
    STDMETHODIMP OnChanged(DISPID dispid) override {
        changes.push_back(dispid);
        return S_OK;
    }
    // S_OK lets the property change go ahead, whereas S_FALSE would forbid it.
    STDMETHODIMP OnRequestEdit(DISPID dispid) override {
        editRequests.push_back(dispid);
        return S_OK;
    }
};

// A property bag over a fixed map of texts; unknown names answer E_INVALIDARG.
class Bag final : public Counted, public IPropertyBag {
public:
    // Takes the map by value and moves it in, so the bag shares nothing with the caller's map.
    explicit Bag(std::map<std::wstring, std::wstring> values) : values_(std::move(values)) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override;
    // The bag is for loading only, so a control cannot save into it.
    STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    std::map<std::wstring, std::wstring> values_;
};

// Creates the test control through COM, as a container would.
HRESULT CreateControl(const CLSID& clsid, REFIID iid, void** out);

}  // namespace selftest
