// The stream form: exactly the exchanged values in the routine's order, read back in that order;
// a stream that ends early fails the load and leaves the unread properties at their defaults.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include "exchange_states.h"
#include "hresult_text.h"
#include "memory_media.h"

using support::Hr;

namespace {

struct BytesCase {
    const char* name;
    void (*exchange)(CPropExchange* pPX);
    std::string bytes;
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class StreamSave : public testing::TestWithParam<BytesCase> {};

TEST_P(StreamSave, WritesExactlyTheExchangedValuesInOrder) {
    const BytesCase& c = GetParam();
    ComPtr<IStream> stream = StreamHolding("");
    ASSERT_EQ(Hr(SaveToStream(stream.get(), c.exchange)), Hr(S_OK));
    EXPECT_EQ(BytesOf(stream.get()), c.bytes);
}

// A string's stream form is a four-byte little-endian count and then that many bytes, with no
// terminator: 9 and the nine letters make 13. The length is passed because the literal holds zero
// bytes, at which a plain conversion from char* would stop.
const std::string kUndefined("\x09\0\0\0Undefined", 13);

// Numbers are stored low byte first, so 0x12345678 becomes 78 56 34 12, and a bool takes two
// bytes, FF FF or 00 00. Expected texts containing a zero byte are built with an explicit length;
// the others can rely on the literal's end.
INSTANTIATE_TEST_SUITE_P(
    Forms, StreamSave,
    testing::Values(BytesCase{"long",
                              [](CPropExchange* pPX) {
                                  LONG value = 0x12345678;
                                  PX_Long(pPX, "N", value, 0);
                              },
                              "\x78\x56\x34\x12"},
                    BytesCase{"negative_long",
                              [](CPropExchange* pPX) {
                                  LONG value = -2;
                                  PX_Long(pPX, "N", value, 0);
                              },
                              "\xFE\xFF\xFF\xFF"},
                    BytesCase{"bool_true",
                              [](CPropExchange* pPX) {
                                  BOOL value = TRUE;
                                  PX_Bool(pPX, "B", value, FALSE);
                              },
                              "\xFF\xFF"},
                    BytesCase{"bool_false",
                              [](CPropExchange* pPX) {
                                  // The value differs from the default TRUE, so writing the
                                  // default by mistake would give FF FF.
                                  BOOL value = FALSE;
                                  PX_Bool(pPX, "B", value, TRUE);
                              },
                              std::string("\0\0", 2)},
                    BytesCase{"system_colour",
                              [](CPropExchange* pPX) {
                                  OLE_COLOR value = 0x80000005;
                                  PX_Color(pPX, "C", value);
                              },
                              std::string("\x05\0\0\x80", 4)},
                    BytesCase{"empty_string",
                              [](CPropExchange* pPX) {
                                  // An empty value is still written, as a zero count; the default
                                  // text doesn't take its place.
                                  CString value;
                                  PX_String(pPX, "S", value, "default");
                              },
                              std::string("\0\0\0\0", 4)},
                    BytesCase{"cyrillic_string",
                              [](CPropExchange* pPX) {
                                  CString value("\xCF\xF0\xE8\xE2\xE5\xF2");
                                  PX_String(pPX, "S", value);
                              },
                              std::string("\x06\0\0\0\xCF\xF0\xE8\xE2\xE5\xF2", 10)},
                    BytesCase{"version", [](CPropExchange* pPX) { ExchangeVersion(pPX, 0x00010002); },
                              std::string("\x02\0\x01\0", 4)},
                    BytesCase{"link_defaults",
                              [](CPropExchange* pPX) {
                                  // The parts add up to 52 bytes: version 4, two strings of 13,
                                  // three four-byte items, two four-byte colours and a two-byte
                                  // bool. The colour appears twice because the routine exchanges
                                  // it twice.
                                  LinkState state = LinkState::Defaults();
                                  state.Exchange(pPX);
                              },
                              std::string("\0\0\x01\0", 4) + kUndefined + kUndefined +
                                  std::string("\0\0\0\0", 4) + "\xFF\xFF\xFF\xFF" +
                                  std::string("\0\0\0\0", 4) + std::string("\xFF\xFF\xFF\0", 4) +
                                  std::string("\xFF\xFF\xFF\0", 4) + std::string("\0\0", 2)},
                    BytesCase{"search_sample",
                              [](CPropExchange* pPX) {
                                  // Version 4, colour 4, "abc" 4 + 3, "Docs" 4 + 4 and the bool 2
                                  // make the 25 bytes that the short-stream cases cut.
                                  SearchState state = SearchState::Sample();
                                  state.Exchange(pPX);
                              },
                              std::string("\0\0\x01\0\x05\0\0\x80\x03\0\0\0abc\x04\0\0\0Docs\0\0", 25)}));

// A reader of the link's stream reads BackColor twice: the second value is the one kept, and the
// bool after them comes from the last two bytes.
TEST(StreamLoad, ReadsAPropertyExchangedTwiceTwice) {
    const std::string bytes = std::string("\0\0\x01\0", 4) + kUndefined + kUndefined +
                              std::string("\0\0\0\0", 4) + std::string("\x07\0\0\0", 4) +
                              std::string("\0\0\0\0", 4) + std::string("\x11\x11\x11\0", 4) +
                              std::string("\x22\x22\x22\0", 4) + "\xFF\xFF";
    ComPtr<IStream> stream = StreamHolding(bytes);
    // Starts from the sample, so a property that the load failed to set can show up as a
    // difference from the defaults expected below.
    LinkState state = LinkState::Sample();
    ASSERT_EQ(Hr(LoadFromStream(stream.get(), state.Routine())), Hr(S_OK));
    LinkState expected = LinkState::Defaults();
    expected.document = 7;
    expected.backColor = 0x222222;
    expected.state = TRUE;
    EXPECT_EQ(state, expected);
    ULARGE_INTEGER position{};
    ASSERT_EQ(Hr(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position)), Hr(S_OK));
    // The end position, 52, shows that the second colour and the bool were both consumed and
    // nothing was left over.
    EXPECT_EQ(position.QuadPart, bytes.size());
}

// A cut position and the number of properties that survive it. The version counts as the first, so
// a cut at 8 leaves 2 whole: version and colour.
struct ShortCase {
    const char* name;
    size_t length;  // bytes left of the sample's 25
    int whole;      // properties before the cut, in exchange order
};

void PrintTo(const ShortCase& c, std::ostream* out) { *out << c.name; }

class ShortStream : public testing::TestWithParam<ShortCase> {};

// The sample's properties in exchange order: version, BackColor, QueryString, ActiveBase, Enabled.
TEST_P(ShortStream, FailsAndLeavesTheUnreadPropertiesAtTheirDefaults) {
    const ShortCase& c = GetParam();
    ComPtr<IStream> saved = StreamHolding("");
    SearchState sample = SearchState::Sample();
    ASSERT_EQ(Hr(SaveToStream(saved.get(), sample.Routine())), Hr(S_OK));
    const std::string bytes = BytesOf(saved.get());
    ASSERT_EQ(bytes.size(), 25u);

    // This colour goes to Defaults for both the starting and the expected state, so a load that
    // fails before the colour must leave it as it was. The two strings are set after Defaults, so
    // the comparison shows whether the failed load resets them.
    const OLE_COLOR before = 0x00123456;
    SearchState state = SearchState::Defaults(before);
    state.queryString = "typed";
    state.activeBase = "Mail";
    ComPtr<IStream> cut = StreamHolding(bytes.substr(0, c.length));
    EXPECT_EQ(Hr(LoadFromStream(cut.get(), state.Routine())), Hr(STG_E_READFAULT));

    SearchState expected = SearchState::Defaults(before);
    // The version is counted in whole but has no field to compare here, hence the shift by one.
    // With 13 bytes, the string count 3 is read but just one of the three letters follows: whole
    // is 2, the colour is kept and queryString goes to its default.
    if (c.whole > 1) expected.backColor = sample.backColor;
    if (c.whole > 2) expected.queryString = sample.queryString;
    if (c.whole > 3) expected.activeBase = sample.activeBase;
    EXPECT_EQ(state, expected);
}

// The cuts fall at property boundaries and inside values. The last keeps 24 of 25 bytes, half of
// the bool, so Enabled is expected at its default in these cases.
INSTANTIATE_TEST_SUITE_P(Cuts, ShortStream,
                         testing::Values(ShortCase{"empty", 0, 0}, ShortCase{"inside_version", 2, 0},
                                         ShortCase{"after_version", 4, 1}, ShortCase{"after_colour", 8, 2},
                                         ShortCase{"inside_string_count", 10, 2},
                                         ShortCase{"inside_string_bytes", 13, 2},
                                         ShortCase{"after_first_string", 15, 3},
                                         ShortCase{"inside_bool", 24, 4}));

// A string count far beyond the stream's end fails as a short stream, without taking the memory.
TEST(StreamLoad, AStringCountBeyondTheEndFailsAsAShortStream) {
    // F0 FF FF 7F is the count 0x7FFFFFF0, almost 2 GB, with three bytes behind it.
    ComPtr<IStream> stream = StreamHolding(std::string("\0\0\x01\0\x05\0\0\x80\xF0\xFF\xFF\x7F"
                                                       "abc",
                                                       15));
    SearchState state = SearchState::Sample();
    EXPECT_EQ(Hr(LoadFromStream(stream.get(), state.Routine())), Hr(STG_E_READFAULT));
    // The colour precedes the oversized count and was read whole, so it stays loaded while the
    // properties from the string on get their defaults.
    SearchState expected = SearchState::Defaults(0x80000005);
    EXPECT_EQ(state, expected);
}

TEST(StreamSave, AnswersTheErrorOfAStreamThatRefusesWrites) {
    ComPtr<IStorage> storage = EmptyStorage();
    ComPtr<IStream> stream;
    ASSERT_EQ(Hr(storage->CreateStream(L"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                       stream.put())),
              Hr(S_OK));
    // The writable stream was opened with exclusive sharing and must be closed before the same
    // name can be opened again, this time for reading, which makes writes fail with
    // STG_E_ACCESSDENIED.
    stream.reset();
    ASSERT_EQ(
        Hr(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())),
        Hr(S_OK));
    LinkState state = LinkState::Sample();
    EXPECT_EQ(Hr(SaveToStream(stream.get(), state.Routine())), Hr(STG_E_ACCESSDENIED));
}

struct VersionCase {
    const char* name;
    DWORD loaded;  // what the owner sets before the save; 0 for none
    BOOL convert;
    std::string bytes;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class VersionSave : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionSave, WritesTheCurrentVersionOrTheLoadedOneUnconverted) {
    const VersionCase& c = GetParam();
    ComPtr<IStream> stream = StreamHolding("");
    ASSERT_EQ(Hr(SaveToStream(stream.get(),
                              [&](CPropExchange* pPX) {
                                  // Setting the version first stands for an owner that loaded a
                                  // stream of another version. ExchangeVersion then writes
                                  // 0x00010002 when convert is FALSE, but kExchangeVersion when
                                  // convert is TRUE or no version was set.
                                  if (c.loaded) pPX->SetVersion(c.loaded);
                                  ExchangeVersion(pPX, kExchangeVersion, c.convert);
                              })),
              Hr(S_OK));
    EXPECT_EQ(BytesOf(stream.get()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionSave,
    testing::Values(VersionCase{"converted", 0x00010002, TRUE, std::string("\0\0\x01\0", 4)},
                    VersionCase{"kept", 0x00010002, FALSE, std::string("\x02\0\x01\0", 4)},
                    VersionCase{"none_loaded", 0, FALSE, std::string("\0\0\x01\0", 4)}));

// The bytes 02 00 01 00 read as 0x00010002. That differs from the kExchangeVersion passed in, so
// the result must come from the stream.
TEST(VersionLoad, TheVersionReadIsTheExchangesVersion) {
    ComPtr<IStream> stream = StreamHolding(std::string("\x02\0\x01\0", 4));
    DWORD version = 0;
    ASSERT_EQ(Hr(LoadFromStream(stream.get(),
                                [&](CPropExchange* pPX) {
                                    ExchangeVersion(pPX, kExchangeVersion);
                                    version = pPX->GetVersion();
                                })),
              Hr(S_OK));
    EXPECT_EQ(version, 0x00010002u);
}

}  // namespace
