// The Search control in Wine's atl host, which pre-translates nothing: Enter in the query line
// searches and Tab moves on to the Search button, but not while Enabled is put false through
// automation; a control loaded from atl's stream keeps its
// colour. Its Properties verb opens the system's property frame with the "General" page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "atl_host.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "property_frame_catcher.h"
#include "search_fixture.h"
#include "test_site.h"
#include "window_pixels.h"

using support::Hr;

namespace search_test {
namespace {

constexpr RECT kPosition{0, 0, 600, 80};
constexpr char kPageText[] =
    "TODO: Place controls to manipulate properties of Search Control on this dialog.";

class InAtl : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        ASSERT_TRUE(atl_.ready());
    }
    HWND WaitForQueryLine(HWND top) {
        HWND query = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            query = FindQueryLine(top);
            return query && GetFocus() == query;
        })) << "the initial update focuses the query line";
        return query;
    }

    fixtures::AtlHost atl_;
    fixtures::HostWindow host_{640, 120};
};

TEST_F(InAtl, EnterSearchesAndTabMovesOnToTheSearchButton) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    OwnedWindow window = atl_.Host(kSearchClsid, host_.get(), kPosition);
    ASSERT_TRUE(window);
    HWND query = WaitForQueryLine(window.get());
    ASSERT_NE(query, nullptr);
    SetWindowTextA(query, "atl query");
    PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
    PumpMessages();
    std::vector<agent_driver::LoggedCommand> commands = agent.Commands(3);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].identifier, 102u);
    EXPECT_STREQ(reinterpret_cast<const char*>(commands[2].mailbox.data()), "atl query");

    PostMessageA(query, WM_KEYDOWN, VK_TAB, 1);
    PumpMessages();
    EXPECT_EQ(GetFocus(), GetDlgItem(GetParent(query), kSearchButtonId));
    window.reset();
    PumpMessages();
}

TEST_F(InAtl, EnabledPutThroughAutomationStopsEnterUntilItIsPutBack) {
    AgentOnBase agent;
    ASSERT_TRUE(agent.running());
    OwnedWindow window = atl_.Host(kSearchClsid, host_.get(), kPosition);
    ASSERT_TRUE(window);
    HWND query = WaitForQueryLine(window.get());
    ASSERT_NE(query, nullptr);
    HWND form = GetParent(query);
    ComPtr<IUnknown> control;
    ASSERT_EQ(Hr(atl_.Control(window.get(), control.put())), Hr(S_OK));
    ComPtr<fixtures::TestSink> sink(new fixtures::TestSink(IID_NULL));
    std::optional<ChangeAdvice> advice(std::in_place, control.get(),
                                       static_cast<IPropertyNotifySink*>(sink.get()));
    ASSERT_EQ(Hr(advice->result()), Hr(S_OK));

    ASSERT_EQ(Hr(PutEnabled(control.get(), false)), Hr(S_OK));
    EXPECT_FALSE(IsWindowEnabled(form));
    EXPECT_FALSE(IsWindowEnabled(query));
    EXPECT_NE(GetFocus(), query) << "the disabled query line gives up the focus";
    SetWindowTextA(query, "atl disabled");
    PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
    PumpMessages();

    ASSERT_EQ(Hr(PutEnabled(control.get(), true)), Hr(S_OK));
    EXPECT_TRUE(IsWindowEnabled(form));
    EXPECT_TRUE(IsWindowEnabled(query));
    EXPECT_EQ(sink->editRequests, (std::vector<DISPID>{DISPID_ENABLED, DISPID_ENABLED}));
    EXPECT_EQ(sink->changes, (std::vector<DISPID>{DISPID_ENABLED, DISPID_ENABLED}));
    SetFocus(query);
    SetWindowTextA(query, "atl enabled");
    PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
    PumpMessages();

    std::vector<agent_driver::LoggedCommand> commands = agent.CommandsBeforeNow(3);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].identifier, 102u) << "only the search once enabled";
    EXPECT_STREQ(reinterpret_cast<const char*>(commands[2].mailbox.data()), "atl enabled");
    advice.reset();
    control.reset();
    window.reset();
    PumpMessages();
}

TEST_F(InAtl, AControlLoadedFromAtlsStreamPaintsInItsSavedColour) {
    NoAgent none;
    ComPtr<IStream> stream;
    ASSERT_EQ(Hr(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())), Hr(S_OK));
    {
        ComPtr<IPersistStreamInit> saved;
        ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IPersistStreamInit, saved.put_void())),
                  Hr(S_OK));
        ComPtr<fixtures::TextBag> bag(
            new fixtures::TextBag(std::map<std::wstring, std::wstring>{{L"BackColor", L"255"}}));
        ASSERT_EQ(
            Hr(QueryAs<IPersistPropertyBag>(saved.get(), IID_IPersistPropertyBag)->Load(bag.get(), nullptr)),
            Hr(S_OK));
        ASSERT_EQ(Hr(saved->Save(stream.get(), TRUE)), Hr(S_OK));
    }
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    OwnedWindow window(CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 80, host_.get(),
                                       nullptr, GetModuleHandleA(nullptr), nullptr));
    ComPtr<IUnknown> container;
    ASSERT_EQ(Hr(atl_.Create(kSearchClsid, window.get(), stream.get(), container.put())), Hr(S_OK));
    HWND query = WaitForQueryLine(window.get());
    ASSERT_NE(query, nullptr);
    fixtures::WindowPixels pixels = fixtures::WindowPixels::Capture(GetParent(query));
    EXPECT_EQ(pixels.At(4, 60), RGB(255, 0, 0));
    container.reset();
    window.reset();
    PumpMessages();
}

ComPtr<IStream> Saved(IPersistStreamInit* persist) {
    ComPtr<IStream> stream;
    EXPECT_EQ(Hr(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())), Hr(S_OK));
    EXPECT_EQ(Hr(persist->Save(stream.get(), FALSE)), Hr(S_OK));
    return stream;
}

std::string Bytes(IStream* stream) {
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(size_t(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), ULONG(bytes.size()), &read);
    return bytes;
}

class Properties : public SearchTest {
protected:
    fixtures::HostWindow host_{400, 300};
};

TEST_F(Properties, TheVerbOpensThePageWithItsFixedTextAndOkChangesNoProperty) {
    ComPtr<IOleObject> object;
    ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IOleObject, object.put_void())), Hr(S_OK));
    ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(object.get(), IID_IPersistStreamInit);
    ASSERT_EQ(Hr(persist->InitNew()), Hr(S_OK));
    ComPtr<IStream> before = Saved(persist.get());
    HRESULT hr = E_FAIL;
    const fixtures::PropertyFrameView view = fixtures::CatchPropertyFrame(
        [&] { hr = object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, host_.get(), &kPosition); });
    EXPECT_EQ(Hr(hr), Hr(S_OK));
    EXPECT_EQ(view.tabs.size(), 1u) << "one page";
    EXPECT_NE(std::find(view.texts.begin(), view.texts.end(), kPageText), view.texts.end());
    EXPECT_EQ(Hr(persist->IsDirty()), Hr(S_FALSE)) << "OK on the page changes nothing";
    EXPECT_EQ(Bytes(Saved(persist.get()).get()), Bytes(before.get()));
    object->Close(OLECLOSE_NOSAVE);
}

TEST_F(Properties, ThePageIsCaptionedGeneral) {
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_ISpecifyPropertyPages, pages.put_void())),
              Hr(S_OK));
    IUnknown* objects[] = {pages.get()};
    HRESULT hr = E_FAIL;
    const fixtures::PropertyFrameView view = fixtures::CatchPropertyFrame([&] {
        hr = OleCreatePropertyFrame(host_.get(), 0, 0, L"Search", 1, objects, 1,
                                    const_cast<CLSID*>(&kSearchPageClsid), 0, 0, nullptr);
    });
    EXPECT_EQ(Hr(hr), Hr(S_OK));
    EXPECT_EQ(view.tabs, std::vector<std::string>{"General"});
}

}  // namespace
}  // namespace search_test
