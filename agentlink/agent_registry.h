// The string values of the agent's registry key ("ENGINE", "ActiveBase" and the agent's own).
#pragma once

#include <windows.h>

#include <string>

// Reads a string value of up to 260 bytes with its terminator; false when it is missing, is not
// a string or does not fit.
bool ReadAgentString(HKEY key, const char* name, std::string& value);
