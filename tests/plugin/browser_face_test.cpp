// "NPOVAX.dll" as a browser drives it: loaded from the program's folder, started with its
// tables, given embed tags, windows and streams, and shut down.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/attribute_map.h"
#include "embed_record.h"
#include "plugin/embed_instance.h"
#include "tests/fixtures/fake_browser.h"

using fake_browser::Attributes;
using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using fake_browser::PluginLibrary;
using plugin_test::RecordOf;

namespace {

const char kLibrary[] = "NPOVAX.dll";
// An arbitrary non-null pointer value that is never dereferenced. Tests put it in a slot
// beforehand and compare afterwards, which tells a slot the plug-in left alone from one it set to
// null or to its own address.
void* const kMarker = reinterpret_cast<void*>(0x5EA1ED);

// Turns any callback type into a plain address, so that function pointers of different types can
// share one table, be compared with kMarker and be passed to PluginLibrary::Contains. Windows
// keeps code and data pointers the same size, which the cast relies on.
template <typename Proc>
void* Address(Proc proc) {
    return reinterpret_cast<void*>(proc);
}

// ---- Start and stop ------------------------------------------------------------------

TEST(PluginStartup, NullTablesAnswerInvalidFuncTable) {
    PluginLibrary library(kLibrary);
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(library.GetEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
    EXPECT_EQ(library.Initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
    // Shutdown has to succeed even though the refused Initialize above started nothing.
    EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
}

TEST(PluginStartup, EntryPointsFillTheCallbackTable) {
    PluginLibrary library(kLibrary);
    ASSERT_TRUE(library.loaded());
    NPPluginFuncs table;
    // Fills the table with a pattern instead of zeros, so a slot the plug-in forgets holds a wild
    // non-null value and fails the Contains check below, and the version 9 can only come from the
    // plug-in.
    std::memset(&table, 0xA5, sizeof table);
    table.size = 0x1234;  // neither read nor validated
    table.event = reinterpret_cast<NPP_HandleEventProc>(kMarker);
    ASSERT_EQ(library.GetEntryPoints(&table), NPERR_NO_ERROR);

    EXPECT_EQ(table.size, 0x1234);
    EXPECT_EQ(table.version, 9);
    // The marker went in before the call, so null here proves that the plug-in clears this slot
    // itself instead of skipping it.
    EXPECT_EQ(table.event, nullptr);
    // The slots that must point into the DLL as soon as GetEntryPoints returns. The slots
    // urlnotify and javaClass are left out because they are settled only by Initialize, which
    // HostVersion tests.
    const std::pair<const char*, void*> slots[] = {{"newp", Address(table.newp)},
                                                   {"destroy", Address(table.destroy)},
                                                   {"setwindow", Address(table.setwindow)},
                                                   {"newstream", Address(table.newstream)},
                                                   {"destroystream", Address(table.destroystream)},
                                                   {"asfile", Address(table.asfile)},
                                                   {"writeready", Address(table.writeready)},
                                                   {"write", Address(table.write)},
                                                   {"print", Address(table.print)}};
    for (const auto& [name, address] : slots)
        EXPECT_TRUE(library.Contains(address)) << name << " at " << address;
}

struct HostVersionCase {
    uint16_t version;
    NPError expected;
    bool slotsCompleted;  // urlnotify set and javaClass null; otherwise both untouched
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the case type. Without it a failing case would be shown as raw bytes.
void PrintTo(const HostVersionCase& c, std::ostream* out) {
    *out << "host version 0x" << std::hex << c.version;
}

class HostVersion : public testing::TestWithParam<HostVersionCase> {};

// Initialize is given only the browser's table, so the late slots can be completed only in the
// table handed to GetEntryPoints earlier. That is why the two calls come in this order and why the
// table must stay alive across both.
TEST_P(HostVersion, DecidesCompatibilityAndTheLateSlots) {
    const HostVersionCase& c = GetParam();
    PluginLibrary library(kLibrary);
    ASSERT_TRUE(library.loaded());
    NPPluginFuncs table = {};
    table.size = sizeof table;
    // Both late slots start as the marker, which makes three outcomes distinct: completed with a
    // DLL address, cleared to null, or untouched.
    table.urlnotify = reinterpret_cast<NPP_URLNotifyProc>(kMarker);
    table.javaClass = kMarker;
    ASSERT_EQ(library.GetEntryPoints(&table), NPERR_NO_ERROR);
    NPNetscapeFuncs host = {};
    host.size = sizeof host;
    host.version = c.version;
    EXPECT_EQ(library.Initialize(&host), c.expected) << std::hex << c.version;
    if (c.slotsCompleted) {
        EXPECT_EQ(table.javaClass, nullptr) << std::hex << c.version;
        // This must be an ASSERT, since the next line calls through the slot and would jump to the
        // marker address if it had not been completed. The call itself passes a null instance and
        // only has to return.
        ASSERT_TRUE(library.Contains(Address(table.urlnotify))) << std::hex << c.version;
        table.urlnotify(nullptr, "http://example.invalid/", NPRES_DONE, nullptr);
    } else {
        EXPECT_EQ(Address(table.urlnotify), kMarker) << std::hex << c.version;
        EXPECT_EQ(table.javaClass, kMarker) << std::hex << c.version;
    }
    EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
}

// The high byte decides compatibility and the low byte decides the late slots. 0x0100 and 0x0109
// have high byte 1 and are refused, even with low byte 9. 0x0008 is accepted but is below 9, so
// the slots stay untouched; 0x0009 and 0x001B (27) reach 9 and get them completed.
INSTANTIATE_TEST_SUITE_P(Cases, HostVersion,
                         testing::Values(HostVersionCase{0x0100, NPERR_INCOMPATIBLE_VERSION_ERROR, false},
                                         HostVersionCase{0x0109, NPERR_INCOMPATIBLE_VERSION_ERROR, false},
                                         HostVersionCase{0x0008, NPERR_NO_ERROR, false},
                                         HostVersionCase{0x0000, NPERR_NO_ERROR, false},
                                         HostVersionCase{0x0009, NPERR_NO_ERROR, true},
                                         HostVersionCase{0x001B, NPERR_NO_ERROR, true}));

// Version 9 would normally make Initialize complete the late slots, but no table has been handed
// over here, so it must succeed without writing anywhere. The host's size field is left at zero
// and is accepted too.
TEST(PluginStartup, InitializeWithoutEntryPointsHasNothingToComplete) {
    PluginLibrary library(kLibrary);
    ASSERT_TRUE(library.loaded());
    NPNetscapeFuncs host = {};
    host.version = 0x0009;
    EXPECT_EQ(library.Initialize(&host), NPERR_NO_ERROR);
    EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
}

TEST(PluginStartup, AfterShutdownThePluginNoLongerUsesTheBrowsersServices) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    EXPECT_EQ(browser.Shutdown(), NPERR_NO_ERROR);
    PluginInstance instance(browser, {{"Caption", "abc"}});
    // The record is allocated through the browser's services, so once these are dropped NPP_New
    // can only report that it is out of memory. The zero allocation count below shows that the
    // browser's allocator was not even asked.
    EXPECT_EQ(instance.newResult(), NPERR_OUT_OF_MEMORY_ERROR);
    EXPECT_EQ(FakeBrowser::allocations(), 0);
}

// ---- Instances and their attributes --------------------------------------------------

TEST(PluginInstance, CallbacksWithoutAnInstanceAnswerInvalidInstance) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    const NPPluginFuncs& plugin = browser.plugin();
    char mime[] = "application/olescript";
    NPSavedData* saved = nullptr;
    NPStream stream = {};
    uint16_t type = NP_NORMAL;
    BrowserWindow window;
    // The other arguments are usable, so the null instance is the one reason left to refuse each
    // call. The checks at the end make sure the refusals neither allocated anything nor touched
    // the window.
    EXPECT_EQ(plugin.newp(mime, nullptr, NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(plugin.destroy(nullptr, &saved), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(plugin.setwindow(nullptr, &window.npWindow()), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(plugin.newstream(nullptr, mime, &stream, false, &type), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(plugin.destroystream(nullptr, &stream, NPRES_DONE), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(FakeBrowser::allocations(), 0);
    EXPECT_TRUE(window.messages().empty());
}

TEST(PluginInstance, AnInstanceWithoutARecordBuildsNothing) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    BrowserWindow window;
    // A valid NPP whose pdata is null is a different case from a null NPP: setwindow still answers
    // invalid instance, but destroy succeeds because there is simply nothing to free.
    NPP_t npp = {};  // as left by an NPP_New that ran out of memory
    NPSavedData* saved = nullptr;
    EXPECT_EQ(browser.plugin().setwindow(&npp, &window.npWindow()), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(browser.plugin().destroy(&npp, &saved), NPERR_NO_ERROR);
    EXPECT_TRUE(window.messages().empty());
    EXPECT_EQ(FakeBrowser::allocations(), 0);
}

TEST(PluginInstance, NewKeepsARecordOnPdataWithoutWindowOrContainer) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    {
        PluginInstance instance(browser, {{"Caption", "abc"}});
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
        ASSERT_NE(instance.pdata(), nullptr);
        // Only one browser block is counted although the record also points to an attribute map,
        // so the map is not held in a second browser block. The inner scope ends the instance
        // before the final count, which must be back to zero.
        EXPECT_EQ(FakeBrowser::liveBlocks(), 1);
        const EmbedInstance& record = RecordOf(instance);
        EXPECT_EQ(record.window, nullptr);
        EXPECT_EQ(record.hwnd, nullptr);
        EXPECT_NE(record.attributes, nullptr);
        EXPECT_EQ(record.container, nullptr);
    }
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// In `attributes` a null pointer stands for a name or value the browser passed as null, which is
// different from the empty text. `expected` lists the whole resulting map in iteration order, so
// order and missing entries are checked together.
struct TagCase {
    const char* behaviour;
    Attributes attributes;
    Pairs expected;
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << c.behaviour; }

class EmbedTag : public testing::TestWithParam<TagCase> {};

TEST_P(EmbedTag, AttributesAreCopiedInKeyOrderLastDuplicateWinning) {
    const TagCase& c = GetParam();
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    Pairs held;
    {
        // The browser's texts live only for the call.
        std::vector<std::string> names, values;
        for (const auto& [name, value] : c.attributes) {
            names.push_back(name ? name : "");
            values.push_back(value ? value : "");
        }
        // The pointers are taken only after both vectors are complete. Growing a vector moves its
        // strings, and a short one such as "a" usually keeps its characters inside the string
        // object, so a pointer taken earlier would dangle.
        Attributes passed;
        for (std::size_t i = 0; i < c.attributes.size(); ++i)
            passed.emplace_back(c.attributes[i].first ? names[i].c_str() : nullptr,
                                c.attributes[i].second ? values[i].c_str() : nullptr);
        PluginInstance instance(browser, passed);
        ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR) << c.behaviour;
        // Overwrites the browser's texts in place, at the same length, while the instance is still
        // alive. Had the plug-in kept pointers instead of copies, the map read below would show
        // '#' characters.
        for (std::string& text : names) text.assign(text.size(), '#');
        for (std::string& text : values) text.assign(text.size(), '#');
        // The map belongs to the instance's record, so its entries are copied out before the scope
        // ends and the record goes away.
        for (const auto& [key, value] : *RecordOf(instance).attributes) held.emplace_back(key, value);
    }
    EXPECT_EQ(held, c.expected) << c.behaviour;
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

// The last case fixes the comparison as unsigned bytes: 'W' is 0x57, 'c' is 0x63, 's' is 0x73 and
// the Cyrillic key starts with 0xC8. Compared as signed char, 0xC8 would be negative and sort
// first. In the first case "a" ends as "3", so a later duplicate replaces the earlier value.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmbedTag,
    testing::Values(TagCase{"a repeated name keeps its last value",
                            {{"a", "1"}, {"b", "2"}, {"a", "3"}},
                            {{"a", "3"}, {"b", "2"}}},
                    TagCase{"a null value is not kept", {{"a", nullptr}, {"b", "2"}}, {{"b", "2"}}},
                    TagCase{"a null name is not kept", {{nullptr, "1"}, {"b", "2"}}, {{"b", "2"}}},
                    TagCase{"an empty value is the empty text", {{"Caption", ""}}, {{"Caption", ""}}},
                    TagCase{"no attributes", {}, {}},
                    TagCase{"ordered by bytes, capitals first",
                            {{"src", "x.ods"}, {"classid", "c"}, {"WIDTH", "10"}, {"\xC8\xEC\xFF", "y"}},
                            {{"WIDTH", "10"}, {"classid", "c"}, {"src", "x.ods"}, {"\xC8\xEC\xFF", "y"}}}));

TEST(PluginInstance, ANonPositiveCountOrMissingArraysAddNoAttributes) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    char mime[] = "application/x-oleobject";
    char* names[] = {const_cast<char*>("a")};
    char* values[] = {const_cast<char*>("1")};
    // With a count of 0 or -1 the arrays are still valid, so an entry read by mistake would show
    // up as a map of size 1. With a count of 1 one array is null, and the plug-in must check both
    // before reading either.
    struct {
        int16_t argc;
        char** argn;
        char** argv;
    } cases[] = {{0, names, values}, {-1, names, values}, {1, nullptr, values}, {1, names, nullptr}};
    for (const auto& c : cases) {
        NPP_t npp = {};
        ASSERT_EQ(browser.plugin().newp(mime, &npp, NP_EMBED, c.argc, c.argn, c.argv, nullptr),
                  NPERR_NO_ERROR);
        // The map must exist even when it is empty. The record is reached through pdata directly,
        // because this test calls newp itself rather than through PluginInstance.
        EXPECT_EQ(static_cast<EmbedInstance*>(npp.pdata)->attributes->size(), 0u) << c.argc;
        NPSavedData* saved = nullptr;
        EXPECT_EQ(browser.plugin().destroy(&npp, &saved), NPERR_NO_ERROR);
    }
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

TEST(PluginInstance, ABrowserOutOfMemoryGetsOutOfMemory) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    FakeBrowser::RefuseAllocations(true);
    PluginInstance instance(browser, {{"Caption", "abc"}});
    // The refusal is a static switch shared by every FakeBrowser, so it is lifted right after the
    // one NPP_New it is meant for and before any check can fail.
    FakeBrowser::RefuseAllocations(false);
    EXPECT_EQ(instance.newResult(), NPERR_OUT_OF_MEMORY_ERROR);
    EXPECT_EQ(instance.pdata(), nullptr);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

TEST(PluginInstance, DestroyBeforeAnyWindowFreesTheRecordAndSavesNothing) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    NPP_t npp = {};
    char mime[] = "application/oleobject";
    char* names[] = {const_cast<char*>("Caption")};
    char* values[] = {const_cast<char*>("abc")};
    ASSERT_EQ(browser.plugin().newp(mime, &npp, NP_EMBED, 1, names, values, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 1);
    // The marker shows that destroy does not write through the saved-data pointer at all. Starting
    // from null, a plug-in that stored null there would go unnoticed.
    auto* saved = static_cast<NPSavedData*>(kMarker);
    EXPECT_EQ(browser.plugin().destroy(&npp, &saved), NPERR_NO_ERROR);
    EXPECT_EQ(npp.pdata, nullptr);
    EXPECT_EQ(saved, kMarker);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
    // A second destroy finds no record and has nothing to do.
    EXPECT_EQ(browser.plugin().destroy(&npp, &saved), NPERR_NO_ERROR);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

// ---- Windows -------------------------------------------------------------------------

enum class Win { NullStructure, NullHandle, First, Second };

// NullStructure has two meanings here: in `given` it is a null NPWindow pointer passed to the
// plug-in, while in the other Win fields it means that no window is concerned.
struct WindowStep {
    Win given;
    NPError expected;
    Win repainted;  // NullStructure: no window repainted
    Win holder;     // the window the record names as holding the container; NullStructure: none
    Win uncovered = Win::NullStructure;  // the window an earlier container left
};

// What reaches a browser window in one step: a container leaving it uncovers the window, which
// is erased and then painted, unless the new container's repaint comes straight after.
std::vector<UINT> ExpectedTraffic(const WindowStep& step, Win window) {
    // Called only for First and Second, so a field holding NullStructure never matches. For the
    // step that moves from First to Second, First is uncovered and gets erase then paint, while
    // Second is repainted and gets paint then erase.
    const bool repainted = step.repainted == window, uncovered = step.uncovered == window;
    if (repainted && uncovered) return {WM_ERASEBKGND, WM_PAINT, WM_ERASEBKGND};
    if (repainted) return {WM_PAINT, WM_ERASEBKGND};
    if (uncovered) return {WM_ERASEBKGND, WM_PAINT};
    return {};
}

struct WindowScript {
    const char* behaviour;
    std::vector<WindowStep> steps;
};

void PrintTo(const WindowScript& c, std::ostream* out) { *out << c.behaviour; }

class WindowStates : public testing::TestWithParam<WindowScript> {};

TEST_P(WindowStates, BuildOnTheFirstUsableWindowAndRepaintOnlyThen) {
    const WindowScript& script = GetParam();
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    BrowserWindow first, second;
    NPWindow nullHandle = {};
    PluginInstance instance(browser, {{"Caption", "abc"}});
    ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
    // This array and the next are indexed by the numeric value of Win, so their order must follow
    // the enum: null structure, null handle, first, second. Both null forms have a null handle but
    // differ in the pointer the record must keep.
    NPWindow* structures[] = {nullptr, &nullHandle, &first.npWindow(), &second.npWindow()};
    const HWND handles[] = {nullptr, nullptr, first.handle(), second.handle()};
    int index = 0;
    for (const WindowStep& step : script.steps) {
        SCOPED_TRACE(std::string(script.behaviour) + ", step " + std::to_string(index++));
        // Both windows are cleared before each step, so the comparison sees only this step's
        // traffic, including stray messages to the window that is not involved.
        first.ClearMessages();
        second.ClearMessages();
        NPWindow* given = structures[int(step.given)];
        EXPECT_EQ(instance.SetWindow(given), step.expected);
        EXPECT_EQ(first.messages(), ExpectedTraffic(step, Win::First));
        EXPECT_EQ(second.messages(), ExpectedTraffic(step, Win::Second));
        const EmbedInstance& record = RecordOf(instance);
        EXPECT_EQ(record.hwnd, handles[int(step.holder)]);
        // The last structure is remembered even when it is null or has no handle, whereas hwnd is
        // null in both cases. That null hwnd is what lets the same handle count as new in a later
        // step.
        EXPECT_EQ(record.window, given);
    }
    EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

constexpr Win kNone = Win::NullStructure;

// Taking a window away causes no traffic by itself: the old container leaves only when the next
// one is built. In the second script the null step expects no messages, and the third step names
// First as both repainted and uncovered, so First receives erase, paint, erase. A repeated handle
// with no gap between expects nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowStates,
    testing::Values(WindowScript{"the same handle twice builds once",
                                 {{Win::First, 0, Win::First, Win::First},
                                  {Win::First, 0, kNone, Win::First}}},
                    WindowScript{"a null structure, then the same handle builds again",
                                 {{Win::First, 0, Win::First, Win::First},
                                  {kNone, 0, kNone, kNone},
                                  {Win::First, 0, Win::First, Win::First, Win::First}}},
                    WindowScript{"a structure without a handle, then the same handle builds again",
                                 {{Win::First, 0, Win::First, Win::First},
                                  {Win::NullHandle, 0, kNone, kNone},
                                  {Win::First, 0, Win::First, Win::First, Win::First}}},
                    WindowScript{"another handle builds in the other window",
                                 {{Win::First, 0, Win::First, Win::First},
                                  {Win::Second, 0, Win::Second, Win::Second, Win::First},
                                  {Win::Second, 0, kNone, Win::Second},
                                  {Win::First, 0, Win::First, Win::First, Win::Second}}},
                    WindowScript{"no handle yet builds nothing",
                                 {{kNone, 0, kNone, kNone},
                                  {Win::NullHandle, 0, kNone, kNone},
                                  {Win::NullHandle, 0, kNone, kNone},
                                  {Win::Second, 0, Win::Second, Win::Second}}}));

// A plain TEST can share the name of the parameterized fixture, because GoogleTest registers those
// cases under the separate suite name "Cases/WindowStates".
TEST(WindowStates, TheContainerRecordStaysWhileTheBrowserTakesTheWindowAway) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    BrowserWindow window;
    PluginInstance instance(browser, {{"Caption", "abc"}});
    EXPECT_EQ(RecordOf(instance).container, nullptr);
    ASSERT_EQ(instance.SetWindow(&window.npWindow()), NPERR_NO_ERROR);
    EXPECT_NE(RecordOf(instance).container, nullptr);
    ASSERT_EQ(instance.SetWindow(nullptr), NPERR_NO_ERROR);
    // The container pointer outlives the lost window, which agrees with the scripts above, where
    // the old window is uncovered only when a later build replaces the container.
    EXPECT_NE(RecordOf(instance).container, nullptr);
}

struct FailingKeyCase {
    const char* behaviour;
    std::string key;
    NPError expected;
};

void PrintTo(const FailingKeyCase& c, std::ostream* out) { *out << c.behaviour; }

class BuildFailure : public testing::TestWithParam<FailingKeyCase> {};

// A key that cannot become a property name (more than 255 UTF-16 units) fails the build: nothing is shown, the record keeps
// no window, and every later window tries again.
TEST_P(BuildFailure, AnUnconvertibleKeyFailsTheWindowAndTheNextOneTriesAgain) {
    const FailingKeyCase& c = GetParam();
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    BrowserWindow window;
    PluginInstance instance(browser, {{"Caption", "abc"}, {c.key.c_str(), "v"}});
    ASSERT_EQ(instance.newResult(), NPERR_NO_ERROR);
    const std::vector<UINT> repaint = {WM_PAINT, WM_ERASEBKGND};
    // The same window is given twice. A good key builds on attempt 0 and the repeat finds the
    // handle already in use, so it sends nothing. A bad key leaves hwnd null, so the second
    // attempt really builds again and must fail with the same answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        window.ClearMessages();
        EXPECT_EQ(instance.SetWindow(&window.npWindow()), c.expected) << c.behaviour;
        const EmbedInstance& record = RecordOf(instance);
        const bool built = c.expected == NPERR_NO_ERROR;
        EXPECT_EQ(window.messages(), built && attempt == 0 ? repaint : std::vector<UINT>())
            << c.behaviour << ", attempt " << attempt;
        EXPECT_EQ(record.hwnd, built ? window.handle() : nullptr) << c.behaviour;
        // A failed build does not store the new structure. It is null here because no window came
        // before; the test below shows that an earlier structure is kept instead.
        EXPECT_EQ(record.window, built ? &window.npWindow() : nullptr) << c.behaviour;
        // The container pointer is set even after a failed build, so a non-null container does not
        // mean that anything is shown; hwnd tells that.
        EXPECT_NE(record.container, nullptr) << c.behaviour;
    }
    EXPECT_EQ(instance.Destroy(), NPERR_NO_ERROR);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 0);
}

// The expected value 2 is NPERR_INVALID_INSTANCE_ERROR and 0 is NPERR_NO_ERROR. The keys of 255
// and 256 characters sit on either side of the limit, and the six Cyrillic bytes check that
// non-ASCII names convert.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFailure,
    testing::Values(FailingKeyCase{"a key of 256 characters", std::string(256, 'k'), 2},
                    FailingKeyCase{"a key of 1000 characters", std::string(1000, 'k'), 2},
                    // Wine maps 0x98 in code page 1251 (Windows does not): fails once Wine matches.
                    FailingKeyCase{"a key with the byte 0x98, mapped by Wine's code page 1251", "\x98", 0},
                    FailingKeyCase{"a key of 255 characters", std::string(255, 'k'), 0},
                    FailingKeyCase{"a Cyrillic key", "\xD8\xE8\xF0\xE8\xED\xE0", 0}));

TEST(BuildFailure, AFailedBuildKeepsTheLastWindowStructure) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    BrowserWindow second;
    const std::string tooLong(256, 'k');
    PluginInstance instance(browser, {{tooLong.c_str(), "v"}});
    ASSERT_EQ(instance.SetWindow(nullptr), NPERR_NO_ERROR);
    // A structure without a handle is accepted and remembered, which gives the record a non-null
    // pointer to compare after the failure. With only the null structure before it, a kept pointer
    // and a cleared one would look the same.
    NPWindow nullHandle = {};
    ASSERT_EQ(instance.SetWindow(&nullHandle), NPERR_NO_ERROR);
    EXPECT_EQ(instance.SetWindow(&second.npWindow()), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(RecordOf(instance).window, &nullHandle);
    EXPECT_EQ(RecordOf(instance).hwnd, nullptr);
    EXPECT_TRUE(second.messages().empty());
}

// ---- Streams and printing ------------------------------------------------------------

TEST(PluginStreams, EveryStreamIsTakenAndItsDataThrownAway) {
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    PluginInstance instance(browser, {});
    const NPPluginFuncs& plugin = browser.plugin();
    char mime[] = "application/olescript";
    NPStream stream = {};
    stream.url = "http://example.invalid/control.axs";
    stream.end = 4096;
    for (uint16_t type : {uint16_t(NP_NORMAL), uint16_t(NP_ASFILE), uint16_t(NP_SEEK)}) {
        // The browser passes the stream type by pointer so that the plug-in can ask for another
        // one. A fresh copy in each round shows that the offered type is left as it was.
        uint16_t requested = type;
        EXPECT_EQ(plugin.newstream(instance.npp(), mime, &stream, true, &requested), NPERR_NO_ERROR);
        EXPECT_EQ(requested, type);
    }
    // The same number is written in hex and in decimal: 0x0FFFFFFF is 268435455. The second call
    // passes null for both arguments, so the answer must not depend on the instance or the stream.
    EXPECT_EQ(plugin.writeready(instance.npp(), &stream), 0x0FFFFFFF);
    EXPECT_EQ(plugin.writeready(nullptr, nullptr), 268435455);
    char data[1000];
    std::memset(data, 'd', sizeof data);
    // Answering the full length tells the browser that every byte was consumed, so it does not
    // offer the data again. A length of 0 must answer 0, and the write further down starts at
    // offset 5000, past the announced end of 4096, and is still taken whole.
    for (int32_t length : {1000, 0, 1}) {
        EXPECT_EQ(plugin.write(instance.npp(), &stream, 0, length, data), length);
    }
    EXPECT_EQ(plugin.write(instance.npp(), &stream, 5000, 1000, data), 1000);
    plugin.asfile(instance.npp(), &stream, "C:\\control.axs");
    EXPECT_EQ(plugin.destroystream(instance.npp(), &stream, NPRES_DONE), NPERR_NO_ERROR);
    EXPECT_EQ(plugin.destroystream(instance.npp(), &stream, NPRES_NETWORK_ERR), NPERR_NO_ERROR);
    EXPECT_EQ(FakeBrowser::liveBlocks(), 1);  // the instance's record only
}

// `printedAfter` is compared only when the mode is NP_FULL; in the other modes the whole structure
// must come back unchanged.
struct PrintCase {
    const char* behaviour;
    uint16_t mode;
    bool withInstance;
    bool printedAfter;  // for full-page mode
};

void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.behaviour; }

class PluginPrinting : public testing::TestWithParam<PrintCase> {};

TEST_P(PluginPrinting, AFullPagePrintIsLeftToTheBrowser) {
    const PrintCase& c = GetParam();
    FakeBrowser browser(kLibrary);
    ASSERT_TRUE(browser.started());
    PluginInstance instance(browser, {});
    NPPrint print;
    // The pattern makes any stray write visible in the byte comparison below. pluginPrinted is
    // then set to true, so that the plug-in's change to false can be seen, and the copy is taken
    // only after all fields are set.
    std::memset(&print, 0xA5, sizeof print);
    print.mode = c.mode;
    print.print.fullPrint.pluginPrinted = true;
    NPPrint before = print;
    browser.plugin().print(c.withInstance ? instance.npp() : nullptr, &print);
    // Only this one field may differ, and only for a full page. With an instance it turns false,
    // which tells the browser to do the printing; without one the plug-in returns before touching
    // it, so it stays true.
    if (c.mode == NP_FULL) before.print.fullPrint.pluginPrinted = c.printedAfter;
    EXPECT_EQ(std::memcmp(&print, &before, sizeof print), 0) << c.behaviour;
    // A null print structure must be tolerated. The call returns nothing, so coming back from it
    // is the whole check.
    browser.plugin().print(instance.npp(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginPrinting,
                         testing::Values(PrintCase{"full page", NP_FULL, true, false},
                                         PrintCase{"full page without an instance", NP_FULL, false, true},
                                         PrintCase{"embedded", NP_EMBED, true, true},
                                         PrintCase{"an unknown mode", 7, true, true}));

// ---- Version resource ----------------------------------------------------------------

class VersionResource : public testing::Test {
protected:
    // Reads the resource from the file of the module actually loaded, so the tests inspect the
    // same DLL. The ASSERTs stop at the first failure, and GoogleTest then skips the test body,
    // which would otherwise query an empty buffer.
    void SetUp() override {
        ASSERT_TRUE(m_library.loaded());
        char path[MAX_PATH];
        ASSERT_NE(GetModuleFileNameA(m_library.module(), path, MAX_PATH), 0u);
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path, &handle);
        ASSERT_NE(size, 0u);
        m_data.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, m_data.data()));
    }

    // A string value found as a browser finds it: through the first translation.
    std::string Value(const char* name) {
        // One entry of the translation table: two 16-bit words, four bytes. VerQueryValue returns
        // pointers into m_data rather than copies, so they are valid only while that buffer is
        // unchanged; the text is therefore returned as a std::string.
        struct Translation {
            WORD language, codePage;
        }* translation = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(m_data.data(), "\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) ||
            length < sizeof(Translation))
            return "(no translation)";
        // With language 0x0409 and code page 1252 (0x04E4), asking for "MIMEType" gives
        // \StringFileInfo\040904e4\MIMEType. The fixed part takes 25 characters, so a name of up
        // to 102 fits with the terminator; wsprintfA does not check the size.
        char query[128];
        wsprintfA(query, "\\StringFileInfo\\%04x%04x\\%s", translation->language, translation->codePage,
                  name);
        char* text = nullptr;
        // A missing value comes back as a readable text instead of a null pointer, so the
        // comparison fails with a clear message and the remaining names are still checked.
        if (!VerQueryValueA(m_data.data(), query, reinterpret_cast<void**>(&text), &length))
            return "(absent)";
        return std::string(text);
    }

    PluginLibrary m_library{kLibrary};
    std::vector<char> m_data;
};

TEST_F(VersionResource, AnnouncesTheMimeTypesExtensionsAndOpenNames) {
    // A browser pairs the first three lists by position, with '|' between entries, so each must
    // keep three entries in the same order: the first type goes with "axs" and with the first open
    // name.
    const std::pair<const char*, const char*> expected[] = {
        {"MIMEType", "application/olescript|application/x-oleobject|application/oleobject"},
        {"FileExtents", "axs|ods|ole"},
        {"FileOpenName",
         "ActiveX Script (*.axs)|ActiveX Control Properties (*.stm)|ActiveX Control Properties (*.ole)"},
        {"FileDescription", "Support engine for search control"},
        {"InternalName", "NPOVAX"},
        {"OriginalFilename", "NPOVAX.dll"},
        {"FileVersion", "1.0.0.1"},
        {"ProductVersion", "1.0.0.1"}};
    for (const auto& [name, text] : expected) EXPECT_EQ(Value(name), text) << name;
}

TEST_F(VersionResource, TranslationIsUsEnglishInWindowsLatin1AndVersionIs1001) {
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(m_data.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are exactly one language and code page pair, so the first translation, which
    // Value uses, is also the only one.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueA(m_data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit numbers: 0x00010000 is 1 and 0, 0x00000001 is 0 and 1, together
    // 1.0.0.1. This block is stored apart from the FileVersion and ProductVersion strings, so a
    // version change has to be made in both places.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
}

}  // namespace
