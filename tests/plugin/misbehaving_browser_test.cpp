// "NPOVAX.dll" in a browser that misbehaves: its window procedure calls back into the plug-in
// while a build runs in that window, and it shuts the plug-in down and unloads it while
// instances are live.  The program runs under Wine's heap checking, which fills freed blocks,
// so that a block used after it was freed shows as a fault.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <ostream>
#include <string>
#include <vector>

#include "embed_record.h"
#include "plugin/embed_instance.h"
#include "hresult_text.h"
#include "tests/fixtures/fake_browser.h"
#include "test_control.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using plugin_test::RecordOf;

namespace {

const char kLibrary[] = "NPOVAX.dll";

using support::Hr;

HWND ViewIn(HWND browserWindow) { return FindWindowExA(browserWindow, nullptr, "ActiveXViev", nullptr); }

// COM stays on the thread while the plug-in library comes and goes, as it does in a browser
// that hosts other COM users.
class ThreadApartment : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};

const testing::Environment* const g_apartment = testing::AddGlobalTestEnvironment(new ThreadApartment);

// A page with the test control in the browser's window.
class MisbehavingBrowser : public testing::Test {
protected:
    MisbehavingBrowser() : m_control(m_clsid, SafeControl()) {}

    static fixtures::TestControlConfig SafeControl() {
        fixtures::TestControlConfig config;
        config.has.objectSafety = true;
        return config;
    }

    void SetUp() override {
        ASSERT_TRUE(m_browser.started());
        ASSERT_EQ(m_control.registration(), S_OK) << Hr(m_control.registration());
        ASSERT_NE(m_window.handle(), nullptr);
    }

    // Every control the plug-in made is gone by the end, with no reference left over.
    void TearDown() override { EXPECT_TRUE(m_control.allReleased()); }

    const CLSID m_clsid = fixtures::TestControlClsid(41);
    const std::string m_classid = fixtures::PageClassId(m_clsid);
    FakeBrowser m_browser{kLibrary};
    fixtures::TestControlClass m_control;
    BrowserWindow m_window;
};

// ---- A browser window that calls back while the container is built in it ---------------

enum class Reentry { Destroy, OtherWindow, SameWindow, NullWindow };

struct ReentryCase {
    const char* behaviour;
    Reentry call;
    NPError reentrantResult;  // what the call made from the window procedure answers
    NPError buildResult;      // what the NPP_SetWindow that builds answers
};

void PrintTo(const ReentryCase& c, std::ostream* out) { *out << c.behaviour; }

class BuildReentered : public MisbehavingBrowser, public testing::WithParamInterface<ReentryCase> {};

TEST_P(BuildReentered, NothingIsUsedAfterItIsFreedAndOnlyADestroyTakesEffect) {
    const ReentryCase& c = GetParam();
    const HWND browserWindow = m_window.handle();
    const LONG_PTR ownProcedure = GetWindowLongPtrA(browserWindow, GWLP_WNDPROC);
    BrowserWindow other;
    NPWindow* const given[] = {nullptr, &other.npWindow(), &m_window.npWindow(), nullptr};
    PluginInstance instance(m_browser, {{"classid", m_classid.c_str()}, {"Caption", "abc"}});
    ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);

    NPError reentrantResult = -1;
    bool reentered = false;
    m_window.WhenChildCreated([&] {
        reentered = true;
        reentrantResult = c.call == Reentry::Destroy
                              ? instance.Destroy()
                              : m_browser.plugin().setwindow(instance.npp(), given[int(c.call)]);
    });
    EXPECT_EQ(instance.SetWindow(&m_window.npWindow()), c.buildResult) << c.behaviour;
    ASSERT_TRUE(reentered) << c.behaviour << ": the view's creation reaches the browser's window";
    EXPECT_EQ(reentrantResult, c.reentrantResult) << c.behaviour;
    EXPECT_EQ(ViewIn(other.handle()), nullptr) << c.behaviour;
    EXPECT_TRUE(other.messages().empty()) << c.behaviour;
    ASSERT_NE(m_control.last(), nullptr) << c.behaviour << ": the build ran to its end";

    if (c.call == Reentry::Destroy) {
        // The destroy took effect as the build unwound: the browser's window is its own again.
        EXPECT_EQ(instance.pdata(), nullptr) << c.behaviour;
        EXPECT_EQ(ViewIn(browserWindow), nullptr) << c.behaviour;
        EXPECT_EQ(GetWindowLongPtrA(browserWindow, GWLP_WNDPROC), ownProcedure) << c.behaviour;
        EXPECT_TRUE(m_control.last()->destroyed()) << c.behaviour;
        EXPECT_TRUE(m_control.last()->called("IOleObject::Close 1")) << c.behaviour;
        EXPECT_EQ(FakeBrowser::liveBlocks(), 0) << c.behaviour;
    } else {
        // The refused window changed nothing: the container is where the build put it.
        const EmbedInstance& record = RecordOf(instance);
        EXPECT_EQ(record.hwnd, browserWindow) << c.behaviour;
        EXPECT_EQ(record.window, &m_window.npWindow()) << c.behaviour;
        EXPECT_NE(ViewIn(browserWindow), nullptr) << c.behaviour;
        EXPECT_EQ(m_control.instances().size(), 1u) << c.behaviour;
        EXPECT_TRUE(m_control.last()->inPlaceActive()) << c.behaviour;
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR) << c.behaviour;
        EXPECT_EQ(ViewIn(browserWindow), nullptr) << c.behaviour;
        EXPECT_EQ(FakeBrowser::liveBlocks(), 0) << c.behaviour;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildReentered,
    testing::Values(
        ReentryCase{"a destroy completes when the build unwinds", Reentry::Destroy, NPERR_NO_ERROR,
                    NPERR_INVALID_INSTANCE_ERROR},
        ReentryCase{"another window is refused", Reentry::OtherWindow, NPERR_GENERIC_ERROR, NPERR_NO_ERROR},
        ReentryCase{"the same window is refused", Reentry::SameWindow, NPERR_GENERIC_ERROR, NPERR_NO_ERROR},
        ReentryCase{"a null window is refused", Reentry::NullWindow, NPERR_GENERIC_ERROR, NPERR_NO_ERROR}));

// ---- A browser that shuts the plug-in down with instances live -------------------------

// Two instances, one hosting the control in the browser's window and one without a window,
// still live when the browser calls NP_Shutdown.
class ShutdownWithLiveInstances : public MisbehavingBrowser {
protected:
    void SetUp() override {
        MisbehavingBrowser::SetUp();
        m_ownProcedure = GetWindowLongPtrA(m_window.handle(), GWLP_WNDPROC);
        ASSERT_EQ(m_hosting.SetWindow(&m_window.npWindow()), NPERR_NO_ERROR);
        ASSERT_NE(m_control.last(), nullptr);
        ASSERT_NE(ViewIn(m_window.handle()), nullptr);
        ASSERT_EQ(FakeBrowser::liveBlocks(), 2);
        ASSERT_EQ(m_browser.Shutdown(), NPERR_NO_ERROR);
    }

    PluginInstance m_hosting{m_browser, {{"classid", m_classid.c_str()}}};
    PluginInstance m_waiting{m_browser, {{"Caption", "abc"}}};
    LONG_PTR m_ownProcedure = 0;
};

TEST_F(ShutdownWithLiveInstances, EndsThemSoThatTheBrowsersWindowsOutliveTheLibrary) {
    const HWND browserWindow = m_window.handle();
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0) << "both records given back through NPN_MemFree";
    EXPECT_TRUE(m_control.last()->destroyed());
    EXPECT_TRUE(m_control.last()->called("IOleObject::Close 1"));
    EXPECT_EQ(ViewIn(browserWindow), nullptr);
    EXPECT_EQ(GetWindowLongPtrA(browserWindow, GWLP_WNDPROC), m_ownProcedure);

    m_hosting.Abandon();
    m_waiting.Abandon();
    m_browser.library().Unload();
    ASSERT_FALSE(m_browser.library().loaded());
    // The window paints and ends through its own procedure with the library gone.
    m_window.ClearMessages();
    RedrawWindow(browserWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(m_window.messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(DestroyWindow(browserWindow));
}

TEST_F(ShutdownWithLiveInstances, ALaterDestroyAnswersInvalidInstanceAndLeavesTheInstanceAlone) {
    void* const records[] = {m_hosting.pdata(), m_waiting.pdata()};
    EXPECT_EQ(m_hosting.Destroy(), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(m_waiting.Destroy(), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(m_hosting.pdata(), records[0]);
    EXPECT_EQ(m_waiting.pdata(), records[1]);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0) << "no record given back twice";
}

}  // namespace
