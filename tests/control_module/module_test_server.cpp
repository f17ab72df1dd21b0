// A control module built on the framework for the tests of class objects and self-registration:
// a gadget registered as a control and its property page, each answering IPersist with its
// class; a type library; the module's four server exports, a count of its live objects and a
// failure that a test can make the next creation or the gadget's registration throw.
#include <olectl.h>
#include <utility>
#include "framework/core/exceptions.h"
#include "framework/control/factory.h"
#include "framework/control/module.h"
#include "framework/control/registration.h"
#include "module_test_ids.h"
#include "module_test_resources.h"

using namespace module_test;

namespace {

LONG g_liveObjects = 0;
HRESULT g_nextFailure = S_OK;

void ThrowWhenAsked() {
    const HRESULT failure = std::exchange(g_nextFailure, S_OK);
    if (FAILED(failure)) AfxThrowStatusException(failure);
}

COleControlModule theModule;

}  // namespace

// An object that answers IPersist with its class and counts itself while it lives.
class CTestObject : public CCmdTarget {
    DECLARE_DYNAMIC(CTestObject)
public:
    CTestObject() {
        ThrowWhenAsked();
        InterlockedIncrement(&g_liveObjects);
    }
    ~CTestObject() override { InterlockedDecrement(&g_liveObjects); }

protected:
    virtual REFCLSID ClassID() const = 0;

    class XPersist : public NestedInterface<CTestObject, IPersist> {
    public:
        using NestedInterface::NestedInterface;
        STDMETHODIMP GetClassID(CLSID* clsid) override {
            if (!clsid) return E_POINTER;
            *clsid = owner()->ClassID();
            return S_OK;
        }
    };
    XPersist m_xPersist{this};

    DECLARE_INTERFACE_MAP()
};

IMPLEMENT_DYNAMIC(CTestObject, CCmdTarget)

BEGIN_INTERFACE_MAP(CTestObject, CCmdTarget)
INTERFACE_PART(IID_IPersist, m_xPersist)
END_INTERFACE_MAP()

class CTestGadget : public CTestObject {
    DECLARE_DYNCREATE(CTestGadget)
    DECLARE_OLECREATE_EX(CTestGadget)
protected:
    REFCLSID ClassID() const override { return guid; }
};

IMPLEMENT_DYNCREATE(CTestGadget, CTestObject)
IMPLEMENT_OLECREATE_EX(CTestGadget, kGadgetProgId, 0x7c3e9a11, 0x52b4, 0x4d1e, 0x8f, 0x27, 0x6a, 0x0b, 0x3c,
                       0x4d, 0x5e, 0x01)

BOOL CTestGadget::CTestGadgetFactory::UpdateRegistry(BOOL bRegister) {
    ThrowWhenAsked();
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_TEST_GADGET,
                                      IDB_TEST_GADGET, afxRegApartmentThreading, kGadgetMiscStatus, kLibid, 1,
                                      0);
}

class CTestGadgetPage : public CTestObject {
    DECLARE_DYNCREATE(CTestGadgetPage)
    DECLARE_OLECREATE_EX(CTestGadgetPage)
protected:
    REFCLSID ClassID() const override { return guid; }
};

IMPLEMENT_DYNCREATE(CTestGadgetPage, CTestObject)
IMPLEMENT_OLECREATE_EX(CTestGadgetPage, kGadgetPageProgId, 0x7c3e9a12, 0x52b4, 0x4d1e, 0x8f, 0x27, 0x6a, 0x0b,
                       0x3c, 0x4d, 0x5e, 0x01)

BOOL CTestGadgetPage::CTestGadgetPageFactory::UpdateRegistry(BOOL bRegister) {
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, nullptr);
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_TEST_GADGET_PAGE);
}

STDAPI DllRegisterServer() {
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kLibid)) return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
    return S_OK;
}

STDAPI DllUnregisterServer() {
    if (!AfxOleUnregisterTypeLib(kLibid)) return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(FALSE)) return SELFREG_E_CLASS;
    return S_OK;
}

extern "C" LONG ControlModuleTestLiveObjects() { return g_liveObjects; }

extern "C" void ControlModuleTestThrowNext(HRESULT failure) { g_nextFailure = failure; }
