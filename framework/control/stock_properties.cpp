#include "framework/control/stock_properties.h"

#include "framework/core/exceptions.h"

const FONTDESC& CStockProperties::DefaultFontDesc() {
    static wchar_t face[] = L"MS Sans Serif";
    static const FONTDESC desc = {sizeof(FONTDESC), face,  {{80000, 0}}, FW_NORMAL,
                                  DEFAULT_CHARSET,  FALSE, FALSE,        FALSE};
    return desc;
}

CStockProperties::CStockProperties(CCmdTarget& control, CStockPropertyHost& host)
    : m_control(control), m_host(host) {}

void CStockProperties::SetEnabled(bool enabled) {
    if (GetEnabled() == enabled) return;
    if (!m_control.FireOnRequestEdit(DISPID_ENABLED)) AfxThrowOleException(CTL_E_SETNOTPERMITTED);
    m_bEnabled = enabled ? TRUE : FALSE;
    m_host.SetModifiedFlag();
    m_host.OnEnabledChanged();
    m_control.FireOnChanged(DISPID_ENABLED);
}

void CStockProperties::SetBackColor(OLE_COLOR color) {
    if (m_clrBackColor == color) return;
    m_clrBackColor = color;
    m_host.SetModifiedFlag();
    m_host.OnBackColorChanged();
}

IDispatch* CStockProperties::GetFont() {
    if (!m_font.m_pFont) ResetFont();
    return m_font.GetFontDispatch();
}

HFONT CStockProperties::GetFontHandle() {
    if (!m_font.m_pFont) ResetFont();
    return m_font.GetFontHandle();
}

void CStockProperties::SetFont(IDispatch* font) {
    m_font.InitializeFont(DefaultFontDesc(), font);
    m_host.SetModifiedFlag();
    m_host.OnFontChanged();
}

COLORREF CStockProperties::TranslateBackColor(HPALETTE palette) const {
    COLORREF color = RGB(0, 0, 0);
    if (FAILED(OleTranslateColor(m_clrBackColor, palette, &color))) color = RGB(0, 0, 0);
    return color;
}

HRESULT CStockProperties::XFontNotify::OnChanged(DISPID) {
    return AfxGuarded([&] {
        m_host.OnFontChanged();
        return S_OK;
    });
}
