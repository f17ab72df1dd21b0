// The browsers' native messaging framing on a pair of byte streams: each message is a 32-bit
// little-endian length and that many bytes of UTF-8 JSON.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The largest message the host reads. Its requests are a few hundred bytes; a query of 2,047
// characters written as JSON escapes stays under 13 KiB.
constexpr std::uint32_t kMaxRequestBytes = 64 * 1024;

enum class FrameRead {
    Message,    // body holds the message
    Oversized,  // the length was over the cap; the body was read past and dropped
    Closed,     // the input ended, before a length or inside a message
};

FrameRead ReadFrame(HANDLE input, std::string& body);
// False when the output is gone.
bool WriteFrame(HANDLE output, const std::string& body);
