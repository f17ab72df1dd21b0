/*
 * Holds the parts of the test peers that are too long for their header: the host window's class
 * and creation, interface lookup for the site, sink and bag, and reading from the bag. Each lookup
 * clears the result first, then adds a reference only when it hands out a pointer, which the
 * caller must release. CreateControl makes the control through COM, so its class has to be
 * registered and the calling thread initialized beforehand.
 */
#include "peers.h"

namespace selftest {

namespace {

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The static initializer registers the class once, on the first call; later windows reuse it.
const wchar_t* HostClass() {
    static const wchar_t name[] = L"FixtureSelftestHost";
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = name;
        return RegisterClassW(&windowClass);
    }();
    (void)atom;
    return name;
}

}  // namespace

HostWindow::HostWindow(int width, int height)
    : window_(CreateWindowExW(0, HostClass(), L"host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr)) {
    // Paints the window at once instead of leaving its first WM_PAINT for a message loop.
    UpdateWindow(window_);
}

STDMETHODIMP Site::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    // IUnknown comes through two bases, so it is answered through the same one each time; COM
    // compares that pointer to tell objects apart.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
        *out = static_cast<IOleInPlaceSite*>(this);
    else if (offerWindowless_ && (iid == IID_IOleInPlaceSiteEx || iid == IID_IOleInPlaceSiteWindowless))
        *out = static_cast<IOleInPlaceSiteWindowless*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP Sink::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == fixtures::DIID_DTestControlEvents)
        *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IPropertyNotifySink)
        *out = static_cast<IPropertyNotifySink*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP Bag::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPropertyBag) return E_NOINTERFACE;
    *out = static_cast<IPropertyBag*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP Bag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    // The name is matched exactly, including its case.
    auto found = values_.find(name);
    if (found == values_.end()) return E_INVALIDARG;
    V_VT(value) = VT_BSTR;
    // The caller gets its own copy of the text and must free it.
    V_BSTR(value) = SysAllocString(found->second.c_str());
    return S_OK;
}

HRESULT CreateControl(const CLSID& clsid, REFIID iid, void** out) {
    return CoCreateInstance(clsid, nullptr,
                            CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, iid, out);
}

}  // namespace selftest
