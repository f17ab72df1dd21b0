/*
 * Gets a window's client-area IAccessible through an oleacc export and reads its name and role.
 * Ask loads oleacc, looks the export up by name and calls it; the Answer carries both the object
 * and the library reference. ViewThrough reads the object with ViewOf and then gives both back,
 * while HoldAccessibleClient hands the object to its caller and keeps the library loaded.
 */
#include "accessibility.h"

#include <oleacc.h>

namespace support {

namespace {

using ObjectQuestion = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

// The object that oleacc's export answers for the window's client area, with the reference on
// oleacc that keeps the object's code loaded.
struct Answer {
    HMODULE oleacc = nullptr;
    IAccessible* object = nullptr;
    HRESULT hr = E_FAIL;
};

Answer Ask(const char* exportName, HWND window) {
    Answer answer;
    answer.oleacc = LoadLibraryA("oleacc.dll");
    auto question = reinterpret_cast<ObjectQuestion>(
        reinterpret_cast<void*>(answer.oleacc ? GetProcAddress(answer.oleacc, exportName) : nullptr));
    answer.hr = question ? question(window, OBJID_CLIENT, __uuidof(IAccessible),
                                    reinterpret_cast<void**>(&answer.object))
                         : HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    // A success without an object becomes a failure here, so callers may use and release the
    // object whenever hr succeeded.
    if (SUCCEEDED(answer.hr) && !answer.object) answer.hr = E_POINTER;
    return answer;
}

AccessibleView ViewThrough(const char* exportName, HWND window) {
    const Answer answer = Ask(exportName, window);
    AccessibleView view;
    view.hr = answer.hr;
    if (SUCCEEDED(answer.hr)) {
        view = ViewOf(answer.object);
        answer.object->Release();
    }
    // Only after the object's Release: its code may live in oleacc, which this call can unload.
    if (answer.oleacc) FreeLibrary(answer.oleacc);
    return view;
}

}  // namespace

AccessibleView ViewOf(IAccessible* object) {
    AccessibleView view;
    VARIANT self;
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    BSTR name = nullptr;
    view.hr = object->get_accName(self, &name);
    if (name) view.name.assign(name, SysStringLen(name));
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    // The role is asked only once the name succeeded, so hr keeps the first failure; a role that
    // is not VT_I4 leaves view.role at -1.
    if (SUCCEEDED(view.hr)) view.hr = object->get_accRole(self, &role);
    if (V_VT(&role) == VT_I4) view.role = V_I4(&role);
    VariantClear(&role);
    return view;
}

AccessibleView AccessibleClientOf(HWND window) { return ViewThrough("AccessibleObjectFromWindow", window); }

AccessibleView StandardClientOf(HWND window) { return ViewThrough("CreateStdAccessibleObject", window); }

IAccessible* HoldAccessibleClient(HWND window) {
    const Answer answer = Ask("AccessibleObjectFromWindow", window);
    if (SUCCEEDED(answer.hr)) return answer.object;  // oleacc stays loaded for the process
    if (answer.oleacc) FreeLibrary(answer.oleacc);
    return nullptr;
}

bool OleaccLoaded() { return GetModuleHandleA("oleacc.dll") != nullptr; }

}  // namespace support
