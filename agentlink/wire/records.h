// The records exchanged with the agent through the mailbox, and the descriptor tables that
// the generic encoder walks.
#pragma once

#include <cstdint>

// Low byte of a field's type word.  Only KIND_RECORD and KIND_STRING change what the
// routines do; any other kind travels as raw bytes of its element size.
enum FieldKind : std::uint32_t {
    KIND_STRING = 0x03,  // pointer to a zero-terminated single-byte string
    KIND_INT32 = 0x0B,
    KIND_RECORD = 0x16,  // nested record described by the field's nested descriptor
};

// Second byte of a field's type word.
enum FieldMode : std::uint32_t {
    FIELD_INLINE = 0x00,
    FIELD_FIXED_ARRAY = 0x01,
    FIELD_OPTIONAL = 0x13,  // pointer to one element or none; wire: byte 0 or 1, then it
    FIELD_STRING_LEN1 = 0x14,
    FIELD_STRING_LEN2 = 0x15,
    FIELD_STRING_LEN4 = 0x16,
    FIELD_POINTER_ARRAY = 0x17,  // pointer to elements counted by an earlier 32-bit field
};

constexpr std::uint32_t kModeHoldsPointer = 0x10;

constexpr std::uint32_t FieldType(FieldKind kind, FieldMode mode) { return kind | mode << 8; }
constexpr std::uint32_t KindOf(std::uint32_t type) { return type & 0xFF; }
constexpr std::uint32_t ModeOf(std::uint32_t type) { return type >> 8 & 0xFF; }

struct RecordDesc;

// A field's place in one memory layout.
struct FieldLayout {
    std::uint32_t offset;
    std::uint32_t elementSize;  // the value's size; 1 for strings; the element record's size
    // Fixed array: the element count.  Pointer array: the distance in bytes from this field
    // back to the 32-bit field that holds the element count.
    std::uint32_t count;
};

// A record's size and the offset of its BlockHeader (-1 when it has none) in one layout.
struct RecordLayout {
    std::uint32_t size;
    std::int32_t headerOffset;
};

// The agent measures memory in the 32-bit layout (the memory size M on the wire), while a
// build reads and writes records in its own layout; each descriptor carries both, and the
// two are checked equal at compile time on 32-bit builds.
struct FieldDesc {
    std::uint32_t type;  // FieldType(kind, mode); 0 ends a field list
    FieldLayout layout32;
    FieldLayout native;
    const RecordDesc* nested;  // the element's descriptor when the kind is KIND_RECORD
};

struct RecordDesc {
    RecordLayout layout32;
    RecordLayout native;
    std::uint32_t lengthWidth;  // width (1, 2 or 4) of the memory-size prefix of a sent record
    const FieldDesc* fields;    // in wire order
};

// Names the one block in which a decoded record lives with all its arrays and strings, so
// that parts inside it are told from separately allocated ones.  Zero in a hand-built record.
struct BlockHeader {
    std::uint32_t m_cbBlock;
    void* m_pBlock;
};

struct DocumentItem {
    std::int32_t m_hDocument;
    char* m_pszQuery;
};

// What a Hyperlink control hands the agent when its link is clicked.
struct DocumentRequest {
    BlockHeader m_header;
    std::int32_t m_nItems;
    std::int32_t m_iSearchSet;
    DocumentItem* m_pItems;
};

struct SearchAreaName {
    char* m_pszName;
};

// The agent's answer to the Search control's request for the search areas.
struct SearchAreaList {
    BlockHeader m_header;
    std::int32_t m_nNames;
    std::int32_t m_iCurrent;
    SearchAreaName* m_pNames;
};

extern const RecordDesc kDocumentItemDesc;
extern const RecordDesc kDocumentRequestDesc;
extern const RecordDesc kSearchAreaNameDesc;
extern const RecordDesc kSearchAreaListDesc;

template <class Record>
const RecordDesc& DescriptorOf();
template <>
inline const RecordDesc& DescriptorOf<DocumentRequest>() {
    return kDocumentRequestDesc;
}
template <>
inline const RecordDesc& DescriptorOf<SearchAreaList>() {
    return kSearchAreaListDesc;
}
