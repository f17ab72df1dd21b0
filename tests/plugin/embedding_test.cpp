// "NPOVAX.dll" hosting a control in a browser window: the tag's attributes reach the control
// through its property bag, the container shows in an "ActiveXViev" child of the browser's
// window, and destroy gives the window, the control and the memory back.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "embed_record.h"
#include "plugin/embed_instance.h"
#include "hresult_text.h"
#include "tests/fixtures/fake_browser.h"
#include "test_control.h"
#include "window_pixels.h"
#include "window_text.h"

using fake_browser::Attributes;
using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using plugin_test::RecordOf;

namespace fixtures {
// Printed by failed comparisons of the control's reads.
void PrintTo(const PropertyRead& read, std::ostream* out) {
    *out << "{";
    for (wchar_t c : read.name) *out << (c < 128 ? char(c) : '?');
    *out << " " << support::Hr(read.hr) << " vt " << read.type << " ";
    for (wchar_t c : read.text) *out << (c < 128 ? char(c) : '?');
    *out << "}";
}
}  // namespace fixtures

namespace {

const char kLibrary[] = "NPOVAX.dll";
const COLORREF kWhite = RGB(255, 255, 255);
// Compared for equality with the view's whole style word, so one style bit too many or too few
// fails the test. LONG matches what GetWindowLongA returns.
constexpr LONG kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

using support::ClassOf;
using support::Hr;

// The direct children of the window whose class is "ActiveXViev".
std::vector<HWND> ViewWindows(HWND parent) {
    std::vector<HWND> found;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the walk stays on one
    // level: a control's own window, which is a child of the view, is not visited.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "ActiveXViev") found.push_back(child);
    return found;
}

size_t LiveControls(const fixtures::TestControlClass& control) {
    size_t live = 0;
    // destroyed() gives a bool, so each instance still alive adds 1. The list keeps its destroyed
    // instances too, so its size counts the controls made so far and this sum the ones still
    // there.
    for (const auto& instance : control.instances()) live += !instance->destroyed();
    return live;
}

// A page may initialise the control: it accepts untrusted data for its property bag.
fixtures::TestControlConfig SafeControl(std::vector<std::wstring> reads = {}) {
    fixtures::TestControlConfig config;
    config.has.objectSafety = true;
    config.propertyNames = std::move(reads);
    return config;
}

// The browser as it starts: the plug-in is loaded first and its start brings COM to this
// thread, in which the page's control class is then registered.
class ControlInPage : public testing::Test {
protected:
    explicit ControlInPage(fixtures::TestControlConfig config = SafeControl()) : m_control(m_clsid, config) {}

    void SetUp() override {
        ASSERT_TRUE(m_browser.started());
        ASSERT_EQ(m_control.registration(), S_OK) << Hr(m_control.registration());
        ASSERT_NE(m_window.handle(), nullptr);
    }

    // Every control the plug-in made is gone by the end, with no reference left over.
    void TearDown() override { EXPECT_TRUE(m_control.allReleased()); }

    // The order of these members is their order of construction: the identifier comes before the
    // two members made from it, and the browser before the control class. Destruction runs the
    // other way, so the class goes while the browser is still there.
    const CLSID m_clsid = fixtures::TestControlClsid(40);
    const std::string m_classid = fixtures::PageClassId(m_clsid);
    FakeBrowser m_browser{kLibrary};
    fixtures::TestControlClass m_control;
    BrowserWindow m_window;
};

TEST_F(ControlInPage, TheTagsOtherAttributesReachTheControlAsTextsInItsOwnChildWindow) {
    // The list may still be changed here, after registration, because no control exists until
    // SetWindow builds the container. "classid" is on the tag and "src" is not, yet the control is
    // to miss both.
    m_control.config().propertyNames = {L"Caption", L"Width", L"classid", L"src"};
    PluginInstance instance(m_browser, {{"Width", "10"}, {"classid", m_classid.c_str()}, {"Caption", "abc"}});
    ASSERT_EQ(instance.SetWindow(&m_window.npWindow()), NPERR_NO_ERROR);

    ASSERT_EQ(m_control.instances().size(), 1u);
    const fixtures::TestControlInstance& control = *m_control.last();
    // The reads follow the control's list, not the tag, where Width stands before Caption. Values
    // arrive as BSTR texts, so the width is L"10" and not a number. A name the bag lacks gives
    // E_INVALIDARG and leaves the variant empty.
    const std::vector<fixtures::PropertyRead> expected = {{L"Caption", S_OK, VT_BSTR, L"abc"},
                                                          {L"Width", S_OK, VT_BSTR, L"10"},
                                                          {L"classid", E_INVALIDARG, VT_EMPTY, L""},
                                                          {L"src", E_INVALIDARG, VT_EMPTY, L""}};
    EXPECT_EQ(control.propertyReads(), expected);
    EXPECT_TRUE(control.inPlaceActive());

    const std::vector<HWND> views = ViewWindows(m_window.handle());
    ASSERT_EQ(views.size(), 1u);
    const HWND view = views[0];
    EXPECT_EQ(GetWindowLongA(view, GWL_STYLE), kViewStyle);
    EXPECT_EQ(GetWindowLongA(view, GWL_EXSTYLE), 0);
    char title[32] = {};
    GetWindowTextA(view, title, sizeof title);
    EXPECT_STREQ(title, "ActiveXViev");
    EXPECT_EQ(GetDlgCtrlID(view), 0);
    EXPECT_EQ(reinterpret_cast<HMODULE>(GetWindowLongPtrA(view, GWLP_HINSTANCE)),
              m_browser.library().module());
    RECT browser, child;
    GetWindowRect(m_window.handle(), &browser);
    GetWindowRect(view, &child);
    EXPECT_EQ(child.left, browser.left);
    EXPECT_EQ(child.top, browser.top);
    EXPECT_EQ(child.right - child.left, 320);
    EXPECT_EQ(child.bottom - child.top, 200);
    // The control's own window sits in the view at the item's place.
    ASSERT_NE(control.window(), nullptr);
    EXPECT_EQ(GetParent(control.window()), view);

    const fixtures::WindowPixels pixels = fixtures::WindowPixels::Capture(m_window.handle());
    const RECT item = control.positionRect();
    const int itemArea = (item.right - item.left) * (item.bottom - item.top);
    // An empty item would need no pixel of the control's colour, so without this check the two
    // counts below could agree although nothing was drawn.
    EXPECT_GT(itemArea, 0);
    // Together the two counts cover the area: the item's rectangle is filled with the control's
    // colour and the rest of the 320 * 200 = 64000 pixels is white. An item of 100 by 50, for
    // example, leaves 59000 white ones.
    EXPECT_EQ(pixels.Count(control.config.color, item), itemArea);
    EXPECT_EQ(pixels.Count(kWhite, RECT{0, 0, 320, 200}), 320 * 200 - itemArea);

    EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    EXPECT_TRUE(control.called("IOleObject::Close 1"));
}

struct NoControlCase {
    const char* behaviour;
    std::optional<std::string> classid;  // {} : the tag has none; "%s" stands for the bare text
    bool markedSafe;
};

void PrintTo(const NoControlCase& c, std::ostream* out) { *out << c.behaviour; }

class PageWithoutControl : public ControlInPage, public testing::WithParamInterface<NoControlCase> {
protected:
    // The configuration must be ready before ControlInPage is built, so it is chosen in the base
    // initialiser, by a lambda called on the spot for the unsafe one. GetParam is static, so it
    // may be called although the WithParamInterface base is not constructed yet.
    PageWithoutControl()
        : ControlInPage(GetParam().markedSafe ? SafeControl({L"Caption"}) : [] {
              fixtures::TestControlConfig unsafe;
              unsafe.propertyNames = {L"Caption"};
              return unsafe;
          }()) {}
};

TEST_P(PageWithoutControl, SucceedsWithAnEmptyWhiteArea) {
    const NoControlCase& c = GetParam();
    std::string classid;
    Attributes attributes = {{"Caption", "abc"}};
    // Three outcomes: no value adds no attribute, an empty text adds an empty one, and a text with
    // "%s" gets those two characters replaced by the bare identifier, so "{%s}" becomes the
    // identifier in braces.
    if (c.classid) {
        classid = *c.classid;
        const size_t slot = classid.find("%s");
        if (slot != std::string::npos) classid.replace(slot, 2, m_classid);
        attributes.push_back({"classid", classid.c_str()});
    }
    PluginInstance instance(m_browser, attributes);
    EXPECT_EQ(instance.SetWindow(&m_window.npWindow()), NPERR_NO_ERROR) << c.behaviour;

    EXPECT_EQ(LiveControls(m_control), 0u) << c.behaviour;
    // The class may have been instantiated before it was turned down, so the list need not be
    // empty. What counts is that nothing made was handed the page's attributes or is still alive.
    for (const auto& made : m_control.instances())
        EXPECT_FALSE(made->called("IPersistPropertyBag::Load")) << c.behaviour;
    const EmbeddedContainer* container = RecordOf(instance).container;
    ASSERT_NE(container, nullptr);
    EXPECT_NE(container->document, nullptr);
    EXPECT_NE(container->frame, nullptr);
    EXPECT_NE(container->view, nullptr);
    EXPECT_EQ(container->item, nullptr);
    EXPECT_EQ(ViewWindows(m_window.handle()).size(), 1u) << c.behaviour;
    const fixtures::WindowPixels pixels = fixtures::WindowPixels::Capture(m_window.handle());
    EXPECT_EQ(pixels.Count(kWhite, RECT{0, 0, 320, 200}), 320 * 200) << c.behaviour;

    EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    EXPECT_TRUE(ViewWindows(m_window.handle()).empty()) << c.behaviour;
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

// The first four cases name no class in the accepted form. The last one does, and names the
// registered class, so there it is the missing safety mark alone that keeps the control out.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageWithoutControl,
    testing::Values(NoControlCase{"a braced class identifier", "{%s}", true},
                    NoControlCase{"a class identifier behind a prefix", "clsid:%s", true},
                    NoControlCase{"no classid attribute", std::nullopt, true},
                    NoControlCase{"an empty classid", "", true},
                    NoControlCase{"a class not marked safe for initialising", "%s", false}));

TEST_F(ControlInPage, AKeyThatCannotBeAPropertyNameBuildsNothingAndTheNextWindowTriesAgain) {
    const std::string tooLong(256, 'k');
    PluginInstance instance(m_browser, {{"classid", m_classid.c_str()}, {tooLong.c_str(), "v"}});
    // The second attempt passes the same handle. After a build that worked this would change
    // nothing; after one that failed, the same error shows that the build was tried again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(instance.SetWindow(&m_window.npWindow()), NPERR_INVALID_INSTANCE_ERROR)
            << "attempt " << attempt;
        const EmbeddedContainer* container = RecordOf(instance).container;
        // The record itself stays attached after the failure, with its four pointers null, because
        // the bag is filled before the document, frame and view are made.
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->document, nullptr);
        EXPECT_EQ(container->frame, nullptr);
        EXPECT_EQ(container->view, nullptr);
        EXPECT_EQ(container->item, nullptr);
        EXPECT_TRUE(ViewWindows(m_window.handle()).empty()) << "attempt " << attempt;
    }
    EXPECT_TRUE(m_control.instances().empty());
}

enum class Teardown { AfterControl, AfterControlWindowGone, WithoutControl };

struct TeardownCase {
    const char* behaviour;
    Teardown kind;
};

void PrintTo(const TeardownCase& c, std::ostream* out) { *out << c.behaviour; }

class ContainerTeardown : public ControlInPage, public testing::WithParamInterface<TeardownCase> {};

TEST_P(ContainerTeardown, GivesTheBrowserItsWindowAndReleasesEverything) {
    const TeardownCase& c = GetParam();
    const HWND browserWindow = m_window.handle();
    // Read before the instance exists, since the frame subclasses the window during SetWindow;
    // Destroy has to put this very value back.
    const LONG_PTR ownProcedure = GetWindowLongPtrA(browserWindow, GWLP_WNDPROC);
    const std::string classid = c.kind == Teardown::WithoutControl ? "" : m_classid;
    {
        PluginInstance instance(m_browser, {{"classid", classid.c_str()}, {"Caption", "abc"}});
        ASSERT_EQ(instance.SetWindow(&m_window.npWindow()), NPERR_NO_ERROR) << c.behaviour;
        EXPECT_NE(GetWindowLongPtrA(browserWindow, GWLP_WNDPROC), ownProcedure)
            << c.behaviour << ": the frame takes the window's messages first";
        const std::vector<HWND> views = ViewWindows(browserWindow);
        ASSERT_EQ(views.size(), 1u) << c.behaviour;
        EXPECT_EQ(LiveControls(m_control), c.kind == Teardown::WithoutControl ? 0u : 1u);

        // DestroyWindow takes child windows along, so the view's handle is dead before Destroy
        // runs, and the teardown has to manage without the window.
        if (c.kind == Teardown::AfterControlWindowGone) {
            DestroyWindow(browserWindow);  // the browser's window ends before NPP_Destroy
            EXPECT_FALSE(IsWindow(views[0])) << c.behaviour;
        }
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR) << c.behaviour;
        EXPECT_FALSE(IsWindow(views[0])) << c.behaviour;
        // A window that no longer exists has neither a procedure nor children to ask about, so
        // these checks are for the other two cases.
        if (c.kind != Teardown::AfterControlWindowGone) {
            EXPECT_EQ(GetWindowLongPtrA(browserWindow, GWLP_WNDPROC), ownProcedure) << c.behaviour;
            EXPECT_TRUE(ViewWindows(browserWindow).empty()) << c.behaviour;
        }
    }
    EXPECT_EQ(LiveControls(m_control), 0u) << c.behaviour;
    for (const auto& made : m_control.instances()) {
        EXPECT_TRUE(made->called("IOleObject::Close 1")) << c.behaviour;
        EXPECT_EQ(made->refCount(), 0u) << c.behaviour;
    }
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0) << c.behaviour;
    // Zero live blocks would also hold if the plug-in had never asked the browser for memory; this
    // shows that it did.
    EXPECT_GT(FakeBrowser::allocations(), 0) << c.behaviour;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerTeardown,
    testing::Values(TeardownCase{"a hosted control", Teardown::AfterControl},
                    TeardownCase{"a hosted control whose browser window was destroyed first",
                                 Teardown::AfterControlWindowGone},
                    TeardownCase{"a container without a control", Teardown::WithoutControl}));

// ---- The window state machine, seen through the containers it builds ------------------

enum class Given { NullStructure, First, Second };

// A step is one SetWindow call and the state expected after it. controlsMade never falls, since it
// also counts the controls that have ended; the live ones are checked separately to be exactly
// one.
struct WindowStep {
    Given given;
    size_t viewsInFirst, viewsInSecond;  // "ActiveXViev" children afterwards
    size_t controlsMade;                 // controls created so far
};

struct WindowScript {
    const char* behaviour;
    std::vector<WindowStep> steps;
};

void PrintTo(const WindowScript& c, std::ostream* out) { *out << c.behaviour; }

class WindowSequence : public ControlInPage, public testing::WithParamInterface<WindowScript> {};

TEST_P(WindowSequence, KeepsOneContainerAndOneControlPerInstance) {
    const WindowScript& script = GetParam();
    BrowserWindow second;
    // Indexed by the value of Given, so the order here has to match the order of its enumerators.
    NPWindow* structures[] = {nullptr, &m_window.npWindow(), &second.npWindow()};
    {
        PluginInstance instance(m_browser, {{"classid", m_classid.c_str()}});
        int index = 0;
        for (const WindowStep& step : script.steps) {
            SCOPED_TRACE(std::string(script.behaviour) + ", step " + std::to_string(index++));
            EXPECT_EQ(instance.SetWindow(structures[int(step.given)]), NPERR_NO_ERROR);
            EXPECT_EQ(ViewWindows(m_window.handle()).size(), step.viewsInFirst);
            EXPECT_EQ(ViewWindows(second.handle()).size(), step.viewsInSecond);
            EXPECT_EQ(m_control.instances().size(), step.controlsMade);
            EXPECT_EQ(LiveControls(m_control), 1u);
            // The live control is the last one made, in place in the view that is shown.
            ASSERT_NE(m_control.last(), nullptr);
            EXPECT_FALSE(m_control.last()->destroyed());
            EXPECT_TRUE(m_control.last()->inPlaceActive());
        }
        EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    }
    EXPECT_TRUE(ViewWindows(m_window.handle()).empty());
    EXPECT_TRUE(ViewWindows(second.handle()).empty());
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

// In the second script the null window leaves the view and the control in place but makes the
// plug-in forget the handle, so the same window builds again and the count goes from 1 to 2. In
// the third, each move builds anew, giving 1, 2, 3, and going back to the first window reuses
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSequence,
    testing::Values(
        WindowScript{"the same handle twice builds once", {{Given::First, 1, 0, 1}, {Given::First, 1, 0, 1}}},
        WindowScript{"the same handle after a null window builds anew in place of the first",
                     {{Given::First, 1, 0, 1}, {Given::NullStructure, 1, 0, 1}, {Given::First, 1, 0, 2}}},
        WindowScript{"another handle moves the container to the other window",
                     {{Given::First, 1, 0, 1}, {Given::Second, 0, 1, 2}, {Given::First, 1, 0, 3}}}));

}  // namespace
