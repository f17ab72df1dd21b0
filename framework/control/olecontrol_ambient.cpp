// Ambient getters: the container's value when it has one, else the documented default.
#include "framework/control/olecontrol.h"

namespace {

// The type of fallback is whatever read returns, so the reader alone fixes the result type. A
// reader must return something that stays valid once value is destroyed at the end of this call.
template <class Read>
auto AmbientOr(COleControl& control, DISPID dispid, VARTYPE type, Read read,
               decltype(read(nullptr)) fallback) {
    Variant value;
    return control.GetAmbientProperty(dispid, type, value) ? read(value.get()) : fallback;
}

// VARIANT_TRUE is -1, so testing against VARIANT_FALSE turns it, and any other non-zero value,
// into TRUE.
BOOL ReadBool(const VARIANT* v) { return V_BOOL(v) != VARIANT_FALSE; }
// Colours arrive as signed longs and the cast keeps their bits: -2147483643 becomes 0x80000005,
// the system colour COLOR_WINDOW.
OLE_COLOR ReadColor(const VARIANT* v) { return OLE_COLOR(V_I4(v)); }

// OLE_COLOR values that name a system colour rather than an RGB value.
constexpr OLE_COLOR SystemColor(int index) { return 0x80000000u | OLE_COLOR(index); }

}  // namespace

CString COleControl::AmbientDisplayName() {
    // A null BSTR stands for an empty string, so the reader swaps in L"" before building the
    // CString.
    return AmbientOr(
        *this, DISPID_AMBIENT_DISPLAYNAME, VT_BSTR,
        [](const VARIANT* v) { return CString(V_BSTR(v) ? V_BSTR(v) : L""); }, CString());
}

BOOL COleControl::AmbientUserMode() {
    return AmbientOr(*this, DISPID_AMBIENT_USERMODE, VT_BOOL, ReadBool, TRUE);
}

BOOL COleControl::AmbientUIDead() {
    return AmbientOr(*this, DISPID_AMBIENT_UIDEAD, VT_BOOL, ReadBool, FALSE);
}

BOOL COleControl::AmbientShowHatching() {
    return AmbientOr(*this, DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, ReadBool, TRUE);
}

BOOL COleControl::AmbientShowGrabHandles() {
    return AmbientOr(*this, DISPID_AMBIENT_SHOWGRABHANDLES, VT_BOOL, ReadBool, TRUE);
}

BOOL COleControl::AmbientAutoClip() {
    return AmbientOr(*this, DISPID_AMBIENT_AUTOCLIP, VT_BOOL, ReadBool, TRUE);
}

BOOL COleControl::AmbientMessageReflect() {
    return AmbientOr(*this, DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, ReadBool, FALSE);
}

OLE_COLOR COleControl::AmbientBackColor() {
    return AmbientOr(*this, DISPID_AMBIENT_BACKCOLOR, VT_I4, ReadColor, SystemColor(COLOR_WINDOW));
}

OLE_COLOR COleControl::AmbientForeColor() {
    return AmbientOr(*this, DISPID_AMBIENT_FORECOLOR, VT_I4, ReadColor, SystemColor(COLOR_WINDOWTEXT));
}

LPFONTDISP COleControl::AmbientFont() {
    return AmbientOr(
        *this, DISPID_AMBIENT_FONT, VT_DISPATCH,
        [](const VARIANT* v) {
            IFontDisp* font = nullptr;
            // QueryInterface takes a reference of its own, which outlives the variant and which
            // the caller must release. A null dispatch pointer or an object without IFontDisp
            // leaves font null.
            if (V_DISPATCH(v)) V_DISPATCH(v)->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&font));
            return font;
        },
        static_cast<IFontDisp*>(nullptr));
}
