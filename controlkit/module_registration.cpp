// TRESSEL.OCX's self-registration: its type library, the classes of its factories, and both
// controls in the categories of controls safe for initialising and safe for scripting.
#include <objbase.h>
#include <objsafe.h>
#include <olectl.h>

#include "controlkit/module_identity.h"
#include "controlkit/safety_categories.h"
#include "framework/control/factory.h"
#include "framework/control/registration.h"
#include "framework/core/exceptions.h"
#include "framework/win/app.h"

namespace {

constexpr wchar_t kSafeForInitializingDescription[] = L"Controls safely initializable from persistent data!";
constexpr wchar_t kSafeForScriptingDescription[] = L"Controls safely scriptable!";

// COM for the registration call: a failed start is tried once more, and the end matches a start
// that succeeded.
class RegistrationApartment {
public:
    RegistrationApartment()
        : m_entered(SUCCEEDED(CoInitialize(nullptr)) || SUCCEEDED(CoInitialize(nullptr))) {}
    ~RegistrationApartment() {
        if (m_entered) CoUninitialize();
    }
    RegistrationApartment(const RegistrationApartment&) = delete;
    RegistrationApartment& operator=(const RegistrationApartment&) = delete;

private:
    const bool m_entered;
};

// Both controls in the category; the first failure ends it.
HRESULT AddControlsToCategory(REFGUID category) {
    HRESULT hr = AddClassToCategory(category, kHyperlinkClsid);
    return FAILED(hr) ? hr : AddClassToCategory(category, kSearchClsid);
}

// A system without a category manager registers the controls without categories.
HRESULT RegisterSafetyCategories() {
    HRESULT hr = CreateSafetyCategory(CATID_SafeForInitializing, kSafeForInitializingDescription);
    if (hr == REGDB_E_CLASSNOTREG) return S_OK;
    if (FAILED(hr)) return hr;
    if (FAILED(hr = AddControlsToCategory(CATID_SafeForInitializing))) return hr;
    if (FAILED(hr = CreateSafetyCategory(CATID_SafeForScripting, kSafeForScriptingDescription))) return hr;
    if (FAILED(hr = AddControlsToCategory(CATID_SafeForScripting))) return hr;
    return S_OK;
}

bool FailedBeyondMissingManager(HRESULT hr) { return FAILED(hr) && hr != REGDB_E_CLASSNOTREG; }

// The categories themselves stay registered: other modules' controls may be in them. Only the
// Hyperlink control's safe-for-scripting entry reports a missing manager.
HRESULT UnregisterSafetyCategories() {
    HRESULT hr = RemoveClassFromCategory(CATID_SafeForInitializing, kHyperlinkClsid);
    if (FailedBeyondMissingManager(hr)) return hr;
    if (FAILED(hr = RemoveClassFromCategory(CATID_SafeForScripting, kHyperlinkClsid))) return hr;
    hr = RemoveClassFromCategory(CATID_SafeForInitializing, kSearchClsid);
    if (FailedBeyondMissingManager(hr)) return hr;
    hr = RemoveClassFromCategory(CATID_SafeForScripting, kSearchClsid);
    if (FailedBeyondMissingManager(hr)) return hr;
    return S_OK;
}

}  // namespace

// Installers call these: a failure inside, memory running out included, is answered as an HRESULT.
STDAPI DllRegisterServer() {
    return AfxGuarded([] {
        RegistrationApartment com;
        if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kHyperlinkLibId)) return SELFREG_E_TYPELIB;
        if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
        return RegisterSafetyCategories();
    });
}

STDAPI DllUnregisterServer() {
    return AfxGuarded([] {
        if (!AfxOleUnregisterTypeLib(kHyperlinkLibId)) return SELFREG_E_TYPELIB;
        if (!COleObjectFactory::UpdateRegistryAll(FALSE)) return SELFREG_E_CLASS;
        return UnregisterSafetyCategories();
    });
}
