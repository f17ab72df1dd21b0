// The browser's side of one embed: its tag, its window and the NPAPI instance in it.
#pragma once

#include <windows.h>

#include <string>

#include "npapi/npapi.h"

class PluginModule;

struct EmbedSite {
    int number = 0;        // 1-based, page order
    std::string mimeType;  // the tag's type
    PluginModule* plugin = nullptr;
    HWND window = nullptr;  // the embed's child window in the page window
    NPWindow npWindow{};
    NPP_t npp{};        // npp.ndata points back to this site
    bool live = false;  // NPP_New succeeded; NPP_Destroy is due

    // "embed N " in front of every report line about this embed.
    std::string Prefix() const;
};

// The site of an instance the plug-in names in a host call; null for an instance not ours.
EmbedSite* SiteOf(NPP instance);

// A window handle as the report shows it.
std::string HandleText(HWND window);
