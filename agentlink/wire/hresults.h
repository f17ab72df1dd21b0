// The HRESULT values that the agent link raises, for code that includes no Windows header,
// and the link's one exception type.
#pragma once

#include <cstdint>

// Same width and bit pattern as the platform's HRESULT.
using LinkHResult = std::int32_t;

constexpr LinkHResult kHrOutOfMemory = static_cast<LinkHResult>(0x8007000Eu);
constexpr LinkHResult kHrReadFault = static_cast<LinkHResult>(0x8003001Eu);

// Thrown by the encoder, the decoder and the link's heap helpers; the operation that owns
// the exchange with the agent catches it.
class CException_HRESULT {
public:
    explicit CException_HRESULT(LinkHResult hr) : m_hr(hr) {}
    LinkHResult m_hr;
};
