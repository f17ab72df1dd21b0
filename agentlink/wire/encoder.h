// The table-driven encoder of the agent link: measures, writes and reads records in the
// mailbox's compact byte form, and releases what a record owns.
#pragma once

#include "agentlink/wire/heap.h"
#include "agentlink/wire/hresults.h"
#include "agentlink/wire/records.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Writes in place into a fixed buffer with a hard capacity.
class ByteWriter {
public:
    ByteWriter(void* begin, std::size_t capacity);

    // Throws kHrOutOfMemory when there is no buffer or n more bytes do not fit; writes nothing.
    void Reserve(std::uint64_t n) const;
    // False (nothing written) when the length does not fit the width (1, 2 or 4 bytes).
    bool WriteLength(std::uint32_t width, std::uint64_t length);
    // A length of the given width followed by that many bytes; false when the length does not fit.
    bool WriteLengthAndBytes(std::uint32_t width, const void* bytes, std::size_t n);
    void Append(const void* bytes, std::size_t n);

    std::size_t Written() const { return static_cast<std::size_t>(m_pPosition - m_pBegin); }

private:
    unsigned char* m_pBegin;
    unsigned char* m_pPosition;
    std::size_t m_cbCapacity;
};

// Reads from a buffer that must never be read past its end.
class ByteReader {
public:
    ByteReader(const void* begin, const void* end);

    // Throws kHrReadFault when fewer than n bytes remain; reads nothing then.
    void Read(void* destination, std::size_t n);
    std::uint32_t ReadLength(std::uint32_t width);

    std::size_t Remaining() const { return static_cast<std::size_t>(m_pEnd - m_pPosition); }

private:
    const unsigned char* m_pPosition;
    const unsigned char* m_pEnd;
};

// Wire bytes of a record and the memory (in the 32-bit layout) that its decoded form needs.
struct RecordMeasure {
    std::uint32_t wireSize;
    std::uint32_t memorySize;
};

// The free space of a decode block, handed out upwards.  The block is in this build's
// layout; what a reply may use of it is its memory size M, counted in the 32-bit layout.
struct DecodeCursor {
    unsigned char* next;
    unsigned char* end;
    std::uint64_t free32;
};

RecordMeasure MeasureRecord(const RecordDesc& desc, const void* record);
// False at once when a length does not fit its prefix width or a counted array is missing;
// throws on writer overflow.
bool EncodeRecord(const RecordDesc& desc, const void* record, ByteWriter& writer);
// The memory size, then the record.  The whole message is reserved before its first byte is
// written, so an oversize record leaves the buffer untouched.  False when EncodeRecord is, or
// when the memory size does not fit its width (nothing is written then).
bool SendRecord(const RecordDesc& desc, const void* record, ByteWriter& writer);
// Fills the record from the reader, taking its arrays and strings from the cursor.  Throws
// kHrReadFault on reader overrun and when the contents do not fit the block or M.
void DecodeRecord(const RecordDesc& desc, void* record, void* blockBase, std::size_t blockSize,
                  ByteReader& reader, DecodeCursor& cursor);
// Releases what the record owns outside [blockStart, blockEnd) and clears its pointer fields;
// the caller releases the record itself.
void FreeRecord(const RecordDesc& desc, void* record, const void* blockStart, const void* blockEnd);

// Frees a record's parts and then the record, whether decoded into one block or built by hand.
void DisposeRecord(const RecordDesc& desc, void* record) noexcept;

template <class Record>
struct RecordDeleter {
    void operator()(Record* record) const noexcept { DisposeRecord(DescriptorOf<Record>(), record); }
};
template <class Record>
using RecordPtr = std::unique_ptr<Record, RecordDeleter<Record>>;

// Reads a memory size and the record into one block of its own; whatever was built is
// released before an exception passes on.
void* ReceiveRecord(const RecordDesc& desc, ByteReader& reader);
RecordPtr<SearchAreaList> ReceiveSearchAreaList(ByteReader& reader);
RecordPtr<DocumentRequest> ReceiveDocumentRequest(ByteReader& reader);

// A zero-filled request with no items, to be filled by AppendDocumentItem and direct stores.
RecordPtr<DocumentRequest> NewDocumentRequest();
// Adds one item holding a copy of the text (a missing text changes nothing); the new item's
// document handle is left to the caller.
void AppendDocumentItem(DocumentRequest& request, const char* text);
