#include "framework/win/gdi.h"

#include <cstring>
#include "framework/core/handles.h"
#include "framework/win/wnd.h"

BOOL CDC::TextOut(int x, int y, const char* text) { return TextOut(x, y, text, int(strlen(text))); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text) {
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, UINT(strlen(text)), nullptr);
}

CSize CDC::GetTextExtent(const char* text, int length) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const char* text) const { return GetTextExtent(text, int(strlen(text))); }

// The background colour is the solid fill's brush: no brush object to make or delete.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    const COLORREF previous = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, "", 0, nullptr);
    ::SetBkColor(m_hDC, previous);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() { EndPaint(m_hWnd, &m_ps); }

namespace {
constexpr int kHimetricPerInch = 2540;
}  // namespace

SIZE PixelsToHimetric(SIZE pixels) {
    const WindowDC screen(nullptr);
    return {MulDiv(pixels.cx, kHimetricPerInch, GetDeviceCaps(screen.get(), LOGPIXELSX)),
            MulDiv(pixels.cy, kHimetricPerInch, GetDeviceCaps(screen.get(), LOGPIXELSY))};
}

SIZE HimetricToPixels(SIZE himetric) {
    const WindowDC screen(nullptr);
    return {MulDiv(himetric.cx, GetDeviceCaps(screen.get(), LOGPIXELSX), kHimetricPerInch),
            MulDiv(himetric.cy, GetDeviceCaps(screen.get(), LOGPIXELSY), kHimetricPerInch)};
}
