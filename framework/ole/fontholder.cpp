/*
 * Both ways of making a font end in Hold, which drops the old font and its connection before it
 * takes the new one. The new font is complete before Hold starts, so a failed creation throws with
 * the old font still held.
 */
#include "framework/ole/fontholder.h"

#include "framework/core/exceptions.h"
#include "framework/ole/connection.h"

void CFontHolder::InitializeFont(const FONTDESC& desc) {
    ComPtr<IFont> font;
    HRESULT hr =
        OleCreateFontIndirect(const_cast<FONTDESC*>(&desc), IID_IFont, font.put_void());  // only read
    if (FAILED(hr)) AfxThrowOleException(hr);
    if (!font) AfxThrowOleException(E_FAIL);
    Hold(font);
}

void CFontHolder::InitializeFont(const FONTDESC& desc, IDispatch* source) {
    ComPtr<IFont> copy;
    // Clone's result is not tested: a failed copy leaves copy null, and desc is used instead.
    if (auto font = QueryAs<IFont>(source, IID_IFont)) font->Clone(copy.put());
    if (!copy) return InitializeFont(desc);
    Hold(copy);
}

void CFontHolder::Hold(ComPtr<IFont> font) {
    ReleaseFont();
    m_pFont = font;
    if (m_pNotify)
        AfxConnectionAdvise(m_pFont.get(), IID_IPropertyNotifySink, m_pNotify, TRUE, &m_dwConnectCookie);
}

void CFontHolder::ReleaseFont() {
    // The connection must be undone while the font is still held, since Unadvise goes through it.
    if (m_pFont && m_dwConnectCookie)
        AfxConnectionUnadvise(m_pFont.get(), IID_IPropertyNotifySink, m_pNotify, TRUE, m_dwConnectCookie);
    m_dwConnectCookie = 0;
    m_pFont.reset();
}

HFONT CFontHolder::GetFontHandle() const {
    HFONT handle = nullptr;
    if (m_pFont && FAILED(m_pFont->get_hFont(&handle))) handle = nullptr;
    return handle;
}

IFontDisp* CFontHolder::GetFontDispatch() const {
    IFontDisp* dispatch = nullptr;
    if (m_pFont) m_pFont->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&dispatch));
    return dispatch;
}
