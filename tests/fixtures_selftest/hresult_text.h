// HRESULTs as hexadecimal text, so that a failed check prints the value it got.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace selftest {

inline std::string Hr(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

template <class T>
T* Marker() {
    return reinterpret_cast<T*>(0xBAADF00D);
}

}  // namespace selftest
