// The string values of the agent's registry key ("ENGINE", "ActiveBase" and the agent's own), and
// the view the key lives in.
#pragma once

#include <windows.h>

#include <string>

// The agent's key is in the 32-bit view of the registry, where the agent and its setup program
// keep it: a 64-bit process that loads the controls reads and writes the values the agent sees.
constexpr REGSAM kAgentKeyView = KEY_WOW64_32KEY;

// Reads a string value of up to 260 bytes with its terminator; false when it is missing, is not
// a string or does not fit.
bool ReadAgentString(HKEY key, const char* name, std::string& value);
