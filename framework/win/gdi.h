// Device contexts: a borrowed one with the drawing members window objects use, and the painting
// one of a window's WM_PAINT. The objects drawn with are the owned handles of the core
// (OwnedFont, OwnedBrush, OwnedPen), lent as raw handles; a window's client-area context is the
// core's WindowDC. Selecting answers the object that was selected before, as a raw handle to
// select back; the caller keeps owning what it selects. Sizes convert between HIMETRIC and the
// screen's pixels.
#pragma once
#include <windows.h>
#include "framework/core/object.h"
#include "framework/win/geometry.h"

class CWnd;

class CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return GetSafeHdc(); }
    void Attach(HDC dc) { m_hDC = dc; }
    HDC Detach() {
        HDC dc = m_hDC;
        m_hDC = nullptr;
        return dc;
    }

    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }

    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }

    BOOL TextOut(int x, int y, const char* text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
    BOOL TextOut(int x, int y, const char* text);
    // Text at (x, y) clipped to a rectangle.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text);
    int DrawText(const char* text, LPRECT rect, UINT format) {
        return ::DrawTextA(m_hDC, text, -1, rect, format);
    }
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const char* text) const;

    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillRect(LPCRECT rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL Rectangle(LPCRECT rect) {
        return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
};

// BeginPaint/EndPaint for a window's WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

// HIMETRIC and pixels on the screen's logical resolution, each axis on its own.
SIZE PixelsToHimetric(SIZE pixels);
SIZE HimetricToPixels(SIZE himetric);
