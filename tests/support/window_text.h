// What a window shows of itself to a peer: its whole text and its class name, in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

namespace support {

std::string TextOf(HWND window);
std::string ClassOf(HWND window);

}  // namespace support
