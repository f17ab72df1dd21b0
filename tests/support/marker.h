// The value out-parameters are pre-filled with before a call, so that a test sees what the callee
// wrote and what it left: Marker<IUnknown*>(), Marker<DWORD>(), Marker<HDC>().
#pragma once

#include <cstdint>
#include <type_traits>

namespace support {

constexpr std::uint32_t kMarkerValue = 0xBAADF00D;

template <class T>
T Marker() {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(static_cast<std::uintptr_t>(kMarkerValue));
    else
        return static_cast<T>(kMarkerValue);
}

}  // namespace support
