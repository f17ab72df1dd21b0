/*
 * Names embeds and window handles for the report and leads from a plug-in's NPP back to its site.
 */
#include "tools/pagehost/embed_site.h"

#include <cstdint>

#include "tools/pagehost/report.h"

std::string EmbedSite::Prefix() const { return Format("embed %d ", number); }

EmbedSite* SiteOf(NPP instance) {
    if (!instance || !instance->ndata) return nullptr;
    EmbedSite* site = static_cast<EmbedSite*>(instance->ndata);
    // ndata alone is no proof: the site must contain this very NPP_t, so a copy of the struct
    // gives null.
    return &site->npp == instance ? site : nullptr;
}

std::string HandleText(HWND window) {
    return Format("0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
}
