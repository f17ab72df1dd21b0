// Building, growing and releasing records.
#include "agentlink/wire/encoder.h"

#include "agentlink/wire/encoder_fields.h"

#include <algorithm>
#include <cstring>

using namespace encoder_fields;

namespace {

// The range is half-open: with a block from 1000 to 1060, address 1000 is inside and 1060 is not.
// A null start answers false for every pointer, so each part of a record without a block counts as
// separately allocated.
bool InsideBlock(const void* pointer, const void* start, const void* end) {
    const auto p = reinterpret_cast<std::uintptr_t>(pointer);
    return start && reinterpret_cast<std::uintptr_t>(start) <= p && p < reinterpret_cast<std::uintptr_t>(end);
}

const unsigned char* BlockEnd(const BlockHeader& header) {
    return static_cast<const unsigned char*>(header.m_pBlock) + header.m_cbBlock;
}

}  // namespace

// Releases what the record points to, depth first, but not the record's own memory, which
// DisposeRecord releases. The outermost record's block bounds are handed down unchanged, because
// nested items such as DocumentItem carry no header.
void FreeRecord(const RecordDesc& desc, void* record, const void* blockStart, const void* blockEnd) {
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        unsigned char* field = At(record, f->native.offset);
        const std::uint32_t mode = ModeOf(f->type);
        // Modes 0x13 to 0x17 have bit 0x10 set; inline and fixed-array fields do not, and their
        // bytes must not be read as a pointer.
        void* pointer = (mode & kModeHoldsPointer) ? LoadPointer(field) : nullptr;
        if (KindOf(f->type) == KIND_RECORD) {
            const std::size_t stride = f->native.elementSize;
            if (mode == FIELD_INLINE) {
                FreeRecord(*f->nested, field, blockStart, blockEnd);
            } else if (mode == FIELD_FIXED_ARRAY) {
                for (std::uint32_t i = 0; i < f->native.count; ++i)
                    FreeRecord(*f->nested, field + i * stride, blockStart, blockEnd);
            } else if (mode == FIELD_OPTIONAL && pointer) {
                FreeRecord(*f->nested, pointer, blockStart, blockEnd);
            } else if (mode == FIELD_POINTER_ARRAY && pointer) {
                const std::uint32_t count = CountOf(record, *f);
                for (std::uint32_t i = 0; i < count; ++i)
                    FreeRecord(*f->nested, static_cast<unsigned char*>(pointer) + i * stride, blockStart,
                               blockEnd);
            }
        }
        if (pointer) {
            // Elements were walked above, while their array was still allocated. A part inside the
            // block is not a heap block of its own, so it is only unlinked.
            if (!InsideBlock(pointer, blockStart, blockEnd)) Release(pointer);
            StorePointer(field, nullptr);
        }
    }
}

void DisposeRecord(const RecordDesc& desc, void* record) noexcept {
    if (!record) return;
    if (desc.native.headerOffset >= 0) {
        BlockHeader header;
        std::memcpy(&header, At(record, std::uint32_t(desc.native.headerOffset)), sizeof header);
        FreeRecord(desc, record, header.m_pBlock, BlockEnd(header));
    } else {
        FreeRecord(desc, record, nullptr, nullptr);
    }
    Release(record);
}

RecordPtr<DocumentRequest> NewDocumentRequest() {
    // Zeroed memory matters: the null block, zero count and null array make the first append
    // allocate and every later part separately owned.
    return RecordPtr<DocumentRequest>(
        static_cast<DocumentRequest*>(AllocateZeroedOrThrow(sizeof(DocumentRequest))));
}

void AppendDocumentItem(DocumentRequest& request, const char* text) {
    if (!text) return;
    const std::uint32_t count = static_cast<std::uint32_t>(request.m_nItems);
    // A negative m_nItems turns into 0x80000000 or more here, so this one test rejects it and also
    // keeps count + 1 within a signed 32-bit value.
    if (count >= 0x7FFFFFFFu) throw CException_HRESULT(kHrOutOfMemory);
    const std::size_t newSize = (std::size_t(count) + 1) * sizeof(DocumentItem);
    DocumentItem* items = request.m_pItems;
    const BlockHeader& header = request.m_header;
    if (!items || InsideBlock(items, header.m_pBlock, BlockEnd(header))) {
        // An array inside a decoded block cannot grow in place: it moves out of the block.
        auto* moved = static_cast<DocumentItem*>(AllocateOrThrow(newSize));
        if (items) {
            // The copy stops at the end of the block if the count claims more. Three 8-byte items
            // at byte 20 of a 60-byte block need 24 of the 40 bytes left, so 24 are copied.
            const std::size_t available =
                std::size_t(BlockEnd(header) - reinterpret_cast<unsigned char*>(items));
            std::memcpy(moved, items, std::min(std::size_t(count) * sizeof(DocumentItem), available));
        }
        items = moved;
    } else {
        items = static_cast<DocumentItem*>(ReallocateOrThrow(items, newSize));
    }
    // Stored before the string is allocated, since the old array may already be gone if that
    // allocation throws.
    request.m_pItems = items;

    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(AllocateOrThrow(length + 1));
    std::memcpy(copy, text, length + 1);
    items[count] = DocumentItem{0, copy};
    // Raised last, so a throw above leaves a spare slot that FreeRecord does not visit.
    request.m_nItems = static_cast<std::int32_t>(count + 1);
}
