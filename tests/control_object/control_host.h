// What the tests of the control library share: the library registered in the prefix while a
// test runs, the record its controls keep, a site whose ambient dispatch answers given values,
// and a fixture that ends with every control released.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <map>
#include <string>

#include "apartment.h"
#include "control_probe.h"
#include "framework/core/com_object.h"
#include "framework/core/comptr.h"
#include "framework/core/variant.h"
#include "test_site.h"

#include <gtest/gtest.h>

namespace control_object_test {

// The library's classes (its controls and their page) under HKCR\CLSID while the object lives,
// with a user type name and MiscStatus.
class LibraryRegistration {
public:
    static constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_ACTIVATEWHENVISIBLE |
                                         OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT;
    LibraryRegistration();
    ~LibraryRegistration();
    LibraryRegistration(const LibraryRegistration&) = delete;
    LibraryRegistration& operator=(const LibraryRegistration&) = delete;
    LONG result() const { return result_; }

private:
    LONG result_ = ERROR_SUCCESS;
};

std::string LibraryPath();

// A client site whose IDispatch answers ambient properties from a table; the client site's
// methods and every other interface are the bare test site's.
class AmbientSite final : public ComObject<AmbientSite, IOleClientSite, IDispatch> {
public:
    AmbientSite(HWND host, RECT position) : site_(new fixtures::TestSite(host, position, false)) {}
    void Set(DISPID dispid, Variant value) { values_[dispid] = std::move(value); }
    fixtures::TestSite& site() { return *site_.get(); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP SaveObject() override { return site_->SaveObject(); }
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** m) override {
        return site_->GetMoniker(assign, which, m);
    }
    STDMETHODIMP GetContainer(IOleContainer** c) override { return site_->GetContainer(c); }
    STDMETHODIMP ShowObject() override { return site_->ShowObject(); }
    STDMETHODIMP OnShowWindow(BOOL show) override { return site_->OnShowWindow(show); }
    STDMETHODIMP RequestNewObjectLayout() override { return site_->RequestNewObjectLayout(); }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

private:
    ComPtr<fixtures::TestSite> site_;
    std::map<DISPID, Variant> values_;
};

// An OLE apartment, the library registered, a host window; at the end every control of the
// library is gone.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    control_probe::Record& record();
    ComPtr<IOleObject> Create(const CLSID& clsid);
    // The outer window of an in-place active control: its parent is the host window.
    HWND OuterWindow(IOleObject* object);

    static constexpr RECT kPosition{10, 20, 110, 70};
    support::Apartment com_{support::Apartment::Kind::ole};
    LibraryRegistration registration_;
    fixtures::HostWindow host_{300, 200};
};

}  // namespace control_object_test
