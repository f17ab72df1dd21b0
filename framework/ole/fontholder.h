// A font object held for its owner, made from a font description with the platform's
// OleCreateFontIndirect, or copied from a font a caller hands over. A holder made with a
// notification sink advises it on each font it holds (IPropertyNotifySink), so the owner hears
// of every change of the font's properties; without one, changes are reported to no one.
#pragma once
#include <ole2.h>
#include <olectl.h>
#include "framework/core/comptr.h"

class CFontHolder {
public:
    CFontHolder() = default;
    explicit CFontHolder(IPropertyNotifySink* notify) : m_pNotify(notify) {}
    ~CFontHolder() { ReleaseFont(); }
    CFontHolder(const CFontHolder&) = delete;
    CFontHolder& operator=(const CFontHolder&) = delete;

    // Replaces any font held by one made from desc; throws COleException when none can be made.
    void InitializeFont(const FONTDESC& desc);
    // Replaces any font held by a copy of source's font (IFont::Clone), or by one made from desc
    // when source is null or no font; throws COleException when neither can be made.
    void InitializeFont(const FONTDESC& desc, IDispatch* source);
    // The font's dispatch interface with a reference for the caller; null without a font.
    IFontDisp* GetFontDispatch() const;
    // The font's GDI handle, owned by the font; null without a font.
    HFONT GetFontHandle() const;
    void ReleaseFont();

    ComPtr<IFont> m_pFont;

private:
    void Hold(ComPtr<IFont> font);

    IPropertyNotifySink* m_pNotify = nullptr;  // borrowed; outlives the holder
    DWORD m_dwConnectCookie = 0;
};
