// The property bag form: one Read per name in the type asked and with no error log, conversion of
// other types, defaults for what is missing or unconvertible, one Write per exchange.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>
#include "exchange_states.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "recording_bag.h"

using support::Hr;

namespace {

ComPtr<RecordingBag> NewBag() { return ComPtr<RecordingBag>(new RecordingBag); }

TEST(BagLoad, ReadsEachNameOnceInTheTypeAskedWithNoErrorLog) {
    ComPtr<RecordingBag> bag = NewBag();
    LinkState state = LinkState::Sample();
    ASSERT_EQ(Hr(LoadFromBag(bag.get(), state.Routine())), Hr(S_OK));
    const std::vector<BagCall> expected = {
        {L"_Version", VT_I4, nullptr},        {L"Title", VT_BSTR, nullptr},
        {L"Path", VT_BSTR, nullptr},          {L"Query", VT_BSTR, nullptr},
        {L"HSEARCHDOCUMENT", VT_I4, nullptr}, {L"SEARCHSET_INDEX", VT_I4, nullptr},
        {L"BackColor", VT_I4, nullptr},       {L"STATE", VT_BOOL, nullptr},
    };
    EXPECT_EQ(bag->Reads(), expected);
    EXPECT_EQ(state, LinkState::Defaults());
    EXPECT_TRUE(bag->Writes().empty());
    EXPECT_EQ(bag->RefCount(), 1u);
}

TEST(BagLoad, AColourIsAskedForAsALongAndABoolAsAVariantBool) {
    ComPtr<RecordingBag> bag = NewBag();
    SearchState state = SearchState::Sample();
    ASSERT_EQ(Hr(LoadFromBag(bag.get(), state.Routine())), Hr(S_OK));
    const std::vector<BagCall> expected = {
        {L"_Version", VT_I4, nullptr},     {L"BackColor", VT_I4, nullptr}, {L"QueryString", VT_BSTR, nullptr},
        {L"ActiveBase", VT_BSTR, nullptr}, {L"Enabled", VT_BOOL, nullptr},
    };
    EXPECT_EQ(bag->Reads(), expected);
    EXPECT_EQ(state, SearchState::Defaults(SearchState::Sample().backColor));
}

TEST(BagSave, WritesEachExchangeInItsType) {
    ComPtr<RecordingBag> bag = NewBag();
    LinkState state = LinkState::Sample();
    ASSERT_EQ(Hr(SaveToBag(bag.get(), state.Routine())), Hr(S_OK));
    const std::vector<BagCall> expected = {
        {L"_Version", VT_I4, nullptr},        {L"Title", VT_BSTR, nullptr},
        {L"Path", VT_BSTR, nullptr},          {L"Query", VT_BSTR, nullptr},
        {L"HSEARCHDOCUMENT", VT_I4, nullptr}, {L"SEARCHSET_INDEX", VT_I4, nullptr},
        {L"BackColor", VT_I4, nullptr},       {L"BackColor", VT_I4, nullptr},
        {L"STATE", VT_BOOL, nullptr},
    };
    EXPECT_EQ(bag->Writes(), expected);
    const VARIANT* flag = bag->Find(L"STATE");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(V_BOOL(flag), VARIANT_TRUE);
    EXPECT_EQ(V_I4(bag->Find(L"_Version")), LONG(kExchangeVersion));
}

TEST(BagCodePage, CyrillicTextIsUtf16InTheBagAndCodePage1251InTheControl) {
    ASSERT_EQ(GetACP(), 1251u);
    const wchar_t kWide[] = L"\u041F\u0440\u0438\u0432\u0435\u0442";  // "Привет"
    const char kAnsi[] = "\xCF\xF0\xE8\xE2\xE5\xF2";

    ComPtr<RecordingBag> loaded = NewBag();
    loaded->Put(L"Title", Variant::Text(kWide));
    LinkState state = LinkState::Sample();
    ASSERT_EQ(Hr(LoadFromBag(loaded.get(), state.Routine())), Hr(S_OK));
    EXPECT_EQ(std::string(state.title.GetString()), kAnsi);

    ComPtr<RecordingBag> saved = NewBag();
    state.title = kAnsi;
    ASSERT_EQ(Hr(SaveToBag(saved.get(), state.Routine())), Hr(S_OK));
    const VARIANT* title = saved->Find(L"Title");
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(V_VT(title), VT_BSTR);
    EXPECT_EQ(std::wstring(V_BSTR(title), SysStringLen(V_BSTR(title))), kWide);
}

struct ValueCase {
    const char* name;
    const wchar_t* property;
    Variant (*value)();
    void (*expect)(LinkState& defaults);  // what differs from the defaults after the load
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class BagValue : public testing::TestWithParam<ValueCase> {};

// The bag holds one property; every other one, and that one when its value does not convert,
// takes its default over the non-default values the control had.
TEST_P(BagValue, ConvertsToTheAskedTypeOrTakesTheDefault) {
    const ValueCase& c = GetParam();
    ComPtr<RecordingBag> bag = NewBag();
    bag->Put(c.property, c.value());
    LinkState state = LinkState::Sample();
    ASSERT_EQ(Hr(LoadFromBag(bag.get(), state.Routine())), Hr(S_OK));
    LinkState expected = LinkState::Defaults();
    c.expect(expected);
    EXPECT_EQ(state, expected);
}

void Unchanged(LinkState&) {}

INSTANTIATE_TEST_SUITE_P(
    Values, BagValue,
    testing::Values(ValueCase{"long", L"HSEARCHDOCUMENT", [] { return Variant::Long(12); },
                              [](LinkState& s) { s.document = 12; }},
                    ValueCase{"long_from_text", L"HSEARCHDOCUMENT", [] { return Variant::Text(L"12"); },
                              [](LinkState& s) { s.document = 12; }},
                    ValueCase{"long_from_short", L"SEARCHSET_INDEX", [] { return Variant::Short(5); },
                              [](LinkState& s) { s.searchSet = 5; }},
                    ValueCase{"long_from_unconvertible_text", L"HSEARCHDOCUMENT",
                              [] { return Variant::Text(L"abc"); }, Unchanged},
                    ValueCase{"long_from_overflowing_text", L"SEARCHSET_INDEX",
                              [] { return Variant::Text(L"99999999999"); }, Unchanged},
                    ValueCase{"long_from_empty", L"HSEARCHDOCUMENT", [] { return Variant(); }, Unchanged},
                    ValueCase{"exchanged_twice_from_text", L"BackColor", [] { return Variant::Text(L"255"); },
                              [](LinkState& s) { s.backColor = 255; }},
                    ValueCase{"bool_from_text", L"STATE", [] { return Variant::Text(L"-1"); },
                              [](LinkState& s) { s.state = TRUE; }},
                    ValueCase{"bool_from_long", L"STATE", [] { return Variant::Long(5); },
                              [](LinkState& s) { s.state = TRUE; }},
                    ValueCase{"bool_from_unconvertible_text", L"STATE",
                              [] { return Variant::Text(L"maybe"); }, Unchanged},
                    ValueCase{"string_from_long", L"Title", [] { return Variant::Long(42); },
                              [](LinkState& s) { s.title = "42"; }},
                    ValueCase{"empty_string", L"Path", [] { return Variant::Text(L""); },
                              [](LinkState& s) { s.path = ""; }},
                    ValueCase{"version_from_text", L"_Version", [] { return Variant::Text(L"65538"); },
                              [](LinkState& s) { s.version = 0x00010002; }}));

}  // namespace
