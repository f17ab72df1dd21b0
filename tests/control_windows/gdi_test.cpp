// The device context's drawing members reach the pixels with the objects they are lent, and
// sizes convert between HIMETRIC and the screen's pixels.
#include <gtest/gtest.h>

#include "framework/core/handles.h"
#include "framework/win/gdi.h"

namespace control_windows {
namespace {

TEST(ScreenSizes, HimetricAndPixelsConvertOnTheScreensLogicalResolutionRounded) {
    const WindowDC screen(nullptr);
    ASSERT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSX), 96) << "the cases are written for 96 dpi";
    ASSERT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSY), 96);
    const SIZE himetric = PixelsToHimetric({100, 50});
    EXPECT_EQ(himetric.cx, 2646);  // 2645.83
    EXPECT_EQ(himetric.cy, 1323);  // 1322.92
    const SIZE pixels = HimetricToPixels({2540, 5080});
    EXPECT_EQ(pixels.cx, 96);
    EXPECT_EQ(pixels.cy, 192);
    const SIZE back = HimetricToPixels(himetric);
    EXPECT_EQ(back.cx, 100);
    EXPECT_EQ(back.cy, 50);
}

// A 32-bit top-down DIB section selected into a memory device context.
class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        memory_.reset(CreateCompatibleDC(nullptr));
        bitmap_.reset(CreateDIBSection(memory_.get(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                       nullptr, 0));
        ASSERT_TRUE(bitmap_);
        previous_ = SelectObject(memory_.get(), bitmap_.get());
        dc_.Attach(memory_.get());
    }
    void TearDown() override {
        dc_.Detach();
        SelectObject(memory_.get(), previous_);
    }
    COLORREF At(int x, int y) const {
        GdiFlush();
        const DWORD pixel = bits_[y * kWidth + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    static constexpr int kWidth = 64, kHeight = 32;
    MemoryDC memory_;
    OwnedBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
    DWORD* bits_ = nullptr;
    CDC dc_;
};

TEST_F(Canvas, SolidAndBrushFillsColourTheirRectangleOnly) {
    const CRect all(0, 0, kWidth, kHeight);
    dc_.FillSolidRect(&all, RGB(255, 255, 255));
    const COLORREF background = dc_.SetBkColor(RGB(7, 7, 7));
    const CRect part(4, 4, 10, 10);
    dc_.FillSolidRect(&part, RGB(200, 0, 0));
    EXPECT_EQ(dc_.SetBkColor(background), RGB(7, 7, 7));  // the fill gave the colour back
    const OwnedBrush green(CreateSolidBrush(RGB(0, 150, 0)));
    const CRect other(20, 4, 30, 10);
    dc_.FillRect(&other, green.get());
    EXPECT_EQ(At(5, 5), RGB(200, 0, 0));
    EXPECT_EQ(At(25, 5), RGB(0, 150, 0));
    EXPECT_EQ(At(15, 5), RGB(255, 255, 255));
    EXPECT_EQ(At(10, 10), RGB(255, 255, 255));
}

TEST_F(Canvas, TextAndEdgesDrawWithTheSelectedObjects) {
    const CRect all(0, 0, kWidth, kHeight);
    dc_.FillSolidRect(&all, RGB(255, 255, 255));
    const OwnedFont font(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
    ASSERT_TRUE(font);
    HGDIOBJ previousFont = dc_.SelectObject(font.get());
    EXPECT_EQ(dc_.SelectObject(previousFont), font.get());
    dc_.SelectObject(font.get());
    const CSize extent = dc_.GetTextExtent("Search");
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    EXPECT_EQ(dc_.GetTextExtent("Search", 3).cx < extent.cx, true);
    dc_.SetBkMode(TRANSPARENT);
    dc_.SetTextColor(RGB(0, 0, 255));
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    ASSERT_TRUE(dc_.TextOut(2, 2, "WWW"));
    bool blue = false;
    for (int y = 2; y < 2 + extent.cy && y < kHeight; ++y)
        for (int x = 2; x < 40; ++x) blue = blue || At(x, y) == RGB(0, 0, 255);
    EXPECT_TRUE(blue);
    dc_.SelectObject(previousFont);

    const OwnedPen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    HGDIOBJ previousPen = dc_.SelectObject(black.get());
    HGDIOBJ previousBrush = dc_.SelectStockObject(NULL_BRUSH);
    const CRect frame(40, 10, 60, 30);
    ASSERT_TRUE(dc_.Rectangle(&frame));
    EXPECT_EQ(At(40, 20), RGB(0, 0, 0));
    EXPECT_EQ(At(50, 20), RGB(255, 255, 255));
    dc_.SelectObject(previousBrush);
    dc_.SelectObject(previousPen);
    CRect raised(0, 20, 20, 32);
    ASSERT_TRUE(dc_.DrawEdge(&raised, EDGE_RAISED, BF_RECT));
    EXPECT_NE(At(19, 25), RGB(255, 255, 255));
}

TEST_F(Canvas, ClippedTextStaysInsideItsRectangle) {
    const CRect all(0, 0, kWidth, kHeight);
    dc_.FillSolidRect(&all, RGB(255, 255, 255));
    dc_.SetTextColor(RGB(0, 0, 0));
    dc_.SetBkMode(TRANSPARENT);
    const CRect clip(0, 0, 8, kHeight);
    ASSERT_TRUE(dc_.ExtTextOut(0, 0, ETO_CLIPPED, &clip, "WWWWWWWWWW"));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 8; x < kWidth; ++x) ASSERT_EQ(At(x, y), RGB(255, 255, 255)) << x << "," << y;
}

}  // namespace
}  // namespace control_windows
