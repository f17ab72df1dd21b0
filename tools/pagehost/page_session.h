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
    // For a watcher of the page switch: named events set as a page handed over is taken and as
    // each page is shown and painted, empty for none; and whether the controls' modules are freed
    // after a page's instances, as a browser that frees unused libraries between pages does.
    std::string takenEvent;
    std::string shownEvent;
    bool freeLibrariesBetweenPages = false;
};

// Runs the page and answers the exit code; throws RunFailure for a page or plug-in that
// cannot be shown.
int RunPage(const SessionOptions& options);
