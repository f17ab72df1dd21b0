// Reading records from the mailbox's byte form into one block.
#include "agentlink/wire/encoder.h"

#include "agentlink/wire/encoder_fields.h"

#include <algorithm>
#include <cstring>

using namespace encoder_fields;

namespace {

// Checks that n32 bytes of the reply's memory size, and nNative bytes of the block, remain.
void RequireRoom(const DecodeCursor& cursor, std::uint64_t n32, std::uint64_t nNative) {
    if (n32 > cursor.free32 || nNative > std::uint64_t(cursor.end - cursor.next))
        throw CException_HRESULT(kHrReadFault);
}

unsigned char* Take(DecodeCursor& cursor, std::uint64_t n32, std::uint64_t nNative) {
    RequireRoom(cursor, n32, nNative);
    unsigned char* start = cursor.next;
    cursor.next += nNative;
    cursor.free32 -= n32;
    return start;
}

// The 32-bit layout the agent measures in places element regions unaligned, right after
// whatever precedes them; on that layout x86 reads them as they are.  A build with another
// layout aligns them for its own types, up to pointer alignment.
constexpr std::size_t kRegionAlignmentCap = sizeof(void*) == 4 ? 1 : alignof(void*);

std::size_t RegionAlignment(std::uint32_t elementSize) {
    const std::size_t lowestBit = elementSize & (0u - elementSize);
    return lowestBit == 0 || lowestBit > kRegionAlignmentCap ? kRegionAlignmentCap : lowestBit;
}

// Elements are cleared when handed out, so that a failed decode can be freed safely.
unsigned char* TakeElements(DecodeCursor& cursor, std::uint64_t count, const FieldDesc& f) {
    const std::size_t misalignment =
        reinterpret_cast<std::uintptr_t>(cursor.next) & (RegionAlignment(f.native.elementSize) - 1);
    const std::size_t padding = misalignment ? RegionAlignment(f.native.elementSize) - misalignment : 0;
    const std::uint64_t bytes = count * f.native.elementSize;
    unsigned char* elements = Take(cursor, count * f.layout32.elementSize, padding + bytes) + padding;
    std::memset(elements, 0, std::size_t(bytes));
    return elements;
}

void DecodeString(std::uint32_t mode, unsigned char* field, ByteReader& reader, DecodeCursor& cursor) {
    const std::uint32_t n = reader.ReadLength(PrefixWidth(mode));
    if (n == 0) {
        RequireRoom(cursor, 1, 1);
        *cursor.next = 0;
        StorePointer(field, nullptr);
        return;
    }
    RequireRoom(cursor, n, n);
    unsigned char* text = cursor.next;
    reader.Read(text, n);
    std::uint32_t used = n;
    if (text[0] != 0) {
        RequireRoom(cursor, std::uint64_t(n) + 1, std::uint64_t(n) + 1);
        text[n] = 0;
        used = n + 1;
    }
    Take(cursor, used, used);
    StorePointer(field, text);
}

// The 32-bit layout is the smaller one: each record of a reply takes at most this many times
// its 32-bit size in this build's layout.
std::uint32_t LayoutGrowth(const RecordDesc& desc) {
    std::uint32_t growth = (desc.native.size + desc.layout32.size - 1) / desc.layout32.size;
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f)
        if (KindOf(f->type) == KIND_RECORD) growth = std::max(growth, LayoutGrowth(*f->nested));
    return growth;
}

// The smallest 32-bit size of an element region (optional element or array element): a reply
// of memory size M holds at most M divided by it regions, each padded at most once.
std::uint32_t SmallestRegion32(const RecordDesc& desc) {
    std::uint32_t smallest = 0xFFFFFFFFu;
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        const std::uint32_t mode = ModeOf(f->type);
        if (mode == FIELD_OPTIONAL || mode == FIELD_POINTER_ARRAY)
            smallest = std::min(smallest, std::max<std::uint32_t>(f->layout32.elementSize, 1));
        if (KindOf(f->type) == KIND_RECORD) smallest = std::min(smallest, SmallestRegion32(*f->nested));
    }
    return smallest;
}

// The block for a reply of memory size M in this build's layout: M itself on the 32-bit layout.
std::size_t NativeBlockSize(const RecordDesc& desc, std::uint32_t memorySize) {
    const std::size_t regions = memorySize / SmallestRegion32(desc) + 1;
    return std::size_t(memorySize) * LayoutGrowth(desc) + regions * (kRegionAlignmentCap - 1);
}

}  // namespace

void DecodeRecord(const RecordDesc& desc, void* record, void* blockBase, std::size_t blockSize,
                  ByteReader& reader, DecodeCursor& cursor) {
    if (desc.native.headerOffset >= 0) {
        const BlockHeader header = {static_cast<std::uint32_t>(blockSize), blockBase};
        std::memcpy(At(record, std::uint32_t(desc.native.headerOffset)), &header, sizeof header);
    }
    ReadRun run(reader);
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        unsigned char* field = At(record, f->native.offset);
        const std::uint32_t mode = ModeOf(f->type);
        const bool isRecord = KindOf(f->type) == KIND_RECORD;
        if (mode == FIELD_INLINE && !isRecord) {
            run.Add(field, f->native.elementSize);
            continue;
        }
        if (mode == FIELD_FIXED_ARRAY && !isRecord) {
            run.Add(field, std::size_t(f->native.count) * f->native.elementSize);
            continue;
        }
        run.Flush();
        if (mode == FIELD_INLINE) {
            DecodeRecord(*f->nested, field, blockBase, blockSize, reader, cursor);
        } else if (mode == FIELD_FIXED_ARRAY) {
            for (std::uint32_t i = 0; i < f->native.count; ++i)
                DecodeRecord(*f->nested, field + std::size_t(i) * f->native.elementSize, blockBase, blockSize,
                             reader, cursor);
        } else if (mode == FIELD_OPTIONAL) {
            unsigned char present;
            reader.Read(&present, 1);
            if (present == 0) {
                StorePointer(field, nullptr);
                continue;
            }
            unsigned char* element = TakeElements(cursor, 1, *f);
            StorePointer(field, element);
            if (isRecord)
                DecodeRecord(*f->nested, element, blockBase, blockSize, reader, cursor);
            else
                reader.Read(element, f->native.elementSize);
        } else if (IsStringMode(mode)) {
            DecodeString(mode, field, reader, cursor);
        } else if (mode == FIELD_POINTER_ARRAY) {
            const std::uint32_t count = CountOf(record, *f);
            if (count == 0) {
                StorePointer(field, nullptr);
                continue;
            }
            unsigned char* elements = TakeElements(cursor, count, *f);
            StorePointer(field, elements);
            if (isRecord) {
                for (std::uint32_t i = 0; i < count; ++i)
                    DecodeRecord(*f->nested, elements + std::size_t(i) * f->native.elementSize, blockBase,
                                 blockSize, reader, cursor);
            } else {
                reader.Read(elements, std::size_t(count) * f->native.elementSize);
            }
        }
    }
    run.Flush();
}

void* ReceiveRecord(const RecordDesc& desc, ByteReader& reader) {
    const std::uint32_t memorySize = reader.ReadLength(desc.lengthWidth);
    if (memorySize < desc.layout32.size)
        throw CException_HRESULT(kHrReadFault);  // too small for the record itself
    const std::size_t blockSize = NativeBlockSize(desc, memorySize);
    unsigned char* block = static_cast<unsigned char*>(AllocateOrThrow(blockSize));
    std::memset(block, 0, desc.native.size);
    DecodeCursor cursor = {block + desc.native.size, block + blockSize, memorySize - desc.layout32.size};
    try {
        DecodeRecord(desc, block, block, blockSize, reader, cursor);
    } catch (...) {
        FreeRecord(desc, block, block, block + blockSize);
        Release(block);
        throw;
    }
    return block;
}

RecordPtr<SearchAreaList> ReceiveSearchAreaList(ByteReader& reader) {
    return RecordPtr<SearchAreaList>(
        static_cast<SearchAreaList*>(ReceiveRecord(kSearchAreaListDesc, reader)));
}

RecordPtr<DocumentRequest> ReceiveDocumentRequest(ByteReader& reader) {
    return RecordPtr<DocumentRequest>(
        static_cast<DocumentRequest*>(ReceiveRecord(kDocumentRequestDesc, reader)));
}
