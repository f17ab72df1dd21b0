// Each command's typed write, byte for byte as the peer reads the mailbox, and its typed read of
// those same bytes; and what the reads and writes refuse.
#include "agentlink/mailbox_protocol.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the mailbox before each write, so that every byte a write leaves alone shows.
constexpr std::uint8_t kMarker = 0xCC;

Bytes operator+(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
Bytes Repeat(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }
Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Le16(std::uint32_t value) { return {std::uint8_t(value), std::uint8_t(value >> 8)}; }
Bytes Le32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

// A search-area list as the wire lays it out: M, the count, the current index, then each name
// as its 2-byte length and its bytes, where M is 20 + the sum of (5 + n).
Bytes AreaListBytes(const std::vector<std::string>& names, std::int32_t current) {
    std::uint32_t memory = 20;
    Bytes body;
    for (const std::string& name : names) {
        const std::size_t sent = name.empty() ? 1 : name.size();  // the empty name: one zero byte
        memory += 5 + std::uint32_t(sent);
        body = body + Le16(std::uint32_t(sent)) + (name.empty() ? Bytes{0} : TextBytes(name));
    }
    return Le16(memory) + Le32(std::int32_t(names.size())) + Le32(current) + body;
}

std::vector<std::string> EightLetterNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Area%04u", unsigned(i));
        names.push_back(name);
    }
    return names;
}

// What a read gives, as text that a failed comparison shows.
std::string Shown(const SearchAreas& areas) {
    std::string text;
    for (const std::string& name : areas.names) text += "[" + name + "]";
    return text + " current " + std::to_string(areas.current);
}
std::string Shown(const DocumentRequestContents& request) {
    std::string text = "set " + std::to_string(request.searchSet);
    for (const RequestedDocument& document : request.documents)
        text += " [" + std::to_string(document.handle) + " " + document.query + "]";
    return text;
}
std::string ShownAreas(const std::vector<std::string>& names, std::int32_t current) {
    return Shown(SearchAreas{names, current});
}

enum class Tail { Zeros, Kept };

struct WireCase {
    const char* name;
    void (*write)(unsigned char* mailbox);
    Bytes written;  // from offset 0
    Tail after;     // what the rest of the mailbox holds then
    std::string (*read)(const unsigned char* mailbox);
    std::string readBack;
};

const std::string kLongestQuery(kQueryTextLimit, 'q');
const std::string kLongestLinkQuery(kDocumentRequestCapacity - 16, 'q');

const WireCase kWireCases[] = {
    {"SearchQueryWithItsTerminator", [](unsigned char* m) { WriteSearchQuery(m, "agent"); },
     TextBytes("agent") + Bytes{0}, Tail::Zeros, [](const unsigned char* m) { return ReadSearchQuery(m); },
     "agent"},
    {"EmptySearchQueryLeavesOnlyZeros",
     [](unsigned char* m) { WriteSearchQuery(m, ""); },
     {},
     Tail::Zeros,
     [](const unsigned char* m) { return ReadSearchQuery(m); },
     ""},
    {"LongestSearchQueryFillsTheMailbox", [](unsigned char* m) { WriteSearchQuery(m, kLongestQuery); },
     TextBytes(kLongestQuery) + Bytes{0}, Tail::Zeros,
     [](const unsigned char* m) { return ReadSearchQuery(m); }, kLongestQuery},
    {"LongerSearchQueryIsCutToTheLimit",
     [](unsigned char* m) { WriteSearchQuery(m, kLongestQuery + "tail"); },
     TextBytes(kLongestQuery) + Bytes{0}, Tail::Zeros,
     [](const unsigned char* m) { return ReadSearchQuery(m); }, kLongestQuery},
    {"AreaIndexAtOffsetZero", [](unsigned char* m) { WriteSearchAreaIndex(m, 1); }, Le32(1), Tail::Zeros,
     [](const unsigned char* m) { return std::to_string(ReadSearchAreaIndex(m)); }, "1"},
    {"NegativeAreaIndex",
     [](unsigned char* m) { WriteSearchAreaIndex(m, -2); },
     {0xFE, 0xFF, 0xFF, 0xFF},
     Tail::Zeros,
     [](const unsigned char* m) { return std::to_string(ReadSearchAreaIndex(m)); },
     "-2"},
    {"CurrentQueryLeavesTheRestAsItWas",
     [](unsigned char* m) { WriteCurrentQuery(m, "abc"); },
     {0x61, 0x62, 0x63, 0x00},
     Tail::Kept,
     [](const unsigned char* m) { return ReadCurrentQuery(m); },
     "abc"},
    {"NoCurrentQueryIsAZeroFirstByte",
     [](unsigned char* m) { WriteCurrentQuery(m, ""); },
     {0x00},
     Tail::Kept,
     [](const unsigned char* m) { return ReadCurrentQuery(m); },
     ""},
    {"LongerCurrentQueryIsCutToTheLimit",
     [](unsigned char* m) { WriteCurrentQuery(m, kLongestQuery + "tail"); },
     TextBytes(kLongestQuery) + Bytes{0}, Tail::Kept,
     [](const unsigned char* m) { return ReadCurrentQuery(m); }, kLongestQuery},
    {"AreaListOfANameAndAnEmptyOne",
     [](unsigned char* m) {
         WriteSearchAreas(m, {{"Docs", ""}, 1});
     },
     {0x23, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x44, 0x6F, 0x63, 0x73, 0x01,
      0x00, 0x00},
     Tail::Kept,
     [](const unsigned char* m) { return Shown(ReadSearchAreas(m)); },
     "[Docs][] current 1"},
    {"AreaListWithoutNames",
     [](unsigned char* m) {
         WriteSearchAreas(m, {{}, -1});
     },
     {0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
     Tail::Kept,
     [](const unsigned char* m) { return Shown(ReadSearchAreas(m)); },
     " current -1"},
    {"CurrentAreaPastTheNamesGoesAsNone",
     [](unsigned char* m) {
         WriteSearchAreas(m, {{"A"}, 3});
     },
     AreaListBytes({"A"}, -1), Tail::Kept, [](const unsigned char* m) { return Shown(ReadSearchAreas(m)); },
     "[A] current -1"},
    // Each name of 8 letters takes 10 bytes after the list's 10: 203 of them fill 2,040 bytes.
    {"AreaListKeepsTheNamesThatFit",
     [](unsigned char* m) {
         WriteSearchAreas(m, {EightLetterNames(300), 202});
     },
     AreaListBytes(EightLetterNames(203), 202), Tail::Kept,
     [](const unsigned char* m) { return Shown(ReadSearchAreas(m)); },
     ShownAreas(EightLetterNames(203), 202)},
    {"CurrentAreaLeftOffGoesAsNone",
     [](unsigned char* m) {
         WriteSearchAreas(m, {EightLetterNames(300), 203});
     },
     AreaListBytes(EightLetterNames(203), -1), Tail::Kept,
     [](const unsigned char* m) { return Shown(ReadSearchAreas(m)); }, ShownAreas(EightLetterNames(203), -1)},
    {"DocumentRequestOfOneDocument",
     [](unsigned char* m) {
         WriteDocumentRequest(m, {2, {{5, "abc"}}});
     },
     {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61,
      0x62, 0x63},
     Tail::Zeros,
     [](const unsigned char* m) { return Shown(ReadDocumentRequest(m)); },
     "set 2 [5 abc]"},
    {"DocumentRequestWithAnEmptyQuery",
     [](unsigned char* m) {
         WriteDocumentRequest(m, {2, {{5, ""}}});
     },
     {0x1E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
     Tail::Zeros,
     [](const unsigned char* m) { return Shown(ReadDocumentRequest(m)); },
     "set 2 [5 ]"},
    {"DocumentRequestOfTwoDocuments",
     [](unsigned char* m) {
         WriteDocumentRequest(m, {-3, {{7, "x"}, {-1, ""}}});
     },
     {0x28, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xFF, 0xFF, 0xFF, 0x07, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x78, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00},
     Tail::Zeros,
     [](const unsigned char* m) { return Shown(ReadDocumentRequest(m)); },
     "set -3 [7 x] [-1 ]"},
    {"LargestDocumentRequestFillsItsRoom",
     [](unsigned char* m) {
         WriteDocumentRequest(m, {0, {{9, kLongestLinkQuery}}});
     },
     Le16(29 + 1008) + Le32(1) + Le32(0) + Le32(9) + Le16(1008) + TextBytes(kLongestLinkQuery), Tail::Zeros,
     [](const unsigned char* m) { return Shown(ReadDocumentRequest(m)); },
     "set 0 [9 " + kLongestLinkQuery + "]"},
};

void PrintTo(const WireCase& c, std::ostream* out) { *out << c.name; }

class MailboxWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(MailboxWire, WritesTheCommandsBytesAndReadsThemBack) {
    const WireCase& c = GetParam();
    ASSERT_LE(c.written.size(), kMailboxSize);
    Bytes mailbox(kMailboxSize, kMarker);
    c.write(mailbox.data());

    EXPECT_EQ(Bytes(mailbox.begin(), mailbox.begin() + c.written.size()), c.written);
    const Bytes rest(mailbox.begin() + c.written.size(), mailbox.end());
    EXPECT_EQ(rest, Repeat(c.after == Tail::Zeros ? 0 : kMarker, rest.size()))
        << (c.after == Tail::Zeros ? "zeros to the end" : "the rest as it was");
    EXPECT_EQ(c.read(mailbox.data()), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(MailboxProtocol, MailboxWire, ::testing::ValuesIn(kWireCases), support::CaseName());

// A query that the sender did not end within the mailbox reads to the mailbox's end as the
// current query, and to the limit as a search.
TEST(MailboxProtocol, UnterminatedTextReadsUpToItsCommandsLimit) {
    const Bytes mailbox(kMailboxSize, 'z');
    EXPECT_EQ(ReadCurrentQuery(mailbox.data()), std::string(kMailboxSize, 'z'));
    EXPECT_EQ(ReadSearchQuery(mailbox.data()), std::string(kQueryTextLimit, 'z'));
}

std::string HexOf(LinkHResult hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The HRESULT that an operation threw as CException_HRESULT, or 0 when it returned.
LinkHResult ThrownBy(void (*operation)(unsigned char* mailbox), unsigned char* mailbox) {
    try {
        operation(mailbox);
    } catch (const CException_HRESULT& e) {
        return e.m_hr;
    }
    return 0;
}

struct RefusalCase {
    const char* name;
    Bytes mailbox;  // from offset 0, the marker after
    void (*operation)(unsigned char* mailbox);
    LinkHResult expected;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

Bytes MailboxOf(const Bytes& head) { return head + Repeat(kMarker, kMailboxSize - head.size()); }

const RefusalCase kWriteRefusals[] = {
    {"DocumentRequestOneByteTooLong",
     {},
     [](unsigned char* m) {
         WriteDocumentRequest(m, {0, {{9, kLongestLinkQuery + "q"}}});
     },
     kHrOutOfMemory},
    {"DocumentRequestTooLongInAll",
     {},
     [](unsigned char* m) {
         WriteDocumentRequest(m, {0, {{1, std::string(505, 'a')}, {2, std::string(505, 'b')}}});
     },
     kHrOutOfMemory},
};

class MailboxWriteRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MailboxWriteRefusal, ThrowsAndLeavesTheMailboxAsItWas) {
    const RefusalCase& c = GetParam();
    Bytes mailbox = MailboxOf(c.mailbox);
    const Bytes before = mailbox;

    EXPECT_EQ(HexOf(ThrownBy(c.operation, mailbox.data())), HexOf(c.expected));
    EXPECT_EQ(mailbox, before);
}

INSTANTIATE_TEST_SUITE_P(MailboxProtocol, MailboxWriteRefusal, ::testing::ValuesIn(kWriteRefusals),
                         support::CaseName());

void ReadAreas(unsigned char* m) { ReadSearchAreas(m); }
void ReadRequest(unsigned char* m) { ReadDocumentRequest(m); }

const RefusalCase kReadRefusals[] = {
    {"AreasNeverWritten", Repeat(0, kMailboxSize), ReadAreas, kHrReadFault},
    {"AreaListSmallerThanItsRecord", Le16(19) + Le32(0) + Le32(-1), ReadAreas, kHrReadFault},
    {"AreaNamesPastTheirMemorySize", Le16(20 + 5 + 3) + Le32(1) + Le32(0) + Le16(4) + TextBytes("Docs"),
     ReadAreas, kHrReadFault},
    {"AreaCountPastTheMemorySize", Le16(0xFFFF) + Le32(0x7FFFFFFF) + Le32(0), ReadAreas, kHrReadFault},
    {"AreaNamePastTheMailbox", Le16(0xFFFF) + Le32(1) + Le32(0) + Le16(0xFFFF), ReadAreas, kHrReadFault},
    {"RequestNeverWritten", Repeat(0, kMailboxSize), ReadRequest, kHrReadFault},
    {"RequestQueryPastTheMailbox", Le16(0xFFFF) + Le32(1) + Le32(0) + Le32(5) + Le16(0xFFFF), ReadRequest,
     kHrReadFault},
};

class MailboxReadRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MailboxReadRefusal, ThrowsWhatTheExchangeFailedWith) {
    const RefusalCase& c = GetParam();
    Bytes mailbox = MailboxOf(c.mailbox);
    EXPECT_EQ(HexOf(ThrownBy(c.operation, mailbox.data())), HexOf(c.expected));
}

INSTANTIATE_TEST_SUITE_P(MailboxProtocol, MailboxReadRefusal, ::testing::ValuesIn(kReadRefusals),
                         support::CaseName());

}  // namespace
