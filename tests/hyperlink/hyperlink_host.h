// What the Hyperlink tests share: TRESSEL.OCX registered while a test runs, a stand-in agent
// window in this process that records the commands it gets with the mailbox as it found them,
// and one Hyperlink control loaded from a page's texts and active in place in the bare test site.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <map>
#include <string>
#include <vector>

#include "apartment.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "framework/core/variant.h"
#include "messages.h"
#include "test_site.h"
#include "tests/fixtures/agent_driver.h"
#include "tests/fixtures/tressel_registration.h"
#include "tressel_type_library.h"

#include <gtest/gtest.h>

namespace hyperlink_test {

// The control's class, as the type library declares it, and the page's {2E46102B-...}.
inline constexpr const CLSID& kHyperlinkClsid = __uuidof(Hyperlink);
constexpr CLSID kPropPageClsid = {
    0x2E46102B, 0x386D, 0x11D2, {0xAA, 0x32, 0x00, 0x40, 0x95, 0x80, 0xA0, 0x5E}};
constexpr char kHyperlinkClassId[] = "2E46102A-386D-11D2-AA32-00409580A05E";
constexpr int kLinkButtonId = 204;
constexpr char kVersionMismatch[] =
    "Incompatible version of \"TRESSEL.OCX\" used.\nRestart Orvanta Search Agent and try again";

// A top-level window of the agent's class in this process: FindAgent finds it, and every
// WM_COMMAND it is sent or posted is recorded with the mailbox as it was when it arrived.
class FakeAgent {
public:
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
        std::vector<unsigned char> mailbox;
    };
    explicit FakeAgent(const unsigned char* mailbox);
    ~FakeAgent();
    FakeAgent(const FakeAgent&) = delete;
    FakeAgent& operator=(const FakeAgent&) = delete;

    HWND window() const { return window_.get(); }
    const std::vector<Command>& commands() const { return commands_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    const unsigned char* mailbox_;
    std::vector<Command> commands_;
    OwnedWindow window_;
};

using support::PumpMessages;

// The descendant of top with the id and the window class, or null.
HWND FindChild(HWND top, int id, const char* className);

using PageTexts = std::map<std::wstring, std::wstring>;

// The mouse moving over the link's middle, as the system tells the link under the pointer.
void MoveMouseOver(HWND link);

class HyperlinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the control and loads it from a property bag over the texts.
    void Load(const PageTexts& texts);
    // Activates the loaded control in place in the bare site and runs its queued messages.
    void Activate();
    HWND Control() const;  // the control's window
    HWND LinkButton() const;
    // Clicks the link as the mouse does, and runs what it posted.
    void ClickLink();
    // A property through the control's dispatch interface.
    HRESULT Get(DISPID dispid, Variant& value) const;
    HRESULT Put(DISPID dispid, const Variant& value) const;
    SIZEL Extent() const;
    // What the loaded control saves of itself in a new memory stream, rewound to its start; null,
    // with the failure recorded, when it cannot save.
    ComPtr<IStream> SavedStream() const;
    void Release();

    static constexpr RECT kPosition{10, 20, 250, 60};
    support::Apartment com_{support::Apartment::Kind::ole};
    fixtures::TresselRegistration registration_;
    agent_driver::LoadedTressel tressel_;
    fixtures::HostWindow host_{400, 300};
    ComPtr<fixtures::TestSite> site_;
    ComPtr<IOleObject> object_;
};

}  // namespace hyperlink_test
