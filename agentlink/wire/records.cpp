// The four descriptor tables, in the 32-bit layout that the agent measures in and in this
// build's own layout.
#include "agentlink/wire/records.h"

#include <cstddef>

namespace {

constexpr std::uint32_t kInt32 = 4;
constexpr std::uint32_t kPointer32 = 4;
constexpr std::uint32_t kNative(std::size_t n) { return static_cast<std::uint32_t>(n); }
// Type 0 stops every walk over a field list. No real field can have it, since each kind is
// non-zero in the low byte.
constexpr FieldDesc kEndOfFields = {0, {0, 0, 0}, {0, 0, 0}, nullptr};

// The string's type word is 0x1503: mode 0x15 above kind 0x03. Its offset is 4 in the 32-bit
// layout, while offsetof gives 8 where pointers take eight bytes.
constexpr FieldDesc kDocumentItemFields[] = {
    {FieldType(KIND_INT32, FIELD_INLINE),
     {0, kInt32, 0},
     {kNative(offsetof(DocumentItem, m_hDocument)), kNative(sizeof(std::int32_t)), 0},
     nullptr},
    {FieldType(KIND_STRING, FIELD_STRING_LEN2),
     {4, 1, 0},
     {kNative(offsetof(DocumentItem, m_pszQuery)), 1, 0},
     nullptr},
    kEndOfFields,
};

constexpr FieldDesc kSearchAreaNameFields[] = {
    {FieldType(KIND_STRING, FIELD_STRING_LEN2),
     {0, 1, 0},
     {kNative(offsetof(SearchAreaName, m_pszName)), 1, 0},
     nullptr},
    kEndOfFields,
};

}  // namespace

// Stands outside the unnamed namespace because the extern declaration in the header gives it
// external linkage. The size 8 is a 32-bit handle plus a 32-bit pointer, and -1 says that items
// have no block header.
constexpr RecordDesc kDocumentItemDesc = {
    {2 * kInt32, -1}, {kNative(sizeof(DocumentItem)), -1}, 2, kDocumentItemFields};

constexpr RecordDesc kSearchAreaNameDesc = {
    {kPointer32, -1}, {kNative(sizeof(SearchAreaName)), -1}, 2, kSearchAreaNameFields};

namespace {

// Offsets start at 8 because the 32-bit block header fills the first eight bytes. The array's
// third number is a distance, not a count: 16 - 8 is 8, and CountOf subtracts it from offset 16 to
// land on m_nItems. Moving either member means updating the 32-bit numbers by hand; the native
// ones follow offsetof.
constexpr FieldDesc kDocumentRequestFields[] = {
    {FieldType(KIND_INT32, FIELD_INLINE),
     {8, kInt32, 0},
     {kNative(offsetof(DocumentRequest, m_nItems)), kNative(sizeof(std::int32_t)), 0},
     nullptr},
    {FieldType(KIND_INT32, FIELD_INLINE),
     {12, kInt32, 0},
     {kNative(offsetof(DocumentRequest, m_iSearchSet)), kNative(sizeof(std::int32_t)), 0},
     nullptr},
    {FieldType(KIND_RECORD, FIELD_POINTER_ARRAY),
     {16, 2 * kInt32, 16 - 8},
     {kNative(offsetof(DocumentRequest, m_pItems)), kNative(sizeof(DocumentItem)),
      kNative(offsetof(DocumentRequest, m_pItems) - offsetof(DocumentRequest, m_nItems))},
     &kDocumentItemDesc},
    kEndOfFields,
};

// Same shape as the request, but each 32-bit element is one pointer, so the stride is 4. The array
// at 16 finds its count in m_nNames at 8, not in m_iCurrent at 12.
constexpr FieldDesc kSearchAreaListFields[] = {
    {FieldType(KIND_INT32, FIELD_INLINE),
     {8, kInt32, 0},
     {kNative(offsetof(SearchAreaList, m_nNames)), kNative(sizeof(std::int32_t)), 0},
     nullptr},
    {FieldType(KIND_INT32, FIELD_INLINE),
     {12, kInt32, 0},
     {kNative(offsetof(SearchAreaList, m_iCurrent)), kNative(sizeof(std::int32_t)), 0},
     nullptr},
    {FieldType(KIND_RECORD, FIELD_POINTER_ARRAY),
     {16, kPointer32, 16 - 8},
     {kNative(offsetof(SearchAreaList, m_pNames)), kNative(sizeof(SearchAreaName)),
      kNative(offsetof(SearchAreaList, m_pNames) - offsetof(SearchAreaList, m_nNames))},
     &kSearchAreaNameDesc},
    kEndOfFields,
};

}  // namespace

// The 32-bit size 20 is the 8-byte header, two 4-byte integers and a 4-byte pointer. With
// eight-byte pointers the native size is 32, which is why both are kept.
constexpr RecordDesc kDocumentRequestDesc = {
    {20, 0},
    {kNative(sizeof(DocumentRequest)), kNative(offsetof(DocumentRequest, m_header))},
    2,
    kDocumentRequestFields};

constexpr RecordDesc kSearchAreaListDesc = {
    {20, 0},
    {kNative(sizeof(SearchAreaList)), kNative(offsetof(SearchAreaList, m_header))},
    2,
    kSearchAreaListFields};

namespace {

constexpr bool SameLayout(const FieldLayout& a, const FieldLayout& b) {
    return a.offset == b.offset && a.elementSize == b.elementSize && a.count == b.count;
}

// On a 32-bit build the hand-written 32-bit numbers must be this build's offsetof and sizeof.
constexpr bool LayoutsAgree(const RecordDesc& desc) {
    // Would fail on a 64-bit build, where 20 meets 32, so the assertion below calls it for
    // four-byte pointers only.
    if (desc.layout32.size != desc.native.size || desc.layout32.headerOffset != desc.native.headerOffset)
        return false;
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        if (!SameLayout(f->layout32, f->native)) return false;
        if (f->nested && !LayoutsAgree(*f->nested)) return false;
    }
    return true;
}

// What the routines rely on in every layout: a pointer array's count is a 32-bit inline field
// named earlier in the same list, element sizes match the nested record, plain values have
// one size in both layouts (they travel as their memory bytes), the header fits.
constexpr bool IsCountField(const RecordDesc& desc, const FieldDesc* before, std::uint32_t offset32,
                            std::uint32_t offsetNative) {
    // Stops before the array's own entry, so a count listed later is not accepted. Both offsets
    // must match the same field; a distance larger than the array's offset wraps to a huge number
    // that no field in these tables has.
    for (const FieldDesc* f = desc.fields; f != before; ++f) {
        if (f->type == FieldType(KIND_INT32, FIELD_INLINE) && f->layout32.offset == offset32 &&
            f->native.offset == offsetNative)
            return true;
    }
    return false;
}

// Checks one descriptor and, through its record fields, every descriptor nested in it. It runs
// only at compile time here, so a bad table stops the build.
constexpr bool WellFormed(const RecordDesc& desc) {
    if (desc.lengthWidth != 1 && desc.lengthWidth != 2 && desc.lengthWidth != 4) return false;
    if (desc.layout32.size == 0) return false;
    if (desc.layout32.headerOffset >= 0 &&
        std::uint32_t(desc.layout32.headerOffset) + 2 * kPointer32 > desc.layout32.size)
        return false;
    // The header is measured with sizeof here because its pointer widens it from 8 to 16 bytes on
    // a 64-bit build. The sign test comes first, so -1 never reaches the unsigned sum.
    if (desc.native.headerOffset >= 0 && desc.native.headerOffset + sizeof(BlockHeader) > desc.native.size)
        return false;
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        if (f->layout32.elementSize == 0 || f->native.elementSize == 0) return false;
        if (KindOf(f->type) == KIND_RECORD) {
            // The null test must precede the size comparisons, which read through the pointer.
            // Element sizes are the strides used to step through arrays, so a mismatch with the
            // nested record would place the second element wrongly.
            if (!f->nested || f->nested->layout32.size != f->layout32.elementSize ||
                f->nested->native.size != f->native.elementSize || !WellFormed(*f->nested))
                return false;
        } else if (f->layout32.elementSize != f->native.elementSize) {
            return false;
        }
        // Only a fixed array holds a true element count here. For a pointer array the number is a
        // distance that may differ between layouts, so the next test looks up the field it leads
        // to.
        if (ModeOf(f->type) == FIELD_FIXED_ARRAY && f->layout32.count != f->native.count) return false;
        if (ModeOf(f->type) == FIELD_POINTER_ARRAY &&
            !IsCountField(desc, f, f->layout32.offset - f->layout32.count,
                          f->native.offset - f->native.count))
            return false;
    }
    return true;
}

// The two item descriptors need no mention, as the recursion reaches them.
static_assert(WellFormed(kDocumentRequestDesc) && WellFormed(kSearchAreaListDesc),
              "descriptor tables are consistent with their records");
// With pointers of any other size the first operand is true and the comparison is skipped.
static_assert(sizeof(void*) != 4 || (LayoutsAgree(kDocumentRequestDesc) && LayoutsAgree(kSearchAreaListDesc)),
              "the 32-bit layout of the tables is this build's layout");
static_assert(sizeof(void*) != 4 || (sizeof(DocumentRequest) == 20 && sizeof(SearchAreaList) == 20 &&
                                     sizeof(DocumentItem) == 8 && sizeof(SearchAreaName) == 4),
              "records have their 32-bit sizes");

}  // namespace
