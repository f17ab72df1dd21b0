// A failure that ends the run: its one-line message goes to stderr, its code is the exit code.
#pragma once

#include <stdexcept>
#include <string>

enum ExitCode { kExitDone = 0, kExitBadPage = 1, kExitUsage = 2, kExitPluginFailed = 3 };

struct RunFailure : std::runtime_error {
    RunFailure(ExitCode code, const std::string& message) : std::runtime_error(message), code(code) {}
    ExitCode code;
};
