// Delivery of an embed's data stream: the file its src names, relative to the page.
#pragma once

#include <cstdint>

#include "tools/pagehost/embed_site.h"
#include "tools/pagehost/local_file.h"

// NPP_NewStream, then NPP_WriteReady and NPP_Write in chunks of at most `chunkLimit` bytes
// (and NPP_StreamAsFile when the plug-in asks for the file), then NPP_DestroyStream; each
// call reported.  A plug-in that takes no data for a while gets the stream ended with
// NPRES_NETWORK_ERR.
void DeliverStream(EmbedSite& site, const LocalFile& file, uint32_t chunkLimit);
