// One run of the browser: open the page, drive its embeds' plug-ins, report, close.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct SessionOptions {
    std::string page;          // the HTML file
    std::string pluginFolder;  // where the plug-in DLLs are
    DWORD holdMilliseconds = 1000;
    uint32_t chunkLimit = 4096;  // largest NPP_Write
};

// Runs the page and answers the exit code; throws RunFailure for a page or plug-in that
// cannot be shown.
int RunPage(const SessionOptions& options);
