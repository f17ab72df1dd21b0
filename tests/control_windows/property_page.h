// The test property page on template IDD_PAGE with caption IDS_PAGE_CAPTION, counting its
// exchanges, and the objects a page is handed: a counted probe and a site that records the
// status changes it is told.
#pragma once
#include <ocidl.h>
#include <vector>
#include "framework/control/proppage.h"
#include "framework/core/com_object.h"

namespace control_windows {

class TestPage : public COlePropertyPage {
public:
    TestPage();
    ~TestPage() override;
    static int s_live;  // pages not yet destroyed
    int m_loads = 0;
    int m_saves = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class Probe final : public ComObject<Probe, IPersist> {
public:
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        *clsid = CLSID_NULL;
        return S_OK;
    }
    void OnFinalRelease() {}  // lives on the test's stack: its count only shows balance
};

class RecordingPageSite final : public ComObject<RecordingPageSite, IPropertyPageSite> {
public:
    STDMETHODIMP OnStatusChange(DWORD flags) override {
        statusChanges.push_back(flags);
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID* locale) override {
        *locale = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetPageContainer(IUnknown** container) override {
        *container = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }
    void OnFinalRelease() {}
    std::vector<DWORD> statusChanges;
};

}  // namespace control_windows
