// The browser side of the plug-in's code linked into a test program: a function table whose
// memory functions take blocks from the C heap and count them, so a test sees what an instance
// keeps of the browser's memory.
#pragma once

#include "npapi/npapi.h"

namespace counting_browser {

// A table as a browser of minor version 9 hands it to NP_Initialize.
NPNetscapeFuncs Table();

// Blocks taken through NPN_MemAlloc and not given back, and blocks given back through NPN_MemFree,
// since the last reset.
long LiveBlocks();
long Frees();
void ResetCounts();

}  // namespace counting_browser
