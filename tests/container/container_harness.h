// A container on real windows of the test thread: a top-level window, the view's child window
// (whose own procedure records what reaches it), the view subclassed onto it and the document;
// and ContainerTest, the fixture that gives each test an OLE apartment, its test control
// classes and such a container, and checks at the end that every control was released:
//
//   class ItemActivation : public ContainerTest {};
//   TEST_F(ItemActivation, ...) {
//       CTestContainer98Item* item = CreateItem(0x204, config);  // TestControlClsid(0x204)
//       ASSERT_TRUE(item);
//       ...host().view()..., ...control().last()->called("...")...
//   }
#pragma once
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apartment.h"
#include "call_sequence.h"
#include "container/document.h"
#include "container/item.h"
#include "container/view.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "marker.h"
#include "test_control.h"

namespace container_test {

// What every container test names.
using fixtures::TestControlClass;
using fixtures::TestControlClsid;
using fixtures::TestControlConfig;
using support::Hr;
using support::Marker;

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

// A change reported to an item through its advise sink.
struct Notification {
    const CTestContainer98Item* item;
    OLE_NOTIFICATION code;
    DWORD param;  // the new state for OLE_CHANGED_STATE
    bool operator==(const Notification& o) const {
        return item == o.item && code == o.code && param == o.param;
    }
};

// An item that records every change reported to it, in order, into a list shared with others.
class RecordingItem : public CTestContainer98Item {
public:
    RecordingItem(CTestContainer98Doc* doc, std::vector<Notification>& heard)
        : CTestContainer98Item(doc), m_heard(heard) {}

protected:
    void OnChange(OLE_NOTIFICATION code, DWORD param) override;

private:
    std::vector<Notification>& m_heard;
};

// The state changes among what was heard, and the codes of everything else.
std::vector<Notification> StateChanges(const std::vector<Notification>& heard);
std::vector<OLE_NOTIFICATION> OtherChanges(const std::vector<Notification>& heard);

// One test in an OLE apartment of its own, with the test control classes it registers and one
// container, made on first use. The container ends first, then every instance of every class
// registered must be destroyed with a zero count.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers TestControlClsid(n) with the configuration for the rest of the test.
    fixtures::TestControlClass& RegisterControl(unsigned n, const fixtures::TestControlConfig& config = {});
    // Registers TestControlClsid(n) and creates an item of it in the container, loaded from the
    // bag when there is one; null, with the failure and its HRESULT recorded, when the container
    // refuses.
    CTestContainer98Item* CreateItem(unsigned n, const fixtures::TestControlConfig& config = {},
                                     IPropertyBag* bag = nullptr);
    // The class registered last.
    fixtures::TestControlClass& control() { return controls_.back(); }

    // The container: of the plug-in's own document and view unless UseContainer chose others.
    ContainerHost& host();
    void UseContainer(CTestContainer98Doc* doc, CTestContainer98View* view);
    // Ends the container before the test's own last checks.
    void EndContainer() { host_.reset(); }
    // A new item of the container's document, not yet created, that records into heard.
    RecordingItem* NewRecordingItem() { return new RecordingItem(&host().doc(), heard); }

    std::vector<Notification> heard;  // outlives the container, whose items write to it

private:
    support::Apartment ole_{support::Apartment::Kind::ole};
    std::deque<fixtures::TestControlClass> controls_;
    std::optional<ContainerHost> host_;
};

// A configuration that a page may initialise: the control accepts untrusted data.
fixtures::TestControlConfig SafeConfig();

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
