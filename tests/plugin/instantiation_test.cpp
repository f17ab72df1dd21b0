// The control instantiation's first steps, seen from the bag it fills and the class it
// names: every attribute but "classid" as a text in key order, only the bare class form.
#include "plugin/instantiation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/core/com_object.h"
#include "plugin/attribute_map.h"
#include "tests/plugin/allocation_probe.h"
#include "test_control.h"

namespace {

// Records what the instantiation writes into a bag; it lives on the test's stack.
class RecordingBag final : public ComObject<RecordingBag, IPropertyBag> {
public:
    // Left empty because the bag is a local of the test: a delete here would free memory that
    // never came from the heap.
    void OnFinalRelease() {}

    struct Written {
        std::wstring name;
        VARTYPE type;
        bool nullText;
        std::wstring text;
        bool operator==(const Written& other) const {
            return name == other.name && type == other.type && nullText == other.nullText &&
                   text == other.text;
        }
    };

    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override {
        // The value is read as a BSTR only under that type tag; with another type the union holds
        // something else, and the recorded type then tells why the text is null.
        const BSTR text = V_VT(value) == VT_BSTR ? V_BSTR(value) : nullptr;
        // The text is copied by its stored length, since a BSTR may contain zero characters, and
        // the copy outlives the caller's variant. SysStringLen is not reached for a null BSTR,
        // which is recorded as the empty text.
        m_written.push_back(
            {name, V_VT(value), text == nullptr, text ? std::wstring(text, SysStringLen(text)) : L""});
        return m_answer;
    }

    std::vector<Written> m_written;
    // Given back after the write has been recorded, so a test can make the bag refuse and still
    // see what it was offered.
    HRESULT m_answer = S_OK;
};

// gtest finds this by argument-dependent lookup and prints it when two lists differ. Of the text
// it shows only the length: Caption with "abc" prints as {Caption vt 8 text 3}, and with a null
// text as {Caption vt 8 null0}.
std::ostream& operator<<(std::ostream& out, const RecordingBag::Written& w) {
    out << "{";
    for (wchar_t c : w.name) out << (c < 128 ? char(c) : '?');
    return out << " vt " << w.type << (w.nullText ? " null" : " text ") << w.text.size() << "}";
}

AttributeMap MapOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
    AttributeMap map;
    for (const auto& [key, value] : pairs) map.Set(key, value);
    return map;
}

struct FillCase {
    const char* behaviour;
    std::vector<std::pair<std::string, std::string>> attributes;
    HRESULT expected;
    std::vector<RecordingBag::Written> written;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.behaviour; }

class BagFilling : public testing::TestWithParam<FillCase> {};

TEST_P(BagFilling, WritesEveryAttributeButTheClassAsTextInKeyOrder) {
    const FillCase& c = GetParam();
    RecordingBag bag;
    const HRESULT hr = FillPropertyBag(bag, MapOf(c.attributes));
    EXPECT_EQ(hr, c.expected) << c.behaviour << ": " << std::hex << hr;
    EXPECT_EQ(bag.m_written, c.written) << c.behaviour;
}

const std::string kLongKey(255, 'k');  // 255 UTF-16 units and the terminator fill the buffer

// Width goes in before Caption and comes out after it. In the case of the 256-character key, "a"
// is written first, the long key then fails, and "z" is never reached; what was written stays. In
// code page 1251 the bytes C0 to FF map to U+0410 onwards, so C8 becomes U+0418 and FF becomes
// U+044F.
INSTANTIATE_TEST_SUITE_P(
    Cases, BagFilling,
    testing::Values(
        FillCase{"two attributes besides the class, ascending",
                 {{"classid", "12345678-9ABC-DEF0-1234-56789ABCDEF0"}, {"Width", "10"}, {"Caption", "abc"}},
                 S_OK,
                 {{L"Caption", VT_BSTR, false, L"abc"}, {L"Width", VT_BSTR, false, L"10"}}},
        FillCase{
            "an empty value is the empty text", {{"Caption", ""}}, S_OK, {{L"Caption", VT_BSTR, true, L""}}},
        FillCase{"a key like classid in capitals is an ordinary attribute",
                 {{"CLASSID", "x"}, {"classid", "y"}},
                 S_OK,
                 {{L"CLASSID", VT_BSTR, false, L"x"}}},
        FillCase{"texts and keys are converted from code page 1251",
                 {{"\xC8\xEC\xFF", "\xC0\xE1\xE2"}},
                 S_OK,
                 {{L"\x0418\x043C\x044F", VT_BSTR, false, L"\x0410\x0431\x0432"}}},
        FillCase{"the empty key is written", {{"", "v"}}, S_OK, {{L"", VT_BSTR, false, L"v"}}},
        FillCase{"a key of 255 characters fits",
                 {{kLongKey, "v"}},
                 S_OK,
                 {{std::wstring(255, L'k'), VT_BSTR, false, L"v"}}},
        FillCase{"a key of 256 characters stops the filling",
                 {{"a", "1"}, {kLongKey + "k", "v"}, {"z", "later"}},
                 E_UNEXPECTED,
                 {{L"a", VT_BSTR, false, L"1"}}},
        // Wine's code page 1251 maps its gap at 0x98 to U+0098, where Windows leaves the byte
        // undefined and fails the conversion: this case fails once Wine's table matches.
        FillCase{"the byte 0x98 is a key of code page 1251",
                 {{"Width", "10"}, {"\x98", "v"}},
                 S_OK,
                 {{L"Width", VT_BSTR, false, L"10"}, {L"\x0098", VT_BSTR, false, L"v"}}},
        FillCase{"nothing but the class", {{"classid", "x"}}, S_OK, {}}));

// The filling passes over the result of Write: both attributes arrive although each is answered
// with E_OUTOFMEMORY. Its own failures, such as a key that is too long, do end it.
TEST(BagFilling, TheBagsAnswerToAWriteDoesNotStopTheFilling) {
    RecordingBag bag;
    bag.m_answer = E_OUTOFMEMORY;
    const HRESULT hr = FillPropertyBag(bag, MapOf({{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(hr, S_OK) << std::hex << hr;
    EXPECT_EQ(bag.m_written.size(), 2u);
}

// {12345678-9ABC-DEF0-1234-56789ABCDEF0}
const CLSID kNamed = {0x12345678, 0x9ABC, 0xDEF0, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};
const CLSID kNone = {};
// Has to stay above the strings built from it below, because objects at namespace scope are
// initialised in the order they are defined within a file.
const std::string kBare = "12345678-9ABC-DEF0-1234-56789ABCDEF0";

struct ClassCase {
    const char* behaviour;
    const std::string* value;  // null: no "classid" attribute
    const CLSID* expected;
};

void PrintTo(const ClassCase& c, std::ostream* out) { *out << c.behaviour; }

const std::string kLowerCase = "12345678-9abc-def0-1234-56789abcdef0";
const std::string kBraced = "{" + kBare + "}";
const std::string kPrefixed = "clsid:" + kBare;
const std::string kEmpty;
const std::string kFitting(253, 'x');
// 36 + 300 = 336 characters that begin with a valid identifier: a value that does not fit must
// give no class, and must not be cut down to the part that would name one.
const std::string kTooLong = kBare + std::string(300, ' ');
// Whether the conversion refuses the byte 0x98 or turns it into U+0098, the value is more than a
// bare identifier and names no class.
const std::string kTrailing = kBare + "\x98";

class ClassIdentifier : public testing::TestWithParam<ClassCase> {};

TEST_P(ClassIdentifier, OnlyTheBareFormNamesAClass) {
    const ClassCase& c = GetParam();
    // The capital CLASSID carries a valid identifier in each case. The key is matched exactly, so
    // this attribute is never taken for the class, which the missing case shows: it expects none.
    AttributeMap attributes = MapOf({{"CLASSID", kBare}, {"Caption", "x"}});
    if (c.value) attributes.Set("classid", *c.value);
    const CLSID got = ClassIdFromAttributes(attributes);
    EXPECT_TRUE(IsEqualCLSID(got, *c.expected))
        << c.behaviour << ": got " << std::hex << got.Data1 << "-" << got.Data2;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassIdentifier,
    testing::Values(ClassCase{"bare", &kBare, &kNamed}, ClassCase{"bare in lower case", &kLowerCase, &kNamed},
                    ClassCase{"braced", &kBraced, &kNone}, ClassCase{"behind a prefix", &kPrefixed, &kNone},
                    ClassCase{"missing", nullptr, &kNone}, ClassCase{"empty", &kEmpty, &kNone},
                    ClassCase{"the longest value the buffer holds", &kFitting, &kNone},
                    ClassCase{"too long for the buffer, starting with a class", &kTooLong, &kNone},
                    ClassCase{"followed by another character", &kTrailing, &kNone}));

// A browser window for builds in this program. One build and teardown run before anything is
// counted, so that what the framework keeps for the module's whole life already exists.
class ContainerWindow : public testing::Test {
protected:
    void SetUp() override {
        m_window = CreateWindowExA(0, "STATIC", "embed area", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        // The build subclasses the window, so its own procedure is read before the warm-up build
        // and compared with after each teardown.
        m_ownProcedure = GetWindowLongPtrA(m_window, GWLP_WNDPROC);
        AttributeMap warmUp = MapOf({{"Caption", "abc"}});
        EmbeddedContainer* field = nullptr;
        ASSERT_EQ(BuildEmbeddedControl(m_window, warmUp, &field), S_OK);
        DestroyEmbeddedContainer(&field);
    }
    void TearDown() override { DestroyWindow(m_window); }

    // The window is the browser's again: its own procedure, no child left.
    void ExpectGivenBack(const char* behaviour) {
        EXPECT_EQ(GetWindowLongPtrA(m_window, GWLP_WNDPROC), m_ownProcedure) << behaviour;
        EXPECT_EQ(GetWindow(m_window, GW_CHILD), nullptr) << behaviour;
    }

    HWND m_window = nullptr;
    LONG_PTR m_ownProcedure = 0;
};

struct BuildCase {
    const char* behaviour;
    std::vector<std::pair<std::string, std::string>> attributes;
    int allocationsGranted;  // -1: no limit
    HRESULT expected;
    // The record is attached to the field before the bag is filled, so it can be there after a
    // failed build, and the caller still has to destroy it.
    bool recordAttached;
    bool containerBuilt;  // document, frame and view exist (no control: the class is unknown)
};

void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.behaviour; }

class ControlBuild : public ContainerWindow, public testing::WithParamInterface<BuildCase> {};

TEST_P(ControlBuild, AnswersTheDocumentedResultAndTheTeardownGivesEverythingBack) {
    const BuildCase& c = GetParam();
    AttributeMap attributes = MapOf(c.attributes);
    EmbeddedContainer* field = nullptr;
    // Taken after the map is filled, so the map's own blocks are in both counts and cancel out.
    const long blocksBefore = allocation_probe::LiveBlocks();
    HRESULT hr;
    if (c.allocationsGranted >= 0) {
        allocation_probe::FailingAllocations limit(c.allocationsGranted);
        hr = BuildEmbeddedControl(m_window, attributes, &field);
    } else {
        hr = BuildEmbeddedControl(m_window, attributes, &field);
    }
    EXPECT_EQ(hr, c.expected) << c.behaviour << ": " << std::hex << hr;
    ASSERT_EQ(field != nullptr, c.recordAttached) << c.behaviour;
    if (field) {
        // In these cases the three are there together or not at all, and the view's window with
        // them. The item is null throughout, since no case names a class that a server offers.
        EXPECT_EQ(field->document != nullptr, c.containerBuilt) << c.behaviour;
        EXPECT_EQ(field->frame != nullptr, c.containerBuilt) << c.behaviour;
        EXPECT_EQ(field->view != nullptr, c.containerBuilt) << c.behaviour;
        EXPECT_EQ(field->item, nullptr) << c.behaviour;
        EXPECT_EQ(GetWindow(m_window, GW_CHILD) != nullptr, c.containerBuilt) << c.behaviour;
    }
    DestroyEmbeddedContainer(&field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore) << c.behaviour;
    ExpectGivenBack(c.behaviour);
}

// The limits follow the order of the build: with 0 allocations the record is refused and the field
// stays null; with 1 the record is made and attached and the bag is refused. The long key fails at
// a like stage, with a record but no container.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlBuild,
    testing::Values(
        BuildCase{"attributes and a class no server offers",
                  {{"classid", kBare}, {"Caption", "abc"}},
                  -1,
                  S_OK,
                  true,
                  true},
        BuildCase{"no attributes", {}, -1, S_OK, true, true},
        BuildCase{
            "a key too long for a property name", {{kLongKey + "k", "v"}}, -1, E_UNEXPECTED, true, false},
        BuildCase{"no memory for the record", {{"Caption", "abc"}}, 0, E_OUTOFMEMORY, false, false},
        BuildCase{"no memory for the bag", {{"Caption", "abc"}}, 1, E_OUTOFMEMORY, true, false}));

// Memory running out at any point of the container's build stops the build there; the window
// still gets a successful answer and the teardown frees whatever was built.
TEST_F(ContainerWindow, RunningOutOfMemoryWhileTheContainerIsBuiltStillSucceeds) {
    AttributeMap attributes = MapOf({{"classid", kBare}, {"Caption", "abc"}});
    bool exhausted = true;
    // Starts at 2 because a limit of 0 or 1 fails with E_OUTOFMEMORY before the container is
    // begun, as the ControlBuild cases expect. Each round grants one more until a build is refused
    // nothing; that complete build is checked like the others, and then the loop ends.
    for (int granted = 2; exhausted; ++granted) {
        SCOPED_TRACE("allocations granted: " + std::to_string(granted));
        ASSERT_LT(granted, 2000) << "the build never completes";
        EmbeddedContainer* field = nullptr;
        const long blocksBefore = allocation_probe::LiveBlocks();
        HRESULT hr;
        {
            allocation_probe::FailingAllocations limit(granted);
            hr = BuildEmbeddedControl(m_window, attributes, &field);
            exhausted = limit.refusedAny();
        }
        EXPECT_EQ(hr, S_OK) << std::hex << hr;
        ASSERT_NE(field, nullptr);
        DestroyEmbeddedContainer(&field);
        EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
        ExpectGivenBack("after an exhausted build");
    }
}

TEST_F(ContainerWindow, ASecondBuildTearsTheEarlierContainerDown) {
    AttributeMap attributes = MapOf({{"Caption", "abc"}});
    EmbeddedContainer* field = nullptr;
    const long blocksBefore = allocation_probe::LiveBlocks();
    long blocksBuilt = 0;
    for (int build = 0; build < 3; ++build) {
        const HRESULT hr = BuildEmbeddedControl(m_window, attributes, &field);
        ASSERT_EQ(hr, S_OK) << std::hex << hr;
        // The first build sets the mark. If a later one kept any part of the container it
        // replaces, the count would rise above it.
        if (build == 0) blocksBuilt = allocation_probe::LiveBlocks();
        EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBuilt) << "after build " << build;
        const HWND child = GetWindow(m_window, GW_CHILD);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), nullptr) << "one view window after build " << build;
    }
    // Shows that a container takes memory at all, without which the equal counts above would prove
    // nothing.
    EXPECT_GT(blocksBuilt, blocksBefore);
    DestroyEmbeddedContainer(&field);
    EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
    ExpectGivenBack("after three builds");
}

// A plain test that shares the parameterised suite's name: those run as Cases/ControlBuild, so the
// two do not clash. This one needs no window.
TEST(ControlBuild, DestroyingAnEmptyFieldDoesNothing) {
    EmbeddedContainer* field = nullptr;
    const long blocksBefore = allocation_probe::LiveBlocks();
    DestroyEmbeddedContainer(&field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
}

// A hosted control whose browser window ends before the instance: the view ended with its
// window, and the teardown frees every other object once and releases the control.
TEST_F(ContainerWindow, ATeardownAfterTheBrowserDestroyedItsWindowFreesEachObjectOnce) {
    fixtures::TestControlConfig config;
    config.has.objectSafety = true;
    const CLSID clsid = fixtures::TestControlClsid(41);
    fixtures::TestControlClass control(clsid, config);
    ASSERT_EQ(control.registration(), S_OK);
    AttributeMap attributes = MapOf({{"classid", fixtures::PageClassId(clsid)}});

    // The same class serves both rounds, so control.last() is the control of the current round.
    // Each round has a window of its own, since the second destroys it early and m_window is still
    // needed by TearDown.
    for (bool windowFirst : {false, true}) {
        SCOPED_TRACE(windowFirst ? "window destroyed first" : "window still there");
        const HWND window = CreateWindowExA(0, "STATIC", "embed area", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120,
                                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        const long doubleFreesBefore = allocation_probe::DoubleFrees();
        {
            // The scope covers the build and the teardown, so the frees of the container's objects
            // fall within it; the count of double frees is compared once it has ended.
            allocation_probe::KeepFreedBlocks keep;
            EmbeddedContainer* field = nullptr;
            ASSERT_EQ(BuildEmbeddedControl(window, attributes, &field), S_OK);
            ASSERT_NE(field->item, nullptr);
            ASSERT_TRUE(control.last()->inPlaceActive());
            if (windowFirst) DestroyWindow(window);
            DestroyEmbeddedContainer(&field);
            EXPECT_EQ(field, nullptr);
        }
        EXPECT_EQ(allocation_probe::DoubleFrees(), doubleFreesBefore);
        EXPECT_TRUE(control.last()->destroyed());
        EXPECT_EQ(control.last()->refCount(), 0u);
        EXPECT_TRUE(control.last()->called("IOleObject::Close 1"));
        DestroyWindow(window);
    }
    EXPECT_TRUE(control.allReleased());
}

}  // namespace
