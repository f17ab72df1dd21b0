// GDI objects that a window object owns: a font, a brush and a pen, each deleting the object it
// holds when it is destroyed or given another one. Attach takes over a handle made elsewhere;
// Detach hands it back without deleting it. Empty until created or attached.
#pragma once
#include <windows.h>
#include "framework/core/handles.h"
#include "framework/core/object.h"

template <class Owned, class Handle>
class COwnedGdiObject : public CObject {
public:
    Handle GetSafeHandle() const { return m_object.get(); }
    operator Handle() const { return m_object.get(); }
    // FALSE (and the object unchanged) for a null handle.
    BOOL Attach(Handle handle) {
        if (!handle) return FALSE;
        m_object.reset(handle);
        return TRUE;
    }
    Handle Detach() { return m_object.release(); }
    BOOL DeleteObject() {
        if (!m_object) return FALSE;
        m_object.reset();
        return TRUE;
    }

private:
    Owned m_object;
};

class CFont : public COwnedGdiObject<OwnedFont, HFONT> {
public:
    BOOL CreateFontIndirect(const LOGFONTA* description) {
        return Attach(::CreateFontIndirectA(description));
    }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName) {
        return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                    strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                                    faceName));
    }
    // The font's description; FALSE without a font.
    BOOL GetLogFont(LOGFONTA* description) const {
        return GetSafeHandle() && ::GetObjectA(GetSafeHandle(), sizeof *description, description) != 0;
    }
};

class CBrush : public COwnedGdiObject<OwnedBrush, HBRUSH> {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
};

class CPen : public COwnedGdiObject<OwnedPen, HPEN> {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
};
