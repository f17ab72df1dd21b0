/*
 * Plays an embedded OLE object for container tests, logging container calls in order and answering
 * as its configuration says. DoVerb leads to ActivateInPlace, which obtains the in-place site, the
 * frame and a child window; InPlaceDeactivate gives them back, and Close goes through it while a
 * window exists. A nonnull m_inPlaceSite marks the object as active in place, and m_uiActive adds
 * the UI state on top. The site, sink and frame pointers it keeps are counted references, and a
 * shared tally of live objects lets tests notice leaks.
 */
#include "tests/framework/fake_object.h"

#include "hresult_text.h"

namespace {

int g_alive = 0;

// Keeps the low byte of each wide character, which suits ASCII text; null gives an empty string.
std::string Narrow(LPCOLESTR text) {
    std::string out;
    for (; text && *text; ++text) out += char(*text);
    return out;
}

// Nulling the pointer makes a repeated call harmless, so callers need not check what they hold.
template <class T>
void ReleaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

}  // namespace

FakeObject::FakeObject(FakeObjectConfig config) : m_config(config) {
    // The base counts from zero, so this makes the count one, and the object lives until the test
    // releases it.
    AddRef();  // the test's reference
    ++g_alive;
}

FakeObject::~FakeObject() {
    // An object deleted while active destroys its window here without calling the site;
    // OnInPlaceDeactivate is sent from InPlaceDeactivate.
    if (window) DestroyWindow(window);
    ReleaseAndClear(m_frame);
    ReleaseAndClear(m_inPlaceSite);
    ReleaseAndClear(m_oleSink);
    ReleaseAndClear(m_viewSink);
    ReleaseAndClear(m_clientSite);
    --g_alive;
}

int FakeObject::Alive() { return g_alive; }

HRESULT FakeObject::QueryInterface(REFIID iid, void** ppv) {
    // With viewObject off, both view interfaces are refused before the base sees the query. A null
    // ppv goes on to the base, which answers E_POINTER.
    if (ppv && !m_config.viewObject && (iid == IID_IViewObject || iid == IID_IViewObject2)) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, ppv);
}

HRESULT FakeObject::SetClientSite(IOleClientSite* site) {
    calls.push_back(site ? "SetClientSite" : "SetClientSite(null)");
    // The new site is referenced before the old one is released. If the same site is set again and
    // this object holds its last reference, the reverse order would destroy it.
    if (site) site->AddRef();
    ReleaseAndClear(m_clientSite);
    m_clientSite = site;
    return S_OK;
}

HRESULT FakeObject::GetClientSite(IOleClientSite** site) {
    *site = m_clientSite;
    // The caller receives its own reference. With no site set it gets null and still S_OK.
    if (m_clientSite) m_clientSite->AddRef();
    return S_OK;
}

HRESULT FakeObject::SetHostNames(LPCOLESTR app, LPCOLESTR obj) {
    calls.push_back("SetHostNames(" + Narrow(app) + "," + Narrow(obj) + ")");
    return S_OK;
}

HRESULT FakeObject::Close(DWORD option) {
    calls.push_back("Close(" + std::to_string(option) + ")");
    if (window) InPlaceDeactivate();
    return S_OK;
}

HRESULT FakeObject::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
    calls.push_back("DoVerb(" + std::to_string(verb) + ")");
    // Parent and rectangle are kept for the test to inspect; the window is placed from the site's
    // context instead.
    verbParent = parent;
    verbRect = rect ? *rect : RECT{};
    // A site passed with the verb is adopted if none is set, and the log then shows SetClientSite
    // after DoVerb.
    if (site && !m_clientSite) SetClientSite(site);
    switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_SHOW: return ActivateInPlace(false);
    case OLEIVERB_UIACTIVATE: return ActivateInPlace(true);
    default: return S_OK;
    }
}

// An active object skips the whole first block. OLEIVERB_SHOW followed by OLEIVERB_UIACTIVATE
// therefore creates one window, and the second verb adds just OnUIActivate.
HRESULT FakeObject::ActivateInPlace(bool uiActivate) {
    if (!m_inPlaceSite) {
        if (!m_clientSite || FAILED(m_clientSite->QueryInterface(IID_IOleInPlaceSite,
                                                                 reinterpret_cast<void**>(&m_inPlaceSite))))
            return E_NOINTERFACE;
        // A site refuses with S_FALSE, which is a success code, so the test is against S_OK.
        // Dropping the pointer keeps the object marked as inactive.
        if (m_inPlaceSite->CanInPlaceActivate() != S_OK) {
            ReleaseAndClear(m_inPlaceSite);
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        }
        calls.push_back("OnInPlaceActivate");
        m_inPlaceSite->OnInPlaceActivate();
        m_inPlaceSite->GetWindow(&siteWindow);
        IOleInPlaceUIWindow* doc = nullptr;
        OLEINPLACEFRAMEINFO info{};
        info.cb = sizeof info;
        // The frame reference is held until deactivation, while the document window is released at
        // once.
        m_inPlaceSite->GetWindowContext(&m_frame, &doc, &contextPosition, &contextClip, &info);
        ReleaseAndClear(doc);
        contextFrameWindow = info.hwndFrame;
        // The rectangle is relative to the site's window: left 10, top 20, right 110, bottom 70
        // gives a 100 by 50 child at 10, 20.
        window = CreateWindowExA(0, "STATIC", "fake", WS_CHILD | WS_VISIBLE, contextPosition.left,
                                 contextPosition.top, contextPosition.right - contextPosition.left,
                                 contextPosition.bottom - contextPosition.top, siteWindow, nullptr, nullptr,
                                 nullptr);
    }
    if (uiActivate && !m_uiActive) {
        // Set before the callback, so a site that deactivates the object from inside OnUIActivate
        // finds it UI active.
        m_uiActive = true;
        calls.push_back("OnUIActivate");
        m_inPlaceSite->OnUIActivate();
    }
    return S_OK;
}

HRESULT FakeObject::GetExtent(DWORD aspect, SIZEL* size) {
    calls.push_back("GetExtent");
    if (!m_config.objectExtent) return OLE_E_BLANK;
    *size = *m_config.objectExtent;
    return S_OK;
}

// There is one sink slot and one fixed cookie, 7. A second Advise replaces the first sink, and
// Unadvise accepts that cookie while a sink is held.
HRESULT FakeObject::Advise(IAdviseSink* sink, DWORD* cookie) {
    calls.push_back("Advise");
    sink->AddRef();
    ReleaseAndClear(m_oleSink);
    m_oleSink = sink;
    *cookie = 7;
    return S_OK;
}

HRESULT FakeObject::Unadvise(DWORD cookie) {
    calls.push_back("Unadvise(" + std::to_string(cookie) + ")");
    if (cookie != 7 || !m_oleSink) return OLE_E_NOCONNECTION;
    ReleaseAndClear(m_oleSink);
    return S_OK;
}

HRESULT FakeObject::GetMiscStatus(DWORD, DWORD* status) {
    *status = OLEMISC_ACTIVATEWHENVISIBLE;
    return S_OK;
}

HRESULT FakeObject::SetAdvise(DWORD aspect, DWORD, IAdviseSink* sink) {
    calls.push_back(sink ? "SetAdvise(" + std::to_string(aspect) + ")" : "SetAdvise(null)");
    if (sink) sink->AddRef();
    ReleaseAndClear(m_viewSink);
    m_viewSink = sink;
    return S_OK;
}

// This overload serves the view interface and logs its own name, so tests can tell which of the
// two extents the container asked for.
HRESULT FakeObject::GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    calls.push_back("ViewGetExtent");
    if (!m_config.viewExtent) return E_FAIL;
    *size = *m_config.viewExtent;
    return S_OK;
}

HRESULT FakeObject::GetWindow(HWND* phwnd) {
    *phwnd = window;
    return window ? S_OK : E_FAIL;
}

HRESULT FakeObject::InPlaceDeactivate() {
    calls.push_back("InPlaceDeactivate");
    if (!m_inPlaceSite) return S_OK;
    // The UI goes first, because UIDeactivate still calls through m_inPlaceSite.
    if (m_uiActive) UIDeactivate();
    if (window) DestroyWindow(window);
    window = nullptr;
    ReleaseAndClear(m_frame);
    IOleInPlaceSite* site = m_inPlaceSite;
    // The member is cleared before the callback, so a site that deactivates the object again gets
    // an early return. The local pointer carries the reference until Release.
    m_inPlaceSite = nullptr;
    site->OnInPlaceDeactivate();
    site->Release();
    return S_OK;
}

HRESULT FakeObject::UIDeactivate() {
    calls.push_back("UIDeactivate");
    if (!m_uiActive) return S_OK;
    m_uiActive = false;
    // The site is questioned before it hears OnUIDeactivate, while the in-place site pointer is
    // still held.
    if (m_config.askSiteWhileDeactivating) AskSite();
    m_inPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

void FakeObject::AskSite() {
    auto answer = [this](const char* method, HRESULT hr, std::string rest) {
        deactivationAnswers.push_back(std::string(method) + " " + support::Hr(hr) + rest);
    };
    auto handle = [](const void* value) { return std::string(value ? " set" : " null"); };
    // Out values start as 1, so an answer ending in null means the site wrote null itself.
    HWND hwnd = reinterpret_cast<HWND>(1);
    HRESULT hr = m_inPlaceSite->GetWindow(&hwnd);
    answer("GetWindow", hr, handle(hwnd));
    answer("CanInPlaceActivate", m_inPlaceSite->CanInPlaceActivate(), "");
    IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
    IOleInPlaceUIWindow* doc = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    hr = m_inPlaceSite->GetWindowContext(&frame, &doc, &position, &clip, &info);
    answer("GetWindowContext", hr, handle(frame) + handle(doc));
    // After a failure the pointers may still hold the placeholder 1, which must not be released.
    if (SUCCEEDED(hr)) {
        ReleaseAndClear(frame);
        ReleaseAndClear(doc);
    }
}

HRESULT FakeObject::SetObjectRects(LPCRECT position, LPCRECT) {
    calls.push_back("SetObjectRects");
    // Before activation there is no window and the call is just logged. The clip rectangle is not
    // applied.
    if (window)
        MoveWindow(window, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

HRESULT FakeObject::SetContainedObject(BOOL contained) {
    calls.push_back("SetContainedObject(" + std::to_string(contained) + ")");
    return S_OK;
}
