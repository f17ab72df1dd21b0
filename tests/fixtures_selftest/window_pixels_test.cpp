#include "window_pixels.h"

#include "framework/core/handles.h"

#include <gtest/gtest.h>

namespace {

using fixtures::WindowPixels;

// Windows that paint the colour held in their user data.
LRESULT CALLBACK ColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto paint = [window](HDC dc) {
        RECT client;
        GetClientRect(window, &client);
        OwnedBrush brush(CreateSolidBrush(COLORREF(GetWindowLongPtrW(window, GWLP_USERDATA))));
        FillRect(dc, &client, brush.get());
    };
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        paint(BeginPaint(window, &ps));
        EndPaint(window, &ps);
        return 0;
    }
    // For printing, the device context arrives in wParam. Using the same lambda as WM_PAINT keeps
    // printed and painted contents alike.
    case WM_PRINTCLIENT: paint(HDC(wParam)); return 0;
    // A nonzero answer claims the background is erased, so no other colour gets in.
    case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Coloured(HWND parent, RECT r, COLORREF colour, DWORD style = WS_VISIBLE) {
    // A static initialiser runs once, since registering the same class name again would fail.
    static const ATOM atom = [] {
        WNDCLASSW c{};
        c.lpfnWndProc = ColourProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"SelftestColour";
        return RegisterClassW(&c);
    }();
    (void)atom;
    HWND window = CreateWindowExW(0, L"SelftestColour", L"", style | (parent ? WS_CHILD : WS_POPUP), r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Set after creation, which is early enough because WM_PAINT is not sent while the window is
    // being created.
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(colour));
    return window;
}

const COLORREF kBlue = RGB(0, 0, 200), kRed = RGB(220, 0, 0), kGreen = RGB(0, 180, 0),
               kYellow = RGB(250, 250, 0);

TEST(WindowPixels, PrintsTheWindowAndItsVisibleChildrenAtTheirPlaces) {
    OwnedWindow top(Coloured(nullptr, {0, 0, 100, 80}, kBlue));
    HWND child = Coloured(top.get(), {10, 10, 40, 40}, kRed);
    Coloured(child, {5, 5, 15, 15}, kGreen);            // at (15,15)-(25,25) in the top window
    Coloured(top.get(), {60, 10, 90, 40}, kYellow, 0);  // hidden: not printed

    WindowPixels pixels = WindowPixels::Capture(top.get());
    ASSERT_EQ(pixels.Width(), 100);
    ASSERT_EQ(pixels.Height(), 80);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // Right and bottom edges are exclusive: (24,24) is still green and (25,25) is red again.
    // Points outside the picture give kUnprinted.
    const Probe probes[] = {{0, 0, kBlue},
                            {99, 79, kBlue},
                            {10, 10, kRed},
                            {39, 39, kRed},
                            {15, 15, kGreen},
                            {24, 24, kGreen},
                            {25, 25, kRed},
                            {70, 20, kBlue},
                            {100, 0, WindowPixels::kUnprinted},
                            {-1, 5, WindowPixels::kUnprinted}};
    for (const Probe& p : probes) EXPECT_EQ(pixels.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    // The red child without the green one inside it: 900 - 100 = 800.
    EXPECT_EQ(pixels.Count(kRed, RECT{10, 10, 40, 40}), 30 * 30 - 10 * 10);
    EXPECT_EQ(pixels.Count(kGreen, RECT{0, 0, 100, 80}), 10 * 10);
    EXPECT_EQ(pixels.Count(kYellow, RECT{0, 0, 100, 80}), 0);
    // The rectangle is cut to the picture, giving 8000 - 900 = 7100. The hidden yellow child takes
    // nothing away.
    EXPECT_EQ(pixels.Count(kBlue, RECT{-50, -50, 500, 500}), 100 * 80 - 30 * 30);
}

TEST(WindowPixels, ExtentIsTheSmallestRectangleOfTheColourInsideTheArea) {
    OwnedWindow top(Coloured(nullptr, {0, 0, 100, 80}, kBlue));
    Coloured(top.get(), {10, 20, 30, 25}, kRed);
    Coloured(top.get(), {50, 5, 55, 60}, kRed);
    Coloured(top.get(), {70, 70, 75, 75}, kGreen);

    WindowPixels pixels = WindowPixels::Capture(top.get());
    struct Case {
        COLORREF colour;
        RECT area, extent;
    };
    const Case cases[] = {
        {kRed, {0, 0, 100, 80}, {10, 5, 55, 60}},    {kRed, {0, 0, 40, 80}, {10, 20, 30, 25}},
        {kRed, {52, 10, 200, 20}, {52, 10, 55, 20}}, {kGreen, {0, 0, 100, 80}, {70, 70, 75, 75}},
        {kYellow, {0, 0, 100, 80}, {0, 0, 0, 0}},    {kGreen, {0, 0, 60, 60}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        const RECT extent = pixels.Extent(c.colour, c.area);
        EXPECT_TRUE(EqualRect(&extent, &c.extent))
            << "area " << c.area.left << "," << c.area.top << "-" << c.area.right << "," << c.area.bottom
            << ": " << extent.left << "," << extent.top << "-" << extent.right << "," << extent.bottom;
    }
}

TEST(WindowPixels, ShownCopiesWhatWasPaintedStraightIntoTheWindow) {
    OwnedWindow top(Coloured(nullptr, {0, 0, 60, 40}, kBlue));
    // Paints the pending blue now, so that the spot is drawn on top of it.
    UpdateWindow(top.get());
    {
        // The scope releases the device context before the pixels are read. The spot measures 10
        // by 10.
        WindowDC dc(top.get());
        OwnedBrush brush(CreateSolidBrush(kGreen));
        RECT spot{20, 10, 30, 20};
        FillRect(dc.get(), &spot, brush.get());
    }

    WindowPixels shown = WindowPixels::Shown(top.get());
    EXPECT_EQ(shown.Count(kGreen, RECT{0, 0, 60, 40}), 100);
    EXPECT_EQ(shown.At(0, 0), kBlue);
    // Printing repaints from the window procedure, which knows nothing of the spot.
    EXPECT_EQ(WindowPixels::Capture(top.get()).Count(kGreen, RECT{0, 0, 60, 40}), 0);
}

}  // namespace
