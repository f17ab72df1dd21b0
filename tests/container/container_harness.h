// A container on real windows of the test thread: a top-level window, the view's child window
// (whose own procedure records what reaches it), the view subclassed onto it and the document.
#pragma once
#include <windows.h>
#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

#include "container/document.h"
#include "container/item.h"
#include "container/view.h"
#include "framework/core/comptr.h"
#include "test_control.h"

namespace container_test {

// OLE for the test thread while it lives.
class OleApartment {
public:
    OleApartment() : m_hr(OleInitialize(nullptr)) {}
    ~OleApartment() {
        if (SUCCEEDED(m_hr)) OleUninitialize();
    }
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// A message that reached the view window's own procedure.
struct Received {
    UINT message;
    WPARAM wParam;
    bool operator==(const Received& o) const { return message == o.message && wParam == o.wParam; }
};

class ContainerHost {
public:
    static constexpr int kViewWidth = 400, kViewHeight = 300;

    ContainerHost();
    // A container on a document and view of the test's own classes; the host owns both.
    ContainerHost(CTestContainer98Doc* doc, CTestContainer98View* view);
    ~ContainerHost();  // deletes items left, then the view, the document and the windows
    ContainerHost(const ContainerHost&) = delete;
    ContainerHost& operator=(const ContainerHost&) = delete;

    CTestContainer98Doc& doc() { return *m_doc; }
    CTestContainer98View& view() { return *m_view; }
    HWND viewWindow() const { return m_viewWindow; }
    HWND topWindow() const { return m_top; }
    // What the view window's own procedure received, in order (only keyboard and mouse messages).
    const std::vector<Received>& received() const;
    void clearReceived();

    // Destroys the view's window as the browser does before the instance ends: the view ends
    // with it and leaves the document; the items stay for the teardown.
    void destroyViewWindow();

    // Sends a message to the view's window as the system would deliver it.
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam = 0);

    // CreateControlItem; the COleException's code, or S_OK with the item.
    std::pair<HRESULT, CTestContainer98Item*> create(REFCLSID clsid, REFIID persistIID = IID_NULL,
                                                     IUnknown* persistObject = nullptr);
    size_t itemCount() const;

private:
    HWND m_top = nullptr;
    HWND m_viewWindow = nullptr;
    CTestContainer98Doc* m_doc = nullptr;
    CTestContainer98View* m_view = nullptr;
};

// A property bag with fixed texts that counts its references.
class TextBag final : public IPropertyBag {
public:
    explicit TextBag(std::vector<std::pair<std::wstring, std::wstring>> values)
        : m_values(std::move(values)) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_refs; }  // lives on the test's stack
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override;
    STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override;
    ULONG refs() const { return m_refs; }

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_values;
    ULONG m_refs = 0;
};

// A configuration that a page may initialise: the control accepts untrusted data.
fixtures::TestControlConfig SafeConfig();

// Position of the first entry in calls equal to entry, or npos.
size_t IndexOf(const std::vector<std::string>& calls, const std::string& entry);
size_t CountOf(const std::vector<std::string>& calls, const std::string& entry);

std::string Hr(HRESULT hr);  // "0x80004005", for messages

// What the control gets when it asks its client site for an interface; empty when refused.
template <class Interface>
ComPtr<Interface> SiteInterface(const fixtures::TestControlInstance& control, REFIID iid,
                                HRESULT* result = nullptr) {
    ComPtr<Interface> out;
    HRESULT hr = control.querySite(iid, out.put_void());
    if (result) *result = hr;
    return out;
}

// Fills a rectangle of a window's client area as if something had painted there.
void PaintClient(HWND window, const RECT& area, COLORREF color);

}  // namespace container_test
