// The encoder as the agent sees it: the bytes of requests in the mailbox, the records that
// its answers decode into, and what the link's heap allocates and releases.
#include "tests/agentlink/encoder_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Requests may use 1024 bytes of a 2048-byte mailbox, so the tests can also see that the second
// half stays as it was.
constexpr std::size_t kMailboxSize = 2048;
constexpr std::size_t kRequestCapacity = 1024;
constexpr std::uint8_t kMarker = 0xCC;

struct ItemSpec {
    std::int32_t handle;
    const char* text;  // null: an item whose text is missing
};

// Builds a request item by item through AppendDocumentItem. That function ignores a null text, so
// an item without text is added with an empty one that is then taken away.
RecordPtr<DocumentRequest> BuildRequest(std::int32_t searchSet, std::initializer_list<ItemSpec> items) {
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    request->m_iSearchSet = searchSet;
    for (const ItemSpec& item : items) {
        AppendDocumentItem(*request, item.text ? item.text : "");
        // Fetched anew after each append, because growing the array can move it and leave an older
        // reference dangling.
        DocumentItem& added = request->m_pItems[request->m_nItems - 1];
        added.m_hDocument = item.handle;
        if (!item.text) {
            // The text came from the link's heap and goes back to it. The pointer must then be
            // cleared, or disposing of the request would release the text a second time.
            Release(added.m_pszQuery);
            added.m_pszQuery = nullptr;
        }
    }
    return request;
}

struct Mailbox {
    Mailbox() { std::memset(bytes, kMarker, sizeof bytes); }
    bool Untouched(std::size_t from = 0) const {
        for (std::size_t i = from; i < sizeof bytes; ++i)
            if (bytes[i] != kMarker) return false;
        return true;
    }
    std::uint8_t bytes[kMailboxSize];
};

struct RequestCase {
    const char* name;
    std::int32_t searchSet;
    std::initializer_list<ItemSpec> items;
    // The bytes that follow the memory size, without the two bytes of that field itself; the first
    // case has 17 here and a message of 19.
    std::uint32_t wireSize;
    // What the decoded record takes with 4-byte pointers, whatever the build: 20 for the record, 8
    // per item, and for each text its sent length plus 1, also when it is missing.
    std::uint32_t memorySize;
    Bytes message;
};

// The first message reads: memory size 0x20 = 32, one item, search set 2, handle 5, length 3, then
// the letters. Its sizes follow as 4 + 4 + 4 + 2 + 3 = 17 and 20 + 8 + 3 + 1 = 32. Numbers and
// lengths are little-endian, and a negative number is sent in two's complement, so -3 becomes FD
// FF FF FF.
const RequestCase kRequestCases[] = {
    {"handle 5, index 2, text abc",
     2,
     {{5, "abc"}},
     17,
     32,
     {0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61,
      0x62, 0x63}},
    {"empty text: length 1 and a zero byte",
     2,
     {{5, ""}},
     15,
     30,
     {0x1E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
    {"missing text: length 0",
     0,
     {{4, nullptr}},
     14,
     29,
     {0x1D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"no item at all", 2, {}, 8, 20, {0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}},
    {"two items, negative numbers", -3, {{7, "x"}, {-1, ""}}, 22, 40, {0x28, 0x00, 0x02, 0x00, 0x00, 0x00,
                                                                       0xFD, 0xFF, 0xFF, 0xFF, 0x07, 0x00,
                                                                       0x00, 0x00, 0x01, 0x00, 0x78, 0xFF,
                                                                       0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00}},
};

TEST(EncoderRequestWireForm, MeasuresAndSendsTheBytesTheAgentReads) {
    for (const RequestCase& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        RecordPtr<DocumentRequest> request = BuildRequest(c.searchSet, c.items);
        const RecordMeasure measure = MeasureRecord(kDocumentRequestDesc, request.get());
        EXPECT_EQ(c.wireSize, measure.wireSize);
        EXPECT_EQ(c.memorySize, measure.memorySize);

        Mailbox mailbox;
        ByteWriter writer(mailbox.bytes, kRequestCapacity);
        bool sent = false;
        EXPECT_EQ(Hex(0),
                  Hex(ThrownBy([&] { sent = SendRecord(kDocumentRequestDesc, request.get(), writer); })));
        EXPECT_TRUE(sent);
        EXPECT_EQ(c.message.size(), writer.Written());
        EXPECT_EQ(c.message, Front(mailbox.bytes, c.message.size()));
        EXPECT_TRUE(mailbox.Untouched(c.message.size()));
    }
}

// The fixed part is 2 + 4 + 4 + 4 + 2 = 16 bytes, and the memory size is 20 + 8 + 1 = 29 plus the
// text. Lengths 255 and 256 cross the border of the length's low byte, and 1008 fills the
// capacity.
TEST(EncoderRequestWireForm, HyperlinkRequestIs16PlusNBytesWithMemorySize29PlusN) {
    for (std::size_t n :
         {std::size_t(0), std::size_t(1), std::size_t(255), std::size_t(256), std::size_t(1008)}) {
        SCOPED_TRACE(n);
        const std::string text(n, 'q');
        RecordPtr<DocumentRequest> request = BuildRequest(9, {{0x01020304, text.c_str()}});
        Mailbox mailbox;
        ByteWriter writer(mailbox.bytes, kRequestCapacity);
        ASSERT_TRUE(SendRecord(kDocumentRequestDesc, request.get(), writer));
        const std::size_t sentLength = n == 0 ? 1 : n;  // an empty text travels as its zero byte
        const std::size_t memorySize = 29 + sentLength;
        EXPECT_EQ(16 + sentLength, writer.Written());
        EXPECT_EQ(Bytes({std::uint8_t(memorySize), std::uint8_t(memorySize >> 8)}), Front(mailbox.bytes, 2));
        // Handle and length sit at offsets 10 and 14, after the memory size and the two numbers.
        // Both are little-endian, so 0x01020304 appears as 04 03 02 01.
        EXPECT_EQ(Bytes({0x04, 0x03, 0x02, 0x01, std::uint8_t(sentLength), std::uint8_t(sentLength >> 8)}),
                  Bytes(mailbox.bytes + 10, mailbox.bytes + 16));
        EXPECT_EQ(n == 0 ? Bytes{0} : Bytes(text.begin(), text.end()),
                  Bytes(mailbox.bytes + 16, mailbox.bytes + 16 + sentLength));
        EXPECT_TRUE(mailbox.Untouched(16 + sentLength));
    }
}

// A text of 1008 gives 16 + 1008 = 1024 bytes, just the capacity; one more byte makes SendRecord
// throw before it writes even the memory size.
TEST(EncoderRequestCapacity, RequestThatDoesNotFitLeavesTheMailboxUntouched) {
    struct {
        std::size_t textLength;
        LinkHResult thrown;
    } const cases[] = {{1008, 0}, {1009, kHrOutOfMemory}, {2000, kHrOutOfMemory}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textLength);
        const std::string text(c.textLength, 'z');
        RecordPtr<DocumentRequest> request = BuildRequest(1, {{2, text.c_str()}});
        Mailbox mailbox;
        ByteWriter writer(mailbox.bytes, kRequestCapacity);
        EXPECT_EQ(Hex(c.thrown),
                  Hex(ThrownBy([&] { SendRecord(kDocumentRequestDesc, request.get(), writer); })));
        if (c.thrown) {
            EXPECT_EQ(0u, writer.Written());
            EXPECT_TRUE(mailbox.Untouched());
        } else {
            EXPECT_EQ(1024u, writer.Written());
            EXPECT_EQ(Bytes({0x0D, 0x04}), Front(mailbox.bytes, 2));
            EXPECT_TRUE(mailbox.Untouched(kRequestCapacity));
        }
    }
}

// The memory size is two bytes wide: 29 + 65506 = 65535 fits, 65536 does not. The buffer of 70000
// has room for both, so the refusal comes as a false return and not as the exception for a full
// buffer.
TEST(EncoderRequestCapacity, MemorySizeBeyondItsWidthWritesNothing) {
    struct {
        std::size_t textLength;
        bool sent;
    } const cases[] = {{65506, true}, {65507, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textLength);
        const std::string text(c.textLength, 'm');
        RecordPtr<DocumentRequest> request = BuildRequest(0, {{1, text.c_str()}});
        std::vector<std::uint8_t> buffer(70000, kMarker);
        ByteWriter writer(buffer.data(), buffer.size());
        EXPECT_EQ(c.sent, SendRecord(kDocumentRequestDesc, request.get(), writer));
        EXPECT_EQ(c.sent ? 16 + c.textLength : 0u, writer.Written());
        EXPECT_EQ(c.sent ? Bytes({0xFF, 0xFF}) : Bytes({kMarker, kMarker}), Front(buffer.data(), 2));
    }
}

// EncodeRecord is called directly, because SendRecord would stop earlier: the memory size would be
// 29 + 65536. It writes as it goes, so a false return can leave bytes behind, here 4 + 4 + 4 = 12,
// and no memory size in front.
TEST(EncoderRequestCapacity, TextLongerThanItsLengthWidthIsNotEncoded) {
    const std::string text(65536, 't');
    RecordPtr<DocumentRequest> request = BuildRequest(0, {{1, text.c_str()}});
    std::vector<std::uint8_t> buffer(70000, kMarker);
    ByteWriter writer(buffer.data(), buffer.size());
    EXPECT_FALSE(EncodeRecord(kDocumentRequestDesc, request.get(), writer));
    EXPECT_EQ(12u, writer.Written());  // the two numbers and the handle, not the text
    EXPECT_EQ(kMarker, buffer[12]);
}

// A length that is too large for its width is answered with false and no bytes, where a full
// buffer throws. Widths 1, 2 and 4 are known; 3 is refused even for the length 1.
TEST(EncoderByteWriter, LengthsOfEachWidth) {
    struct {
        std::uint32_t width;
        std::uint64_t length;
        bool written;
        Bytes bytes;
    } const cases[] = {
        {1, 0, true, {0x00}},
        {1, 255, true, {0xFF}},
        {1, 256, false, {}},
        {2, 65535, true, {0xFF, 0xFF}},
        {2, 65536, false, {}},
        {4, 65536, true, {0x00, 0x00, 0x01, 0x00}},
        {4, 0xFFFFFFFFu, true, {0xFF, 0xFF, 0xFF, 0xFF}},
        {4, 0x100000000ull, false, {}},
        {3, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " length " << c.length);
        Mailbox mailbox;
        ByteWriter writer(mailbox.bytes, 8);
        EXPECT_EQ(c.written, writer.WriteLength(c.width, c.length));
        EXPECT_EQ(c.bytes.size(), writer.Written());
        EXPECT_EQ(c.bytes, Front(mailbox.bytes, c.bytes.size()));
        EXPECT_TRUE(mailbox.Untouched(c.bytes.size()));
    }
}

// Length and bytes are reserved together: a 2-byte length and 3 bytes need 5 of the 4 there are,
// and not even the length is written. Since the failed calls use up no room, 2 + 2 bytes fit
// afterwards.
TEST(EncoderByteWriter, EveryWriteIsReservedBeforeItsFirstByte) {
    Mailbox mailbox;
    ByteWriter writer(mailbox.bytes, 4);
    const std::uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(Hex(kHrOutOfMemory), Hex(ThrownBy([&] { writer.Append(five, 5); })));
    EXPECT_EQ(Hex(kHrOutOfMemory), Hex(ThrownBy([&] { writer.WriteLengthAndBytes(2, five, 3); })));
    EXPECT_TRUE(mailbox.Untouched());
    EXPECT_EQ(Hex(0), Hex(ThrownBy([&] { writer.WriteLengthAndBytes(2, five, 2); })));
    EXPECT_EQ(Bytes({2, 0, 1, 2}), Front(mailbox.bytes, 4));
    EXPECT_EQ(Hex(kHrOutOfMemory), Hex(ThrownBy([&] { writer.Append(five, 1); })));

    // Without a buffer the claimed capacity of 100 must not count, or the write would go through a
    // null pointer.
    ByteWriter noBuffer(nullptr, 100);
    EXPECT_EQ(Hex(kHrOutOfMemory), Hex(ThrownBy([&] { noBuffer.Append(five, 1); })));
}

// A read that faults leaves the position alone: after the failed read of 4 the next starts at 7
// again, and after the failed 2-byte length the 9 is still there to read.
TEST(EncoderByteReader, ReadPastTheEndFaultsAndCopiesNothing) {
    const std::uint8_t source[3] = {7, 8, 9};
    ByteReader reader(source, source + 3);
    std::uint8_t target[4] = {kMarker, kMarker, kMarker, kMarker};
    EXPECT_EQ(Hex(kHrReadFault), Hex(ThrownBy([&] { reader.Read(target, 4); })));
    EXPECT_EQ(Bytes(4, kMarker), Front(target, 4));
    EXPECT_EQ(Hex(0), Hex(ThrownBy([&] { reader.Read(target, 2); })));
    EXPECT_EQ(Bytes({7, 8, kMarker, kMarker}), Front(target, 4));
    EXPECT_EQ(Hex(kHrReadFault), Hex(ThrownBy([&] { reader.ReadLength(2); })));
    EXPECT_EQ(9u, reader.ReadLength(1));
}

// The agent's answer with two names, Docs and an empty one, current index 1.
const Bytes kExampleList = {0x23, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                            0x04, 0x00, 0x44, 0x6F, 0x63, 0x73, 0x01, 0x00, 0x00};

struct ReceivedList {
    RecordPtr<SearchAreaList> list;
    LinkHResult thrown = 0;
};

ReceivedList Receive(const Bytes& message, std::size_t readable) {
    // The reader's end is the end of a heap copy, so an overread is seen by the sanitizers.
    std::vector<std::uint8_t> copy(message.begin(), message.begin() + readable);
    ByteReader reader(copy.data(), copy.data() + copy.size());
    ReceivedList received;
    received.thrown = ThrownBy([&] { received.list = ReceiveSearchAreaList(reader); });
    return received;
}

// The memory size 0x23 = 35 is made up of 20 for the record, 2 * 4 for the pointers, 5 for Docs
// and 2 for the empty name.
TEST(EncoderSearchAreaList, ExampleListDecodesIntoOneBlock) {
    HeapLedger ledger;
    std::uint8_t mailbox[kMailboxSize] = {};
    std::memcpy(mailbox, kExampleList.data(), kExampleList.size());
    ByteReader reader(mailbox, mailbox + kMailboxSize);
    RecordPtr<SearchAreaList> list = ReceiveSearchAreaList(reader);
    EXPECT_EQ(1, ledger.allocations);
    // The reader stops behind the message, with 2048 - 19 = 2029 bytes left, and does not run to
    // the end of the mailbox.
    EXPECT_EQ(kMailboxSize - kExampleList.size(), reader.Remaining());

    const auto* block = reinterpret_cast<const char*>(list.get());
    EXPECT_EQ(2, list->m_nNames);
    EXPECT_EQ(1, list->m_iCurrent);
    EXPECT_EQ(list.get(), list->m_header.m_pBlock);
    EXPECT_EQ(ledger.lastSize, list->m_header.m_cbBlock);
    ASSERT_NE(nullptr, list->m_pNames);
    // The names' pointers follow the record, the texts follow the pointers.
    EXPECT_EQ(block + sizeof(SearchAreaList), reinterpret_cast<const char*>(list->m_pNames));
    const char* firstText = block + sizeof(SearchAreaList) + 2 * sizeof(SearchAreaName);
    EXPECT_EQ(firstText, list->m_pNames[0].m_pszName);
    // Docs and its terminator take 5 bytes, and the empty name starts right behind them without
    // padding; with 4-byte pointers that is offset 28 + 5 = 33.
    EXPECT_EQ(firstText + 5, list->m_pNames[1].m_pszName);
    EXPECT_EQ(Bytes({'D', 'o', 'c', 's', 0, 0}), Front(reinterpret_cast<const std::uint8_t*>(firstText), 6));
    if (sizeof(void*) == 4) {
        EXPECT_EQ(35u, list->m_header.m_cbBlock);  // the block is exactly the memory size M
        EXPECT_EQ(20, reinterpret_cast<const char*>(list->m_pNames) - block);
        EXPECT_EQ(28, list->m_pNames[0].m_pszName - block);
    }

    list.reset();
    EXPECT_EQ(1u, ledger.released.size());
    EXPECT_TRUE(ledger.live.empty());
}

TEST(EncoderSearchAreaList, NamesOfEachLengthForm) {
    // M, 3 names, index 0; names of length 0, 1 (a zero byte), 1 (a letter), and a zero-led text.
    const Bytes message = {0x2C, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x61, 0x02, 0x00, 0x00, 0x62};
    ReceivedList received = Receive(message, message.size());
    ASSERT_EQ(Hex(0), Hex(received.thrown));
    const SearchAreaName* names = received.list->m_pNames;
    ASSERT_EQ(4, received.list->m_nNames);
    // Length 0 decodes to a null pointer and a single zero byte to an empty string; this is how a
    // missing name and an empty one stay apart.
    EXPECT_EQ(nullptr, names[0].m_pszName);
    ASSERT_NE(nullptr, names[1].m_pszName);
    EXPECT_STREQ("", names[1].m_pszName);
    EXPECT_STREQ("a", names[2].m_pszName);
    // A text that starts with a zero byte is kept as sent and takes no terminator.
    EXPECT_EQ(Bytes({0x00, 0x62}), Front(reinterpret_cast<const std::uint8_t*>(names[3].m_pszName), 2));
    EXPECT_EQ(names[2].m_pszName + 2, names[3].m_pszName);
}

TEST(EncoderSearchAreaList, ReaderEndingInsideTheMessageFaultsAndReleasesTheList) {
    for (std::size_t readable = 0; readable < kExampleList.size(); ++readable) {
        SCOPED_TRACE(testing::Message() << readable << " readable bytes");
        HeapLedger ledger;
        ReceivedList received = Receive(kExampleList, readable);
        EXPECT_EQ(Hex(kHrReadFault), Hex(received.thrown));
        EXPECT_EQ(nullptr, received.list.get());
        // The block is allocated as soon as the 2-byte memory size has been read. A fault before
        // that allocates nothing; one after it must release the block before the exception leaves.
        EXPECT_EQ(readable < 2 ? 0 : 1, ledger.allocations);
        EXPECT_TRUE(ledger.live.empty());
    }
    EXPECT_EQ(Hex(0), Hex(Receive(kExampleList, kExampleList.size()).thrown));
}

// Changes a copy, low byte first, and leaves the rest of the message as it was, so that the stated
// memory size is what decides the outcome.
Bytes WithMemorySize(Bytes message, std::uint16_t memorySize) {
    message[0] = std::uint8_t(memorySize);
    message[1] = std::uint8_t(memorySize >> 8);
    return message;
}

TEST(EncoderSearchAreaList, ReplyWhoseMemorySizeIsTooSmallIsRejected) {
    // The example needs 20 bytes of record, 8 of name pointers, 5 for Docs and 1 for the empty name.
    const Bytes oneMissingName = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The count 0xFFFFFFFF is -1 as a signed number and over four billion as an unsigned one;
    // either reading must end in a fault, even with the largest memory size, 65535.
    const Bytes hugeCount = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The limits add up along the message: 20, then 28 with the pointers, 32 with the letters of
    // Docs, 33 with its terminator and 34 with the empty name. The agent states 35, since it
    // counts the empty name as 2. The missing name needs 20 + 4 + 1 = 25.
    struct {
        const char* why;
        Bytes message;
        LinkHResult thrown;
    } const cases[] = {
        {"M 0: nothing written", WithMemorySize(kExampleList, 0), kHrReadFault},
        {"M below the record", WithMemorySize(kExampleList, 19), kHrReadFault},
        {"no room for the name pointers", WithMemorySize(kExampleList, 27), kHrReadFault},
        {"no room for Docs", WithMemorySize(kExampleList, 31), kHrReadFault},
        {"no room for the terminator of Docs", WithMemorySize(kExampleList, 32), kHrReadFault},
        {"no room for the empty name", WithMemorySize(kExampleList, 33), kHrReadFault},
        {"exactly enough", WithMemorySize(kExampleList, 34), 0},
        {"as the agent measures", kExampleList, 0},
        {"plenty", WithMemorySize(kExampleList, 0xFFFF), 0},
        {"no room for the zero byte of a missing name", WithMemorySize(oneMissingName, 24), kHrReadFault},
        {"a missing name at the end", WithMemorySize(oneMissingName, 25), 0},
        {"a count no block can hold", WithMemorySize(hugeCount, 0xFFFF), kHrReadFault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HeapLedger ledger;
        ReceivedList received = Receive(c.message, c.message.size());
        EXPECT_EQ(Hex(c.thrown), Hex(received.thrown));
        EXPECT_EQ(c.thrown == 0, received.list != nullptr);
        EXPECT_LE(ledger.allocations, 1);
        // Disposed of while the ledger still listens; otherwise the accepted lists would count as
        // live.
        received.list.reset();
        EXPECT_TRUE(ledger.live.empty());
    }
}

TEST(EncoderSearchAreaList, AgentSideSendsTheExampleBytes) {
    char docs[] = "Docs";
    char empty[] = "";
    SearchAreaName names[] = {{docs}, {empty}};
    // The header is left empty and the names are plain arrays on the stack: sending reads the
    // record and takes no ownership, and the header does not appear in the bytes.
    SearchAreaList list = {{0, nullptr}, 2, 1, names};
    Mailbox mailbox;
    ByteWriter writer(mailbox.bytes, kMailboxSize);
    ASSERT_TRUE(SendRecord(kSearchAreaListDesc, &list, writer));
    EXPECT_EQ(kExampleList, Front(mailbox.bytes, writer.Written()));
}

TEST(EncoderFreeRecord, DecodedListReleasesNothingInsideItsBlock) {
    HeapLedger ledger;
    // release() takes the list out of its RecordPtr, so the test can do the two steps of the
    // disposal by hand: free the parts, then the block.
    SearchAreaList* list = Receive(kExampleList, kExampleList.size()).list.release();
    ASSERT_NE(nullptr, list);
    const char* blockStart = static_cast<const char*>(list->m_header.m_pBlock);
    // Pointers between the two bounds belong to the block and are cleared but not released.
    // Releasing one would hand the heap an address inside a block.
    FreeRecord(kSearchAreaListDesc, list, blockStart, blockStart + list->m_header.m_cbBlock);
    EXPECT_TRUE(ledger.released.empty());
    EXPECT_EQ(nullptr, list->m_pNames);
    Release(list);
    EXPECT_EQ(std::vector<void*>{list}, ledger.released);
    EXPECT_TRUE(ledger.live.empty());
}

TEST(EncoderFreeRecord, HandBuiltRequestReleasesEachTextThenTheItems) {
    HeapLedger ledger;
    DocumentRequest* request = BuildRequest(0, {{1, "first"}, {2, "second"}}).release();
    // The texts come before the array that holds their pointers; in the other order the pointers
    // would be read from released memory. They are noted here because FreeRecord clears m_pItems.
    const std::vector<void*> expected = {request->m_pItems[0].m_pszQuery, request->m_pItems[1].m_pszQuery,
                                         request->m_pItems};
    ledger.released.clear();  // growing the items array released its earlier place
    // Null bounds mean that no pointer lies inside a block, so each part is released by itself.
    // The record is left for the caller to release.
    FreeRecord(kDocumentRequestDesc, request, nullptr, nullptr);
    EXPECT_EQ(expected, ledger.released);
    EXPECT_EQ(nullptr, request->m_pItems);
    Release(request);
    EXPECT_TRUE(ledger.live.empty());
}

TEST(EncoderAppendDocumentItem, MissingTextChangesNothing) {
    HeapLedger ledger;
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    const int allocationsBefore = ledger.allocations;
    AppendDocumentItem(*request, nullptr);
    EXPECT_EQ(allocationsBefore, ledger.allocations);
    EXPECT_EQ(0, request->m_nItems);
    EXPECT_EQ(nullptr, request->m_pItems);
}

TEST(EncoderAppendDocumentItem, KeepsItsOwnCopyOfEachText) {
    char text[] = "query";
    RecordPtr<DocumentRequest> request = NewDocumentRequest();
    AppendDocumentItem(*request, text);
    AppendDocumentItem(*request, "second");
    text[0] = 'X';
    ASSERT_EQ(2, request->m_nItems);
    EXPECT_STREQ("query", request->m_pItems[0].m_pszQuery);
    EXPECT_STREQ("second", request->m_pItems[1].m_pszQuery);
    // A new item starts with handle 0, and the caller fills in the real one.
    EXPECT_EQ(0, request->m_pItems[1].m_hDocument);
}

// A decoded array lies inside the block and cannot be resized by itself, so appending has to copy
// it to a place of its own. The earlier texts stay in the block, which leaves a record with both
// kinds of pointers.
TEST(EncoderAppendDocumentItem, DecodedRequestGrowsOutOfItsBlock) {
    HeapLedger ledger;
    RecordPtr<DocumentRequest> sent = BuildRequest(6, {{11, "one"}, {12, "two"}});
    Mailbox mailbox;
    ByteWriter writer(mailbox.bytes, kRequestCapacity);
    ASSERT_TRUE(SendRecord(kDocumentRequestDesc, sent.get(), writer));
    ByteReader reader(mailbox.bytes, mailbox.bytes + kMailboxSize);
    RecordPtr<DocumentRequest> request = ReceiveDocumentRequest(reader);
    const char* blockStart = static_cast<const char*>(request->m_header.m_pBlock);
    const char* blockEnd = blockStart + request->m_header.m_cbBlock;
    const char* oneInBlock = request->m_pItems[0].m_pszQuery;

    AppendDocumentItem(*request, "three");
    request->m_pItems[2].m_hDocument = 13;
    const auto* items = reinterpret_cast<const char*>(request->m_pItems);
    EXPECT_TRUE(items < blockStart || items >= blockEnd);
    EXPECT_EQ(oneInBlock, request->m_pItems[0].m_pszQuery);

    // Sends the mixed record and a wholly hand-built one with the same items; equal bytes show
    // that where the parts live has no effect on the message.
    Mailbox resent;
    ByteWriter again(resent.bytes, kRequestCapacity);
    ASSERT_TRUE(SendRecord(kDocumentRequestDesc, request.get(), again));
    RecordPtr<DocumentRequest> expected = BuildRequest(6, {{11, "one"}, {12, "two"}, {13, "three"}});
    Mailbox reference;
    ByteWriter referenceWriter(reference.bytes, kRequestCapacity);
    ASSERT_TRUE(SendRecord(kDocumentRequestDesc, expected.get(), referenceWriter));
    EXPECT_EQ(Front(reference.bytes, referenceWriter.Written()), Front(resent.bytes, again.Written()));

    // Disposing releases the new text, the moved array and the block, and nothing in the block.
    void* newText = request->m_pItems[2].m_pszQuery;
    void* movedItems = request->m_pItems;
    void* block = request.get();
    ledger.released.clear();
    request.reset();
    EXPECT_EQ((std::vector<void*>{newText, movedItems, block}), ledger.released);
}

TEST(EncoderRoundTrip, RequestsComeBackAsSent) {
    for (const RequestCase& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        HeapLedger ledger;
        RecordPtr<DocumentRequest> sent = BuildRequest(c.searchSet, c.items);
        Mailbox mailbox;
        ByteWriter writer(mailbox.bytes, kRequestCapacity);
        ASSERT_TRUE(SendRecord(kDocumentRequestDesc, sent.get(), writer));
        const int allocationsBefore = ledger.allocations;
        // The reader ends with the message, so a Remaining() of 0 means that the sent bytes were
        // used up and none was missing.
        ByteReader reader(mailbox.bytes, mailbox.bytes + writer.Written());
        RecordPtr<DocumentRequest> received = ReceiveDocumentRequest(reader);
        EXPECT_EQ(allocationsBefore + 1, ledger.allocations);
        EXPECT_EQ(0u, reader.Remaining());
        ASSERT_EQ(sent->m_nItems, received->m_nItems);
        EXPECT_EQ(sent->m_iSearchSet, received->m_iSearchSet);
        for (std::int32_t i = 0; i < sent->m_nItems; ++i) {
            EXPECT_EQ(sent->m_pItems[i].m_hDocument, received->m_pItems[i].m_hDocument);
            const char* text = sent->m_pItems[i].m_pszQuery;
            if (text)
                EXPECT_STREQ(text, received->m_pItems[i].m_pszQuery);
            else
                EXPECT_EQ(nullptr, received->m_pItems[i].m_pszQuery);
        }
        sent.reset();
        received.reset();
        EXPECT_TRUE(ledger.live.empty());
    }
}

TEST(EncoderHeap, FailedAllocationThrowsOutOfMemory) {
    HeapLedger ledger;
    // Half the address range, which no heap can supply, so the failure does not depend on how much
    // memory the machine has.
    const std::size_t impossible = ~std::size_t(0) / 2;
    EXPECT_EQ(Hex(kHrOutOfMemory), Hex(ThrownBy([&] { AllocateOrThrow(impossible); })));
    void* block = nullptr;
    EXPECT_EQ(Hex(0), Hex(ThrownBy([&] { block = AllocateOrThrow(16); })));
    std::memset(block, 0x5A, 16);
    // As with realloc, a failed growth leaves the old block valid and owned by the caller; after a
    // successful one the returned pointer replaces it.
    EXPECT_EQ(Hex(kHrOutOfMemory), Hex(ThrownBy([&] { ReallocateOrThrow(block, impossible); })));
    EXPECT_EQ(Bytes(16, 0x5A), Front(static_cast<std::uint8_t*>(block), 16));  // the old block is intact
    void* grown = ReallocateOrThrow(block, 4096);
    EXPECT_EQ(Bytes(16, 0x5A), Front(static_cast<std::uint8_t*>(grown), 16));
    Release(grown);
    EXPECT_EQ(Hex(0), Hex(ThrownBy([&] { Release(AllocateOrThrow(0)); })));
    EXPECT_TRUE(ledger.live.empty());
}

}  // namespace

namespace {

// A record that uses every field mode the engine knows, beyond the two the agent exchanges.
struct Probe {
    // The fields number and pair lie next to each other in both layouts, so they can be copied as
    // one run of 8 bytes.
    std::int32_t number;
    std::int16_t pair[2];
    std::int32_t* optionalNumber;
    char* shortText;
    char* longText;
    DocumentItem inlineItem;
    DocumentItem fixedItems[2];
    SearchAreaName* optionalName;
};

constexpr std::uint32_t Native(std::size_t n) { return static_cast<std::uint32_t>(n); }

// Each entry gives offset, element size and count twice: first in the agent's layout with 4-byte
// pointers, then as this build lays out Probe. The first offsets are thus fixed numbers, 28 + 2 *
// 8 = 44 for the last field. The entry with type 0 ends the table.
const FieldDesc kProbeFields[] = {
    {FieldType(KIND_INT32, FIELD_INLINE), {0, 4, 0}, {Native(offsetof(Probe, number)), 4, 0}, nullptr},
    {FieldType(FieldKind(0x02), FIELD_FIXED_ARRAY),
     {4, 2, 2},
     {Native(offsetof(Probe, pair)), 2, 2},
     nullptr},
    {FieldType(KIND_INT32, FIELD_OPTIONAL),
     {8, 4, 0},
     {Native(offsetof(Probe, optionalNumber)), 4, 0},
     nullptr},
    {FieldType(KIND_STRING, FIELD_STRING_LEN1),
     {12, 1, 0},
     {Native(offsetof(Probe, shortText)), 1, 0},
     nullptr},
    {FieldType(KIND_STRING, FIELD_STRING_LEN4),
     {16, 1, 0},
     {Native(offsetof(Probe, longText)), 1, 0},
     nullptr},
    {FieldType(KIND_RECORD, FIELD_INLINE),
     {20, 8, 0},
     {Native(offsetof(Probe, inlineItem)), Native(sizeof(DocumentItem)), 0},
     &kDocumentItemDesc},
    {FieldType(KIND_RECORD, FIELD_FIXED_ARRAY),
     {28, 8, 2},
     {Native(offsetof(Probe, fixedItems)), Native(sizeof(DocumentItem)), 2},
     &kDocumentItemDesc},
    {FieldType(KIND_RECORD, FIELD_OPTIONAL),
     {44, 4, 0},
     {Native(offsetof(Probe, optionalName)), Native(sizeof(SearchAreaName)), 0},
     &kSearchAreaNameDesc},
    {0, {0, 0, 0}, {0, 0, 0}, nullptr},
};
const RecordDesc kProbeDesc = {{48, -1}, {Native(sizeof(Probe)), -1}, 1, kProbeFields};

// The memory size adds up as 48 for the record, 4 for the optional number, 3 for "hi", 1 for each
// of the two missing texts, 2 each for "x" and the empty text, 4 for the optional name's pointer
// and 2 for "n", 67 in total. A byte 01 in front of an optional part says that it is present.
const Bytes kProbeMessage = {
    0x43,                                            // memory size 67, one byte wide
    0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77,  // number and pair, one run
    0x01, 0x0D, 0x0C, 0x0B, 0x0A,                    // optional number, present
    0x02, 0x68, 0x69,                                // short text "hi"
    0x00, 0x00, 0x00, 0x00,                          // long text missing
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x78,        // inline item 1 "x"
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,        // fixed item 2 ""
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00,              // fixed item 3, missing text
    0x01, 0x01, 0x00, 0x6E,                          // optional name "n"
};

TEST(EncoderEveryFieldMode, SendsAndDecodesEachMode) {
    std::int32_t optionalNumber = 0x0A0B0C0D;
    char hi[] = "hi", x[] = "x", empty[] = "", n[] = "n";
    SearchAreaName name = {n};
    Probe probe = {
        0x11223344, {0x5566, 0x7788}, &optionalNumber, hi, nullptr, {1, x}, {{2, empty}, {3, nullptr}},
        &name};
    EXPECT_EQ(44u, MeasureRecord(kProbeDesc, &probe).wireSize);
    EXPECT_EQ(67u, MeasureRecord(kProbeDesc, &probe).memorySize);
    Mailbox mailbox;
    ByteWriter writer(mailbox.bytes, kMailboxSize);
    ASSERT_TRUE(SendRecord(kProbeDesc, &probe, writer));
    EXPECT_EQ(kProbeMessage, Front(mailbox.bytes, writer.Written()));

    HeapLedger ledger;
    ByteReader reader(kProbeMessage.data(), kProbeMessage.data() + kProbeMessage.size());
    // ReceiveRecord returns a bare pointer, so the test itself must free the record's parts and
    // release the block.
    auto* decoded = static_cast<Probe*>(ReceiveRecord(kProbeDesc, reader));
    EXPECT_EQ(1, ledger.allocations);
    EXPECT_EQ(0x11223344, decoded->number);
    EXPECT_EQ(0x7788, decoded->pair[1]);
    ASSERT_NE(nullptr, decoded->optionalNumber);
    EXPECT_EQ(0x0A0B0C0D, *decoded->optionalNumber);
    EXPECT_STREQ("hi", decoded->shortText);
    EXPECT_EQ(nullptr, decoded->longText);
    EXPECT_EQ(1, decoded->inlineItem.m_hDocument);
    EXPECT_STREQ("x", decoded->inlineItem.m_pszQuery);
    EXPECT_STREQ("", decoded->fixedItems[0].m_pszQuery);
    EXPECT_EQ(3, decoded->fixedItems[1].m_hDocument);
    EXPECT_EQ(nullptr, decoded->fixedItems[1].m_pszQuery);
    ASSERT_NE(nullptr, decoded->optionalName);
    EXPECT_STREQ("n", decoded->optionalName->m_pszName);
    // Everything lives in the one block; a record without a header frees every pointer it holds.
    const auto* block = reinterpret_cast<const char*>(decoded);
    const char* end = block + ledger.lastSize;
    for (const void* part :
         {static_cast<const void*>(decoded->optionalNumber), static_cast<const void*>(decoded->shortText),
          static_cast<const void*>(decoded->optionalName)})
        EXPECT_TRUE(part >= static_cast<const void*>(block) && part < static_cast<const void*>(end));
    FreeRecord(kProbeDesc, decoded, block, end);
    EXPECT_TRUE(ledger.released.empty());
    EXPECT_EQ(nullptr, decoded->optionalName);
    Release(decoded);
    EXPECT_TRUE(ledger.live.empty());

    // Cuts the message at each length below the full one, and so inside the different kinds of
    // field. The ledger then shows that the block of a failed attempt was released although no
    // pointer reached the caller.
    for (std::size_t readable = 0; readable < kProbeMessage.size(); ++readable) {
        ByteReader cut(kProbeMessage.data(), kProbeMessage.data() + readable);
        EXPECT_EQ(Hex(kHrReadFault), Hex(ThrownBy([&] { ReceiveRecord(kProbeDesc, cut); }))) << readable;
    }
    EXPECT_TRUE(ledger.live.empty());
}

}  // namespace
