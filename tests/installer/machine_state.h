// What an installation leaves on the machine, as a peer sees it: every registry key and value
// under a root, every file and folder under a folder, each as one line, so that two states
// compare as sets and a difference names the key, value or file.
#pragma once

#include <windows.h>

#include <set>
#include <string>

using MachineState = std::set<std::string>;

// "key\path" for each key and "key\path = name: type data" for each value under root\path, in the
// registry view given (KEY_WOW64_32KEY, KEY_WOW64_64KEY) or the program's own.
MachineState RegistryState(HKEY root, const std::string& path, REGSAM view = 0);

// Each file and folder under folder, by full path; empty when the folder is not there.
MachineState FileState(const std::string& folder);

// Lines of `after` that `before` lacks.
MachineState Added(const MachineState& before, const MachineState& after);
