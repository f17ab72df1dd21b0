// The host services that pagehost offers its plug-ins.
#pragma once

#include "npapi/npapi.h"

// The one host table, version 0.9: memory on the process heap; URL and stream requests
// refused; status texts, value queries and the other requests reported.
NPNetscapeFuncs* BrowserServices();
