// A font object held for its owner, made from a font description with the platform's
// OleCreateFontIndirect. Changes of the font are not reported to anyone.
#pragma once
#include <ole2.h>
#include <olectl.h>
#include "framework/core/comptr.h"

class CFontHolder {
public:
    CFontHolder() = default;
    CFontHolder(const CFontHolder&) = delete;
    CFontHolder& operator=(const CFontHolder&) = delete;

    // Replaces any font held by one made from desc; throws COleException when none can be made.
    void InitializeFont(const FONTDESC& desc);
    // The font's dispatch interface with a reference for the caller; null without a font.
    IFontDisp* GetFontDispatch() const;
    void ReleaseFont() { m_pFont.reset(); }

    ComPtr<IFont> m_pFont;
};
