#include "framework/ole/fontholder.h"

#include "framework/core/exceptions.h"

void CFontHolder::InitializeFont(const FONTDESC& desc) {
    ComPtr<IFont> font;
    HRESULT hr =
        OleCreateFontIndirect(const_cast<FONTDESC*>(&desc), IID_IFont, font.put_void());  // only read
    if (FAILED(hr)) AfxThrowOleException(hr);
    if (!font) AfxThrowOleException(E_FAIL);
    m_pFont = font;
}

IFontDisp* CFontHolder::GetFontDispatch() const {
    IFontDisp* dispatch = nullptr;
    if (m_pFont) m_pFont->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&dispatch));
    return dispatch;
}
