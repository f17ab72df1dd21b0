#include "accessibility.h"

#include <oleacc.h>

namespace support {

namespace {

using ObjectQuestion = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

// The view of the object that oleacc's export answers for the window's client area.
AccessibleView ViewThrough(const char* exportName, HWND window) {
    AccessibleView view;
    HMODULE oleacc = LoadLibraryA("oleacc.dll");
    auto question = reinterpret_cast<ObjectQuestion>(
        reinterpret_cast<void*>(oleacc ? GetProcAddress(oleacc, exportName) : nullptr));
    IAccessible* object = nullptr;
    view.hr = question
                  ? question(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object))
                  : HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    if (SUCCEEDED(view.hr) && object) {
        VARIANT self;
        V_VT(&self) = VT_I4;
        V_I4(&self) = CHILDID_SELF;
        BSTR name = nullptr;
        view.hr = object->get_accName(self, &name);
        if (name) view.name.assign(name, SysStringLen(name));
        SysFreeString(name);
        VARIANT role;
        VariantInit(&role);
        if (SUCCEEDED(view.hr)) view.hr = object->get_accRole(self, &role);
        if (V_VT(&role) == VT_I4) view.role = V_I4(&role);
        VariantClear(&role);
        object->Release();
    }
    if (oleacc) FreeLibrary(oleacc);
    return view;
}

}  // namespace

AccessibleView AccessibleClientOf(HWND window) { return ViewThrough("AccessibleObjectFromWindow", window); }

AccessibleView StandardClientOf(HWND window) { return ViewThrough("CreateStdAccessibleObject", window); }

bool OleaccLoaded() { return GetModuleHandleA("oleacc.dll") != nullptr; }

}  // namespace support
