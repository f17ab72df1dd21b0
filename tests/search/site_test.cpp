// The Search control active in place in the bare test site: its form is drawn in the prefix's
// pinned font, its query line makes the Search button the default push button whenever it takes
// the focus, the stock Enabled put through automation disables the form and tells the container,
// the form fills a container at least 200 pixels wide and leaves its template's layout in a
// narrower one, a picture asked of an active control is a raised edge, and a back colour put
// through automation waits for the next paint.
#include <gtest/gtest.h>

#include <ocidl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case_name.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "pinned_fonts.h"
#include "search_fixture.h"
#include "test_site.h"
#include "window_pixels.h"

using support::Hr;

namespace search_test {
namespace {

class InSite : public SearchTest {
protected:
    void TearDown() override {
        if (object_) {
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
            object_.reset();
        }
        PumpMessages();
    }
    void Create() {
        ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
        ASSERT_EQ(Hr(QueryAs<IPersistStreamInit>(object_.get(), IID_IPersistStreamInit)->InitNew()),
                  Hr(S_OK));
    }
    // Active in place in a host window of the width given, its initial update run.
    void Activate(int width) {
        host_ = std::make_unique<fixtures::HostWindow>(width, 120);
        position_ = {0, 0, width, 80};
        site_ = ComPtr<fixtures::TestSite>(new fixtures::TestSite(host_->get(), position_, false));
        ASSERT_NO_FATAL_FAILURE(Create());
        ASSERT_EQ(Hr(object_->SetClientSite(site_.get())), Hr(S_OK));
        ASSERT_EQ(
            Hr(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, host_->get(), &position_)),
            Hr(S_OK));
        ASSERT_TRUE(PumpUntil([&] {
            query_ = FindQueryLine(host_->get());
            return query_ && GetFocus() == query_;
        }));
        form_ = GetParent(query_);
    }
    RECT ChildRect(HWND child) const {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, form_, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    std::optional<NoAgent> none_{std::in_place};
    std::unique_ptr<fixtures::HostWindow> host_;
    RECT position_ = {};
    ComPtr<fixtures::TestSite> site_;
    ComPtr<IOleObject> object_;
    HWND form_ = nullptr, query_ = nullptr;
};

bool IsDefaultSearchButton(HWND form) {
    const LRESULT defId = SendMessageA(form, DM_GETDEFID, 0, 0);
    const LONG style = GetWindowLongA(GetDlgItem(form, kSearchButtonId), GWL_STYLE);
    return HIWORD(defId) == DC_HASDEFID && LOWORD(defId) == kSearchButtonId &&
           (style & 0x0F) == BS_DEFPUSHBUTTON;
}

TEST_F(InSite, TheFormIsDrawnInThePinnedFontOfItsTemplatesFace) {
    Activate(640);
    const auto pinned = support::PinnedFonts();
    const auto dialogFace = std::find_if(pinned.begin(), pinned.end(), [](const support::PinnedFont& font) {
        return font.face == "MS Sans Serif";
    });
    ASSERT_NE(dialogFace, pinned.end()) << "the template's face is pinned";
    const auto font = reinterpret_cast<HFONT>(SendMessageA(form_, WM_GETFONT, 0, 0));
    EXPECT_EQ(support::FamilyDrawnFor(font), dialogFace->family);
}

TEST_F(InSite, TheQueryLineTakingTheFocusMakesTheSearchButtonTheDefault) {
    Activate(640);
    EXPECT_TRUE(IsDefaultSearchButton(form_)) << "after the initial update";
    SetFocus(host_->get());
    SetFocus(query_);
    PumpMessages();
    EXPECT_EQ(GetFocus(), query_);
    EXPECT_TRUE(IsDefaultSearchButton(form_)) << "each time the query line takes the focus";
}

// The stock Enabled as a script sets it: the container's property-notification sink is asked
// before and told after each change, the form and its children follow, and while it is false
// neither Enter nor a click reaches the agent.
TEST_F(InSite, EnabledPutThroughAutomationDisablesTheFormUntilItIsPutBack) {
    none_.reset();
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    Activate(640);
    ASSERT_EQ(agent.Commands(2).size(), 2u) << "the initial update's 104 and 2002";
    ComPtr<fixtures::TestSink> sink(new fixtures::TestSink(IID_NULL));
    ChangeAdvice advice(object_.get(), static_cast<IPropertyNotifySink*>(sink.get()));
    ASSERT_EQ(Hr(advice.result()), Hr(S_OK));
    HWND button = GetDlgItem(form_, kSearchButtonId);
    const HWND windows[] = {form_, query_, button};
    // A child disabled by someone else: the form enables again only what it disabled itself.
    HWND areas = GetDlgItem(form_, kAreaListId);
    EnableWindow(areas, FALSE);

    ASSERT_EQ(Hr(PutEnabled(object_.get(), false)), Hr(S_OK));
    for (HWND window : windows) EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(sink->editRequests, std::vector<DISPID>{DISPID_ENABLED});
    EXPECT_EQ(sink->changes, std::vector<DISPID>{DISPID_ENABLED});
    SetWindowTextA(query_, "while disabled");
    PostMessageA(query_, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageA(button, BM_CLICK, 0, 0);
    PumpMessages();

    ASSERT_EQ(Hr(PutEnabled(object_.get(), true)), Hr(S_OK));
    for (HWND window : windows) EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(IsWindowEnabled(areas));
    EXPECT_EQ(sink->editRequests, (std::vector<DISPID>{DISPID_ENABLED, DISPID_ENABLED}));
    EXPECT_EQ(sink->changes, (std::vector<DISPID>{DISPID_ENABLED, DISPID_ENABLED}));
    SetWindowTextA(query_, "enabled again");
    SendMessageA(button, BM_CLICK, 0, 0);

    std::vector<agent_driver::LoggedCommand> commands = agent.CommandsBeforeNow(3);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].identifier, 102u) << "only the search once enabled";
    EXPECT_STREQ(reinterpret_cast<const char*>(commands[2].mailbox.data()), "enabled again");
}

struct LayoutCase {
    const char* name;
    int width;
    bool follows;  // the form fills the container and places its query line and button
};

class Layout : public InSite, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, TheFormFillsAContainerAtLeast200PixelsWideWhenItIsSized) {
    const LayoutCase& c = GetParam();
    Activate(c.width);
    // The container gives the control another place, as when its own window changes size.
    ComPtr<IOleInPlaceObject> inPlace = QueryAs<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject);
    const RECT smaller = {0, 0, c.width, 70};
    ASSERT_EQ(Hr(inPlace->SetObjectRects(&smaller, &smaller)), Hr(S_OK));
    PumpMessages();
    const RECT query = ChildRect(query_), button = ChildRect(GetDlgItem(form_, kSearchButtonId));
    RECT client;
    GetClientRect(form_, &client);
    if (c.follows) {
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(query.left, 10);
        EXPECT_EQ(query.top, 25);
        EXPECT_EQ(query.right - query.left, c.width - 110);
        EXPECT_EQ(query.bottom - query.top, 24);
        EXPECT_EQ(button.left, c.width - 90);
        EXPECT_EQ(button.top, 25);
    } else {
        // The dialog manager maps an item's place and its size each on its own, in the form's
        // font: left and width, not left and right, round alike.
        RECT fromTemplate = {7, 16, 717, 15};
        MapDialogRect(form_, &fromTemplate);
        EXPECT_EQ(query.left, fromTemplate.left);
        EXPECT_EQ(query.top, fromTemplate.top);
        EXPECT_EQ(query.right - query.left, fromTemplate.right);
        EXPECT_EQ(query.bottom - query.top, fromTemplate.bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, Layout,
                         ::testing::Values(LayoutCase{"Wide", 640, true}, LayoutCase{"Exactly200", 200, true},
                                           LayoutCase{"Narrow", 199, false}),
                         support::CaseName());

constexpr COLORREF kMarker = RGB(0x12, 0x34, 0x56);

// A 100 x 40 picture's pixels, row by row.
struct Picture {
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[size_t(y * 100 + x)]; }
};

// What IViewObject::Draw leaves in a 100 x 40 picture filled with a marker colour first.
Picture DrawPicture(IOleObject* object, HWND window) {
    ComPtr<IViewObject> view = QueryAs<IViewObject>(object, IID_IViewObject);
    const WindowDC screen(window);
    const MemoryDC memory(CreateCompatibleDC(screen.get()));
    const OwnedBitmap bitmap(CreateCompatibleBitmap(screen.get(), 100, 40));
    HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
    RECT all = {0, 0, 100, 40};
    const OwnedBrush marker(CreateSolidBrush(kMarker));
    FillRect(memory.get(), &all, marker.get());
    RECTL bounds = {0, 0, 100, 40};
    EXPECT_EQ(Hr(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory.get(), &bounds, nullptr,
                            nullptr, 0)),
              Hr(S_OK));
    Picture picture;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) picture.pixels.push_back(GetPixel(memory.get(), x, y));
    SelectObject(memory.get(), previous);
    return picture;
}

TEST_F(InSite, APictureOfTheActiveControlIsARaisedEdge) {
    Activate(640);
    const Picture pixels = DrawPicture(object_.get(), host_->get());
    EXPECT_EQ(pixels.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(pixels.At(1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(pixels.At(99, 39), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(pixels.At(98, 38), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(pixels.At(50, 20), kMarker) << "inside the edge nothing is drawn";
}

TEST_F(InSite, APictureOfAControlWithoutItsFormHasNoEdge) {
    fixtures::HostWindow window(200, 100);
    ASSERT_NO_FATAL_FAILURE(Create());
    const Picture pixels = DrawPicture(object_.get(), window.get());
    EXPECT_EQ(pixels.At(0, 0), kMarker);
    EXPECT_EQ(pixels.At(99, 39), kMarker);
}

TEST_F(InSite, ABackColourPutThroughAutomationShowsOnlyAtTheNextPaint) {
    Activate(640);
    UpdateWindow(form_);
    ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object_.get(), IID_IDispatch);
    VARIANT colour;
    V_VT(&colour) = VT_UI4;
    V_UI4(&colour) = RGB(255, 0, 0);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&colour, &named, 1, 1};
    ASSERT_EQ(Hr(dispatch->Invoke(DISPID_BACKCOLOR, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                  nullptr, nullptr)),
              Hr(S_OK));
    RECT update;
    EXPECT_FALSE(GetUpdateRect(form_, &update, FALSE)) << "nothing of the form is invalidated";
    EXPECT_EQ(fixtures::WindowPixels::Capture(form_).At(4, 60), RGB(255, 0, 0));
}

}  // namespace
}  // namespace search_test
