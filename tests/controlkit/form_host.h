// What the form tests share: the test module registered through its own DllRegisterServer while
// a test runs, the record its controls keep, a host window with a tab-stop button of its own,
// a form control active in place in the bare test site (which pre-translates nothing), a message
// pump without pre-translation, and held keys; at the end every control is released.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>
#include <vector>

#include "apartment.h"
#include "form_test_ids.h"
#include "held_keys.h"
#include "messages.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "test_site.h"

#include <gtest/gtest.h>

namespace form_test {

std::string ModulePath();

// The module loaded and its classes registered by the module itself; unregistered at the end.
class ModuleRegistration {
public:
    ModuleRegistration();
    ~ModuleRegistration();
    ModuleRegistration(const ModuleRegistration&) = delete;
    ModuleRegistration& operator=(const ModuleRegistration&) = delete;
    HRESULT result() const { return result_; }
    // The module's DllRegisterServer or DllUnregisterServer.
    HRESULT Call(const char* entry) const;

private:
    LoadedModule module_;
    HRESULT result_ = E_FAIL;
};

using support::HeldKeys;

using support::PumpMessages;

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Record& record();
    // The form the module's focus home query answers, as the Search control's last form does.
    void SetSearchForm(HWND form);
    // Creates the control in the bare site, activates it in place and runs its queued messages.
    void Activate(const CLSID& clsid, LONG verb = OLEIVERB_INPLACEACTIVATE);
    HWND Form() const;         // the control's window
    HWND Child(int id) const;  // a child of the form
    void Release();

    static constexpr RECT kPosition{10, 20, 250, 100};
    support::Apartment com_{support::Apartment::Kind::ole};
    ModuleRegistration registration_;
    fixtures::HostWindow host_{400, 300};
    OwnedWindow hostButton_;  // the container's own tab stop after the form
    ComPtr<fixtures::TestSite> site_;
    ComPtr<IOleObject> object_;
};

}  // namespace form_test
