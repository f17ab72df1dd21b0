#include "nativehost/framing.h"

namespace {

// Reads exactly size bytes; false when the input ends first.
bool ReadExactly(HANDLE input, void* buffer, DWORD size) {
    auto* at = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        DWORD read = 0;
        if (!ReadFile(input, at, size, &read, nullptr) || read == 0) return false;
        at += read;
        size -= read;
    }
    return true;
}

bool WriteExactly(HANDLE output, const void* buffer, DWORD size) {
    auto* at = static_cast<const unsigned char*>(buffer);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(output, at, size, &written, nullptr) || written == 0) return false;
        at += written;
        size -= written;
    }
    return true;
}

bool Skip(HANDLE input, std::uint32_t size) {
    char chunk[4096];
    while (size > 0) {
        const DWORD part = size < sizeof chunk ? size : DWORD(sizeof chunk);
        if (!ReadExactly(input, chunk, part)) return false;
        size -= part;
    }
    return true;
}

}  // namespace

FrameRead ReadFrame(HANDLE input, std::string& body) {
    unsigned char prefix[4];
    if (!ReadExactly(input, prefix, sizeof prefix)) return FrameRead::Closed;
    const std::uint32_t length = std::uint32_t(prefix[0]) | std::uint32_t(prefix[1]) << 8 |
                                 std::uint32_t(prefix[2]) << 16 | std::uint32_t(prefix[3]) << 24;
    if (length > kMaxRequestBytes) return Skip(input, length) ? FrameRead::Oversized : FrameRead::Closed;
    body.assign(length, '\0');
    if (length > 0 && !ReadExactly(input, body.data(), length)) return FrameRead::Closed;
    return FrameRead::Message;
}

bool WriteFrame(HANDLE output, const std::string& body) {
    const auto length = std::uint32_t(body.size());
    const unsigned char prefix[4] = {
        static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
        static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    return WriteExactly(output, prefix, sizeof prefix) && WriteExactly(output, body.data(), length);
}
