// How the generic routines reach a field of a record in this build's layout.
#pragma once

#include "agentlink/records.h"

#include <cstdint>
#include <cstring>

namespace encoder_fields {

inline unsigned char* At(void* record, std::uint32_t offset) { return static_cast<unsigned char*>(record) + offset; }
inline const unsigned char* At(const void* record, std::uint32_t offset)
{
    return static_cast<const unsigned char*>(record) + offset;
}

inline void* LoadPointer(const void* field)
{
    void* value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

inline void StorePointer(void* field, const void* value) { std::memcpy(field, &value, sizeof value); }

// The element count of a pointer array, from the 32-bit field the descriptor points back to.
inline std::uint32_t CountOf(const void* record, const FieldDesc& f)
{
    std::uint32_t count;
    std::memcpy(&count, At(record, f.native.offset - f.native.count), sizeof count);
    return count;
}

inline bool IsStringMode(std::uint32_t mode)
{
    return mode == FIELD_STRING_LEN1 || mode == FIELD_STRING_LEN2 || mode == FIELD_STRING_LEN4;
}

inline std::uint32_t PrefixWidth(std::uint32_t mode)
{
    return mode == FIELD_STRING_LEN1 ? 1 : mode == FIELD_STRING_LEN2 ? 2 : 4;
}

// The string rule: a missing string is sent as length 0, an empty one as length 1 and its
// zero byte, any other as its length without the terminator.
inline std::uint64_t SentLength(const char* text)
{
    return !text ? 0 : text[0] == '\0' ? 1 : std::strlen(text);
}

}  // namespace encoder_fields
