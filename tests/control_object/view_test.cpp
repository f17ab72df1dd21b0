// Pictures of a control that is not active: IViewObject::Draw into a caller's device context,
// and the view sink told of changes.
#include <gtest/gtest.h>

#include <string>

#include "control_host.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "window_pixels.h"

using support::Hr;

namespace control_object_test {
namespace {

constexpr int kWidth = 60, kHeight = 40;
constexpr COLORREF kBackground = RGB(255, 255, 255);

// A 32-bit top-down DIB section selected into a memory DC, white.
class Canvas {
public:
    Canvas() : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_.reset(
            CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
        previous_ = SelectObject(dc_.get(), bitmap_.get());
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_.get(), &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() { SelectObject(dc_.get(), previous_); }
    HDC dc() const { return dc_.get(); }
    int Count(COLORREF colour, const RECT& area) const {
        GdiFlush();
        const DWORD wanted =
            DWORD(GetRValue(colour)) << 16 | DWORD(GetGValue(colour)) << 8 | GetBValue(colour);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += (bits_[y * kWidth + x] & 0xFFFFFF) == wanted;
        return count;
    }

private:
    MemoryDC dc_;
    OwnedBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
    DWORD* bits_ = nullptr;
};

class View : public ControlTest {
protected:
    ComPtr<IViewObject2> InactiveView() {
        object_ = Create(control_probe::kPaintingClsid);
        return object_.query<IViewObject2>(IID_IViewObject2);
    }
    void TearDown() override {
        object_.reset();
        ControlTest::TearDown();
    }
    ComPtr<IOleObject> object_;
    static constexpr RECTL kBounds{10, 5, 50, 35};
};

TEST_F(View, DrawPaintsTheBoundsOfACallersMemoryDCOnly) {
    ComPtr<IViewObject2> view = InactiveView();
    ASSERT_TRUE(view);
    Canvas canvas;
    const LONG before = record().draws;

    ASSERT_EQ(Hr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.dc(), &kBounds, nullptr,
                            nullptr, 0)),
              Hr(S_OK));

    EXPECT_EQ(record().draws, before + 1);
    EXPECT_EQ(canvas.Count(control_probe::kPaintColour, RECT{10, 5, 50, 35}), 40 * 30);
    EXPECT_EQ(canvas.Count(kBackground, RECT{0, 0, kWidth, kHeight}), kWidth * kHeight - 40 * 30);
}

TEST_F(View, DrawRecordsThePictureInACallersMetafileOverTheBounds) {
    ComPtr<IViewObject2> view = InactiveView();
    ASSERT_TRUE(view);
    HDC recording = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(recording, nullptr);

    const HRESULT hr =
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, recording, &kBounds, nullptr, nullptr, 0);

    HENHMETAFILE picture = CloseEnhMetaFile(recording);
    ASSERT_EQ(Hr(hr), Hr(S_OK));
    ASSERT_NE(picture, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(picture, sizeof header, &header);
    DeleteEnhMetaFile(picture);
    // The header's bounds are inclusive.
    const RECTL expected{kBounds.left, kBounds.top, kBounds.right - 1, kBounds.bottom - 1};
    EXPECT_EQ(header.rclBounds.left, expected.left);
    EXPECT_EQ(header.rclBounds.top, expected.top);
    EXPECT_EQ(header.rclBounds.right, expected.right);
    EXPECT_EQ(header.rclBounds.bottom, expected.bottom);
}

TEST_F(View, DrawRefusesOtherAspectsAndMissingArguments) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    ComPtr<IViewObject2> view = object.query<IViewObject2>(IID_IViewObject2);
    ASSERT_TRUE(view);
    Canvas canvas;
    const RECTL bounds{0, 0, 10, 10};
    const LONG before = record().draws;
    EXPECT_EQ(Hr(view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, canvas.dc(), &bounds, nullptr,
                            nullptr, 0)),
              Hr(DV_E_DVASPECT));
    EXPECT_EQ(Hr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr,
                            nullptr, 0)),
              Hr(E_INVALIDARG));
    EXPECT_EQ(Hr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.dc(), nullptr, nullptr,
                            nullptr, 0)),
              Hr(E_INVALIDARG));
    EXPECT_EQ(record().draws, before);
}

TEST_F(View, TheActiveWindowPaintsThroughOnDraw) {
    ComPtr<fixtures::TestSite> site(new fixtures::TestSite(host_.get(), kPosition, false));
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    object->SetClientSite(site.get());
    ASSERT_EQ(Hr(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, host_.get(), &kPosition)),
              Hr(S_OK));
    UpdateWindow(host_.get());

    fixtures::WindowPixels pixels = fixtures::WindowPixels::Shown(host_.get());

    EXPECT_EQ(pixels.Count(control_probe::kPaintColour, kPosition), 100 * 50);
    object->Close(OLECLOSE_NOSAVE);
}

// Counts the view changes it is told of.
class ViewSink final : public ComObject<ViewSink, IAdviseSink> {
public:
    void OnFinalRelease() {}
    int changes = 0;
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG) override { changes += aspect == DVASPECT_CONTENT; }
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
};

TEST_F(View, TheViewSinkHearsOfExtentChangesAndIsLetGoAtClose) {
    ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
    ASSERT_TRUE(object);
    ComPtr<IViewObject2> view = object.query<IViewObject2>(IID_IViewObject2);
    ASSERT_TRUE(view);
    ViewSink sink;
    ASSERT_EQ(Hr(view->SetAdvise(DVASPECT_CONTENT, ADVF_PRIMEFIRST, &sink)), Hr(S_OK));
    EXPECT_EQ(sink.changes, 1) << "primed";
    DWORD aspects = 0;
    ComPtr<IAdviseSink> told;
    ASSERT_EQ(Hr(view->GetAdvise(&aspects, nullptr, told.put())), Hr(S_OK));
    EXPECT_EQ(told.get(), &sink);
    EXPECT_EQ(aspects, DWORD(DVASPECT_CONTENT));
    told.reset();

    SIZEL extent{2540, 2540};
    object->SetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(sink.changes, 2);

    object->Close(OLECLOSE_NOSAVE);
    EXPECT_EQ(sink.RefCount(), 0u);
}

}  // namespace
}  // namespace control_object_test
