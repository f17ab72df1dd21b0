// HRESULTs as text, "0x80004005", so that a failed check prints the value it got and call logs
// can record what a peer answered.
#pragma once

#include <windows.h>

#include <string>

namespace support {

std::string Hr(HRESULT hr);

}  // namespace support
