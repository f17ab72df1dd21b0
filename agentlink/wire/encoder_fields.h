// How the generic routines reach a field of a record in this build's layout.
#pragma once

#include "agentlink/wire/encoder.h"
#include "agentlink/wire/records.h"

#include <cstdint>
#include <cstring>

namespace encoder_fields {

inline unsigned char* At(void* record, std::uint32_t offset) {
    return static_cast<unsigned char*>(record) + offset;
}
inline const unsigned char* At(const void* record, std::uint32_t offset) {
    return static_cast<const unsigned char*>(record) + offset;
}

inline void* LoadPointer(const void* field) {
    void* value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

inline void StorePointer(void* field, const void* value) { std::memcpy(field, &value, sizeof value); }

// The element count of a pointer array, from the 32-bit field the descriptor points back to.
inline std::uint32_t CountOf(const void* record, const FieldDesc& f) {
    std::uint32_t count;
    std::memcpy(&count, At(record, f.native.offset - f.native.count), sizeof count);
    return count;
}

inline bool IsStringMode(std::uint32_t mode) {
    return mode == FIELD_STRING_LEN1 || mode == FIELD_STRING_LEN2 || mode == FIELD_STRING_LEN4;
}

inline std::uint32_t PrefixWidth(std::uint32_t mode) {
    return mode == FIELD_STRING_LEN1 ? 1 : mode == FIELD_STRING_LEN2 ? 2 : 4;
}

// The string rule: a missing string is sent as length 0, an empty one as length 1 and its
// zero byte, any other as its length without the terminator.
inline std::uint64_t SentLength(const char* text) {
    return !text ? 0 : text[0] == '\0' ? 1 : std::strlen(text);
}

// Adjacent plain fields cross the mailbox in one copy: the run grows while each field starts
// where it ends, and goes to the cursor in one piece when it breaks.
template <typename Cursor, typename Byte>
class PendingRun {
public:
    explicit PendingRun(Cursor& cursor) : m_cursor(cursor) {}

    void Add(Byte* bytes, std::size_t n) {
        if (m_cb != 0 && m_pStart + m_cb == bytes) {
            m_cb += n;
            return;
        }
        Flush();
        m_pStart = bytes;
        m_cb = n;
    }

    void Flush() {
        if (m_cb == 0) return;
        Transfer(m_cursor, m_pStart, m_cb);
        m_cb = 0;
    }

private:
    static void Transfer(ByteWriter& writer, const unsigned char* bytes, std::size_t n) {
        writer.Append(bytes, n);
    }
    static void Transfer(ByteReader& reader, unsigned char* bytes, std::size_t n) { reader.Read(bytes, n); }

    Cursor& m_cursor;
    Byte* m_pStart = nullptr;
    std::size_t m_cb = 0;
};

using WriteRun = PendingRun<ByteWriter, const unsigned char>;
using ReadRun = PendingRun<ByteReader, unsigned char>;

}  // namespace encoder_fields
